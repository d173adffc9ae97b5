// Starts and stops the PostgreSQL server that a test run shares among its
// test programs:
//   vx_pg_test_server start FILE   starts a server and writes its folder into FILE
//   vx_pg_test_server stop FILE    stops that server and removes FILE
// The server also stops when the process that ran "start" (the test runner)
// ends. Where no server can run, "start" writes no file and the test
// programs find out for themselves.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/pg_server.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s start|stop FILE\n", argv[0]);
        return 2;
    }
    const std::string command = argv[1];
    const std::string file = argv[2];
    std::error_code ec;
    if (command == "start") {
        std::filesystem::remove(file, ec);
        try {
            auto server = vx::test::TPGTestServer::StartForProcess(::getppid());
            std::ofstream(file) << server->Folder() << "\n";
            std::printf("PostgreSQL test server in %s\n", server->Folder().c_str());
        } catch (const std::exception& e) {
            std::printf("no shared PostgreSQL test server: %s\n", e.what());
        }
        return 0;
    }
    if (command == "stop") {
        std::string folder;
        if (std::ifstream in(file); in) std::getline(in, folder);
        vx::test::TPGTestServer::StopFolder(folder);
        std::filesystem::remove(file, ec);
        return 0;
    }
    std::fprintf(stderr, "%s: unknown command '%s'\n", argv[0], command.c_str());
    return 2;
}
