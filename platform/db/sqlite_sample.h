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

// Creates the sample database at path (a file, replaced when it exists,
// or ":memory:" is not accepted: the result must outlive the call).
// Tables:
//   customers(id INTEGER PRIMARY KEY, name, city, country, credit_limit MONEY)
//   categories(id INTEGER PRIMARY KEY, name)   -- the small set of product categories
//   products(id INTEGER PRIMARY KEY, name, category_id, unit_price MONEY)
//   order_statuses(id INTEGER PRIMARY KEY, name)  -- 0 new ... 3 cancelled
//   orders(id INTEGER PRIMARY KEY, customer_id, product_id, order_date DATE,
//          status INTEGER 0..3, paid BOOLEAN, amount MONEY, quantity INTEGER)
// with indexes on the columns a browser sorts and joins by. The file is
// written under a temporary name and renamed, so a failure leaves no half
// database behind. Raises EDatabaseError on failure.
void CreateSampleDatabase(const std::string& path, const TSampleDatabaseSize& size = {});

// The file name the table browser uses for its sample database.
constexpr const char* SampleDatabaseFileName = "vxgrid-sample.db";

}  // namespace vx
