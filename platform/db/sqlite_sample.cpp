/*
 * Builds an SQLite file of made-up customers, products and orders, and puts it at the requested
 * path only once it is whole. CreateSampleDatabase opens a temporary file through the saver,
 * creates the tables, fills them, adds the indexes, closes the connection and renames the file, in
 * that order. FillSample takes its random values from a single TSampleRandom, so adding or
 * removing a draw shifts the values of the rows after it. An error at any step is thrown, which
 * skips the rename.
 */
#include "platform/db/sqlite_sample.h"

#include <sqlite3.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/db/sqlite_statement.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/filesaver.h"
#include "platform/rtl/finally.h"

namespace vx {

namespace {

// A small, fully specified generator (SplitMix64): the same seed gives the
// same rows on every machine and with every standard library.
class TSampleRandom {
public:
    explicit TSampleRandom(std::uint64_t seed) : FState(seed) {}
    // The state moves by a fixed odd step and only a mixed copy of it is returned, so the sequence
    // runs through all 2^64 states before it repeats, whatever the seed.
    std::uint64_t Next() {
        std::uint64_t z = (FState += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // A whole number in [0, n).
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
    // A whole number in [lo, hi].
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
    // Below divides by its bound, so the array must not be empty. The result refers to the table's
    // own element, not to a copy.
    template <typename T, std::size_t N>
    const T& Pick(const std::array<T, N>& items) { return items[static_cast<std::size_t>(Below(N))]; }

private:
    std::uint64_t FState;
};

// City and country are drawn as one pair, so a customer's two columns agree.
struct TCity {
    const char* City;
    const char* Country;
};

constexpr std::array<TCity, 24> Cities{{
    {"Lisbon", "Portugal"},     {"Porto", "Portugal"},       {"Madrid", "Spain"},
    {"Valencia", "Spain"},      {"Lyon", "France"},          {"Paris", "France"},
    {"Hamburg", "Germany"},     {"Munich", "Germany"},       {"Leipzig", "Germany"},
    {"Turin", "Italy"},         {"Bologna", "Italy"},        {"Utrecht", "Netherlands"},
    {"Ghent", "Belgium"},       {"Graz", "Austria"},         {"Basel", "Switzerland"},
    {"Aarhus", "Denmark"},      {"Uppsala", "Sweden"},       {"Bergen", "Norway"},
    {"Tampere", "Finland"},     {"Krakow", "Poland"},        {"Brno", "Czech Republic"},
    {"Cork", "Ireland"},        {"Leeds", "United Kingdom"}, {"Bristol", "United Kingdom"},
}};

constexpr std::array<const char*, 20> NameFirst{
    "Amber", "Birch", "Cobalt", "Delta", "Ember", "Fjord", "Granite", "Harbor", "Iris", "Juniper",
    "Kestrel", "Linden", "Maple", "Nimbus", "Orchid", "Pioneer", "Quarry", "Riverside", "Summit",
    "Tundra"};
constexpr std::array<const char*, 10> NameSecond{"Trading", "Supplies", "Works", "Outfitters",
                                                 "Goods", "Partners", "Imports", "Wholesale",
                                                 "Stores", "Market"};
constexpr std::array<const char*, 5> NameForm{"Ltd", "Inc", "GmbH", "& Co", "SA"};

constexpr std::array<const char*, 8> Categories{"Beverages", "Bakery",   "Dairy",    "Produce",
                                                "Seafood",   "Pantry",   "Hardware", "Stationery"};

constexpr std::array<const char*, 16> ProductAdjective{
    "Classic", "Organic", "Premium", "Smoked", "Fresh", "Spiced", "Mini", "Large",
    "Golden",  "Rustic",  "Light",   "Dark",   "Wild",  "Sweet",  "Salted", "Herbal"};
constexpr std::array<const char*, 25> ProductNoun{
    "Tea",    "Coffee", "Bread",   "Cheese", "Butter", "Apples",  "Pears",  "Salmon", "Sardines",
    "Olives", "Honey",  "Flour",   "Rice",   "Pasta",  "Vinegar", "Hammer", "Pliers", "Screws",
    "Notebook", "Pencils", "Folder", "Yogurt", "Cider", "Crackers", "Mustard"};

// The position of a name is its id in order_statuses and in orders.status. FillSample tests these
// numbers directly, so a new order here needs changes there, and a fifth status also a wider CHECK
// in the schema.
constexpr std::array<const char*, 4> Statuses{"New", "Shipped", "Delivered", "Cancelled"};

// Amounts stay whole cents until they are bound, which keeps price times quantity exact; 12345
// becomes 123.45 only at this point.
double Cents(std::int64_t cents) { return static_cast<double>(cents) / 100.0; }

// sqlite3_exec runs the statements of the text in turn and stops at the first that fails, so one
// call can take a whole script.
void Exec(sqlite3* db, const char* sql) {
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) RaiseSQLiteError(db, rc);
}

// SQLite gives MONEY, DATE and BOOLEAN columns numeric affinity: an amount of 500.00 is stored as
// the integer 500, 500.25 as a real, and an ISO date stays text because it does not read as a
// number. Code that reads an amount must accept both numeric types.
const char* const SampleSchema = R"sql(
CREATE TABLE categories (
  id INTEGER PRIMARY KEY,
  name VARCHAR(20) NOT NULL
);
CREATE TABLE order_statuses (
  id INTEGER PRIMARY KEY,
  name VARCHAR(20) NOT NULL
);
CREATE TABLE customers (
  id INTEGER PRIMARY KEY,
  name VARCHAR(40) NOT NULL,
  city VARCHAR(30),
  country VARCHAR(30),
  credit_limit MONEY NOT NULL DEFAULT 0
);
CREATE TABLE products (
  id INTEGER PRIMARY KEY,
  name VARCHAR(40) NOT NULL,
  category_id INTEGER NOT NULL REFERENCES categories(id),
  unit_price MONEY NOT NULL
);
CREATE TABLE orders (
  id INTEGER PRIMARY KEY,
  customer_id INTEGER NOT NULL REFERENCES customers(id),
  product_id INTEGER NOT NULL REFERENCES products(id),
  order_date DATE NOT NULL,
  status INTEGER NOT NULL DEFAULT 0 CHECK (status BETWEEN 0 AND 3),
  paid BOOLEAN NOT NULL DEFAULT 0,
  amount MONEY NOT NULL,
  quantity INTEGER NOT NULL CHECK (quantity > 0)
);
)sql";

// Run after the rows are in, so that each index is built once instead of being updated by every
// INSERT. ANALYZE comes last because it gathers its statistics from the filled tables and finished
// indexes.
const char* const SampleIndexes = R"sql(
CREATE INDEX customers_name ON customers(name);
CREATE INDEX customers_country_city ON customers(country, city);
CREATE INDEX products_name ON products(name);
CREATE INDEX products_category ON products(category_id);
CREATE INDEX orders_customer ON orders(customer_id);
CREATE INDEX orders_product ON orders(product_id);
CREATE INDEX orders_date ON orders(order_date);
CREATE INDEX orders_status ON orders(status);
CREATE INDEX orders_amount ON orders(amount);
ANALYZE;
)sql";

void FillSample(sqlite3* db, const TSampleDatabaseSize& size) {
    TSampleRandom random(20240611);
    // One transaction spans all the inserts; otherwise each would be a transaction of its own. If
    // one throws, the exception passes to CreateSampleDatabase, which closes the connection and
    // drops the unfinished file.
    Exec(db, "BEGIN");

    // Foreign keys are enforced, so categories go in before products, and customers and products
    // before orders.
    TSQLiteStatement category(db, "INSERT INTO categories(id, name) VALUES (?1, ?2)");
    for (std::size_t i = 0; i < Categories.size(); ++i) {
        category.BindInt64(1, static_cast<std::int64_t>(i) + 1);
        category.BindText(2, Categories[i]);
        category.Execute();
    }
    TSQLiteStatement status(db, "INSERT INTO order_statuses(id, name) VALUES (?1, ?2)");
    for (std::size_t i = 0; i < Statuses.size(); ++i) {
        // These ids start at 0, unlike those of the other tables, because they are the status keys
        // themselves.
        status.BindInt64(1, static_cast<std::int64_t>(i));
        status.BindText(2, Statuses[i]);
        status.Execute();
    }

    TSQLiteStatement customer(
        db, "INSERT INTO customers(id, name, city, country, credit_limit) VALUES (?1, ?2, ?3, ?4, ?5)");
    for (int id = 1; id <= size.Customers; ++id) {
        const TCity& city = random.Pick(Cities);
        // The three lists allow 20 * 10 * 5 = 1000 different names, so duplicates are to be
        // expected and only the id identifies a customer.
        std::string name = std::string(random.Pick(NameFirst)) + ' ' + random.Pick(NameSecond) +
                           ' ' + random.Pick(NameForm);
        customer.BindInt64(1, id);
        customer.BindText(2, name);
        customer.BindText(3, city.City);
        customer.BindText(4, city.Country);
        // 500.00 to 50,000.00 with cents.
        customer.BindDouble(5, Cents(random.Between(50000, 5000000)));
        customer.Execute();
    }

    // Unit prices by product id, for the order amounts below. Ids start at 1, so slot 0 is spare.
    std::vector<std::int64_t> priceCents(static_cast<std::size_t>(size.Products) + 1);
    TSQLiteStatement product(
        db, "INSERT INTO products(id, name, category_id, unit_price) VALUES (?1, ?2, ?3, ?4)");
    for (int id = 1; id <= size.Products; ++id) {
        std::string name = std::string(random.Pick(ProductAdjective)) + ' ' + random.Pick(ProductNoun);
        std::int64_t cents = random.Between(99, 25000);
        priceCents[static_cast<std::size_t>(id)] = cents;
        product.BindInt64(1, id);
        product.BindText(2, name);
        product.BindInt64(3, random.Between(1, static_cast<int>(Categories.size())));
        product.BindDouble(4, Cents(cents));
        product.Execute();
    }

    // Orders over three years, in date order as they would have been taken.
    const TDateTime firstDay = EncodeDate(2021, 1, 1);
    const int days = 3 * 365;
    TSQLiteStatement order(db,
                           "INSERT INTO orders(id, customer_id, product_id, order_date, status, paid, "
                           "amount, quantity) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    std::string dateText;
    // No day is -1, so the first order always formats its date; later orders of the same day reuse
    // the text.
    int lastDay = -1;
    for (int id = 1; id <= size.Orders; ++id) {
        // Spreads the orders evenly over days 0 to 1094. With 100000 orders, id 1 gives 0 and id
        // 100000 gives 99999 * 1095 / 100000 = 1094, which is 2023-12-31. The 64-bit product
        // matters from about two million orders, where an int would overflow.
        int day = static_cast<int>(static_cast<std::int64_t>(id - 1) * days / std::max(1, size.Orders));
        if (day != lastDay) {
            dateText = DateToISO(firstDay + day);
            lastDay = day;
        }
        int productId = size.Products > 0 ? random.Between(1, size.Products) : 0;
        int quantity = random.Between(1, 20);
        // Recent orders are more often still open.
        int statusKey = random.Below(100) < 8 ? 3 : (day > days - 30 ? random.Below(2) : 2);
        // Delivered orders are paid, Shipped ones half of the time, New and Cancelled ones not at
        // all. The draw is made only for Shipped orders, so the number of draws varies from order
        // to order.
        bool paid = statusKey == 2 || (statusKey == 1 && random.Below(2) == 0);
        std::int64_t cents = productId ? priceCents[static_cast<std::size_t>(productId)] * quantity : 0;
        // Occasional discount of 5 or 10 percent, rounded to the cent.
        int discount = random.Below(10) == 0 ? (random.Below(2) ? 5 : 10) : 0;
        cents = cents * (100 - discount) / 100;
        order.BindInt64(1, id);
        order.BindInt64(2, size.Customers > 0 ? random.Between(1, size.Customers) : 0);
        order.BindInt64(3, productId);
        order.BindText(4, dateText);
        order.BindInt64(5, statusKey);
        order.BindInt64(6, paid ? 1 : 0);
        order.BindDouble(7, Cents(cents));
        order.BindInt64(8, quantity);
        order.Execute();
    }
    Exec(db, "COMMIT");
}

}  // namespace

void CreateSampleDatabase(const std::string& path, const TSampleDatabaseSize& size) {
    if (path.empty() || path == ":memory:" || path.starts_with("file:"))
        throw EDatabaseError("The sample database needs a file path.");
    // The database is built in a private temporary file that replaces the
    // old one only when it is complete.
    TFileSaver saver;
    if (const int error = saver.Open(path))
        throw EDatabaseError("Cannot create the sample database '" + path + "': " + std::strerror(error));
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE the file must exist already, which saver.Open has seen to; SQLite
    // takes an empty file as an empty database. NOMUTEX means that only one thread at a time may
    // use the connection.
    int rc = sqlite3_open_v2(saver.TemporaryName().c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // sqlite3_open_v2 can hand back a connection even when it fails, so this guard also covers the
    // error path below. Being declared after saver, it closes the connection before saver is
    // destroyed.
    TFinally cleanup([&] {
        if (db) sqlite3_close_v2(db);
    });
    if (rc != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        throw EDatabaseError("Cannot create the sample database '" + path + "': " + message);
    }
    // The file is private until it is renamed: no journal, no syncs.
    Exec(db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA foreign_keys = ON;");
    Exec(db, SampleSchema);
    FillSample(db, size);
    Exec(db, SampleIndexes);
    // FillSample's statements are finalized by now, so this really closes the file. With one still
    // alive, sqlite3_close_v2 would report success and keep the file open during the rename.
    rc = sqlite3_close_v2(db);
    // Cleared before rc is tested, so that the guard does not close the connection a second time.
    db = nullptr;
    if (rc != SQLITE_OK)
        throw EDatabaseError("Cannot finish the sample database '" + path + "': " + sqlite3_errstr(rc));
    if (const int error = saver.Commit())
        throw EDatabaseError("Cannot create the sample database '" + path + "': " + std::strerror(error));
}

}  // namespace vx
