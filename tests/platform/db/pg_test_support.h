#pragma once

// PostgreSQL test databases: each test takes a fresh database on the test
// program's private server (tests/support/pg_server.h) and drops it at the
// end. Tests skip, saying why, only when the server cannot run here.

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include <unistd.h>

#include "platform/db/pg_connection.h"
#include "tests/support/pg_server.h"

namespace vx::test {

class TPGTestDatabase {
public:
    TPGTestDatabase() {
        FServer = TPGTestServer::Shared();
        if (!FServer) return;
        static std::atomic<int> counter{0};
        FName = "vx_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
        TPGConnection admin(nullptr);
        admin.SetConnectionString(FServer->ConnectionString());
        admin.Open();
        admin.ExecSQL("CREATE DATABASE " + FName + " TEMPLATE template0 ENCODING 'UTF8'");
    }
    ~TPGTestDatabase() {
        if (!FServer || !FServer->Running()) return;
        try {
            TPGConnection admin(nullptr);
            admin.SetConnectionString(FServer->ConnectionString());
            admin.Open();
            admin.ExecSQL("DROP DATABASE IF EXISTS " + FName + " WITH (FORCE)");
        } catch (...) {
        }
    }
    TPGTestDatabase(const TPGTestDatabase&) = delete;
    TPGTestDatabase& operator=(const TPGTestDatabase&) = delete;

    bool Available() const { return FServer != nullptr; }
    TPGTestServer& Server() const { return *FServer; }
    const std::string& Name() const { return FName; }
    std::string ConnectionString() const { return FServer->ConnectionString(FName); }

private:
    TPGTestServer* FServer = nullptr;
    std::string FName;
};

// Skips the test when no server can run here.
#define VX_REQUIRE_PG(database) \
    if (!(database).Available()) GTEST_SKIP() << "no PostgreSQL server: " << ::vx::test::TPGTestServer::SkipReason()

}  // namespace vx::test
