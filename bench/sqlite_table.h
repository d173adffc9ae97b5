#pragma once

// The benchmarks' SQLite table:
//   t(id INTEGER PRIMARY KEY, name TEXT, amount REAL, qty INTEGER, day TEXT)
// with rows rows, generated once into the temporary folder and kept there
// for later runs (VX_BENCH_SQLITE_DIR chooses another folder); and the
// codes of the lookup benchmarks' items.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/db/sqlite_dataset.h"

inline std::string BenchTablePath(int rows) {
    const char* dir = std::getenv("VX_BENCH_SQLITE_DIR");
    std::string path = (dir ? std::string(dir) : std::filesystem::temp_directory_path().string()) +
                       "/vx-bench-sqlite-" + std::to_string(rows) + ".db";
    vx::TSQLiteConnection c(nullptr);
    c.SetDatabaseName(path);
    c.Open();
    if (c.TableExists("t") && c.QueryValue("SELECT max(id) FROM t").AsInt64() == rows) return path;
    c.ExecSQL("DROP TABLE IF EXISTS t");
    c.ExecSQL("CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, amount REAL, qty INTEGER, day TEXT)");
    c.ExecSQL("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF");
    c.ExecSQL("BEGIN");
    c.ExecSQL("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?1) "
              "INSERT INTO t SELECT x, 'name ' || (x * 7919 % 100003), (x % 100000) / 100.0, x % 97, "
              "date('2020-01-01', '+' || (x % 1500) || ' days') FROM n",
              {vx::TVariant(rows)});
    c.ExecSQL("COMMIT");
    return path;
}

// The code of item n of the lookup benchmarks' item tables: "K" and seven
// digits, as their statements write it with printf('K%07d', n).
inline std::string ItemKey(int n) {
    char key[16];
    std::snprintf(key, sizeof key, "K%07d", n);
    return key;
}
