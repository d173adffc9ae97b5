#pragma once

// The sample database the table browser opens when it is given none:
// customers, products and orders, generated from a fixed seed so that every
// run produces the same rows.

#include <cstdint>
#include <string>

namespace vx {

struct TSampleDatabaseSize {
    int Customers = 1000;
    int Products = 200;
    int Orders = 100000;
};

// Writes the sample database, an SQLite file, to path. With the default
// size it holds
//   customers(id INTEGER PRIMARY KEY, name, city, country, credit_limit MONEY)
//       1000 rows
//   categories(id INTEGER PRIMARY KEY, name)
//       8 rows, Beverages ... Stationery
//   products(id INTEGER PRIMARY KEY, name, category_id, unit_price MONEY)
//       200 rows
//   order_statuses(id INTEGER PRIMARY KEY, name)
//       0 New, 1 Shipped, 2 Delivered, 3 Cancelled
//   orders(id INTEGER PRIMARY KEY, customer_id, product_id, order_date DATE,
//          status INTEGER 0..3, paid BOOLEAN, amount MONEY, quantity INTEGER)
//       100000 rows dated 2021-01-01 to 2023-12-31
// with indexes on the columns a browser sorts and joins by: about 10 MB,
// written in well under a second by an optimised build (about a second
// with the sanitizers of a debug build). size asks for fewer or more rows.
//
// Path rules: path names a file, absolute or relative to the current
// folder; "", ":memory:" and "file:" URIs are refused. Its folder must
// exist and be writable. An existing file at path is replaced. The rows go
// first to path + ".tmp" (any file of that name is removed), which is
// renamed to path once complete, so a failure leaves neither a half
// database nor a damaged old one behind. Raises EDatabaseError on failure.
void CreateSampleDatabase(const std::string& path, const TSampleDatabaseSize& size = {});

// The file name the table browser uses for its sample database.
constexpr const char* SampleDatabaseFileName = "vxgrid-sample.db";

}  // namespace vx
