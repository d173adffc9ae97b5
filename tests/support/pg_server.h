#pragma once

// A private PostgreSQL server for a test or benchmark program: initdb into a
// temporary folder, trust authentication on a Unix socket in that folder and
// no TCP, started with pg_ctl and stopped and removed at the end. When the
// program runs as root the server runs as the `postgres` system user (the
// server refuses root), through runuser.
//
// One server serves the whole program (Shared()); each test takes a fresh
// database on it (TPGTestDatabase). A watchdog process stops the server and
// removes the folder when the program ends in any way, killed included.
//
// VX_PG_BINDIR names the folder of the server's programs; otherwise the
// newest /usr/lib/postgresql/N/bin, else the PATH. VX_PG_TEMPLATE (or the
// build's VX_PG_TEMPLATE_DEFAULT) names a folder where a freshly made
// cluster is kept and copied by later runs, which then skip initdb.
// VX_PG_SERVER_FILE (or VX_PG_SERVER_FILE_DEFAULT) names the file of a
// shared server (see pg_test_server.cpp).

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace vx::test {

class TPGTestServer {
public:
    // The program's server, started on first use; nullptr when the server
    // cannot run here (SkipReason() says why). When VX_PG_SERVER_FILE names
    // a file that holds the folder of a server already running (one that a
    // test runner started for many programs), that server is used instead.
    static TPGTestServer* Shared() {
        static std::once_flag once;
        static std::unique_ptr<TPGTestServer> server;
        std::call_once(once, [] {
            try {
                server = Running(SharedFolder());
                if (!server) server.reset(new TPGTestServer(0));
            } catch (const std::exception& e) {
                Reason() = e.what();
            }
        });
        return server.get();
    }
    static const std::string& SkipReason() { return Reason(); }

    // A server of the caller's own, for tests that stop it; stopped and
    // removed when the object goes, or when this program ends in any way.
    static std::unique_ptr<TPGTestServer> StartPrivate() { return std::unique_ptr<TPGTestServer>(new TPGTestServer(0)); }

    // A server for many programs, which outlives this one: it stops when
    // the process watched ends (or when StopFolder is called).
    static std::unique_ptr<TPGTestServer> StartForProcess(pid_t watched) {
        auto server = std::unique_ptr<TPGTestServer>(new TPGTestServer(watched));
        server->FOwned = false;
        return server;
    }

    // Stops the server whose folder is folder and removes the folder.
    static void StopFolder(const std::string& folder) {
        std::string bin = FindBinDir();
        if (bin.empty() || folder.empty()) return;
        std::vector<std::string> args = {bin + "/pg_ctl", "stop", "-w", "-s", "-m", "immediate", "-D", folder + "/data"};
        if (::geteuid() == 0) args.insert(args.begin(), {"runuser", "-u", "postgres", "--"});
        Run(args, "/dev/null");
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    ~TPGTestServer() {
        if (!FOwned) return;
        Stop();
        std::error_code ec;
        std::filesystem::remove_all(FDir, ec);
        if (FWatchdogPipe >= 0) ::close(FWatchdogPipe);  // the watchdog finds nothing left to do
        if (FWatchdog > 0) ::waitpid(FWatchdog, nullptr, 0);
    }
    TPGTestServer(const TPGTestServer&) = delete;
    TPGTestServer& operator=(const TPGTestServer&) = delete;

    // libpq's connection string for a database on the server.
    std::string ConnectionString(const std::string& database = "postgres") const {
        return "host=" + FDir + " port=5432 user=postgres dbname=" + database;
    }
    const std::string& Folder() const { return FDir; }
    bool Running() const { return FRunning; }

    // Starts the server (again, after Stop or Crash).
    void Start() {
        if (FRunning) return;
        // No fsync (the machine does not crash, only the server), but every
        // commit reaches the log: a server stopped at once keeps what it
        // reported as committed.
        std::string options = "-c listen_addresses='' -k " + FDir +
                              " -c fsync=off -c full_page_writes=off"
                              " -c max_connections=100 -c shared_buffers=32MB";
        if (RunAsServer({Bin("pg_ctl"), "start", "-w", "-s", "-t", "30", "-D", Data(), "-l", FDir + "/server.log",
                         "-o", options}) != 0)
            throw std::runtime_error("pg_ctl could not start the test server; see " + FDir + "/server.log");
        FRunning = true;
    }
    // Stops the server at once, as a crash or a power cut would: sessions
    // are cut without a word.
    void Crash() {
        if (!FRunning) return;
        RunAsServer({Bin("pg_ctl"), "stop", "-w", "-s", "-m", "immediate", "-D", Data()});
        FRunning = false;
    }
    void Stop() { Crash(); }

private:
    explicit TPGTestServer(pid_t watched) {
        FBin = FindBinDir();
        if (FBin.empty()) throw std::runtime_error("the PostgreSQL server programs (initdb, pg_ctl) are not installed");
        if (::geteuid() == 0) {
            struct passwd* pw = ::getpwnam("postgres");
            if (!pw) throw std::runtime_error("running as root and there is no 'postgres' user to run the server");
            FUid = pw->pw_uid;
            FGid = pw->pw_gid;
            FAsRoot = true;
        }
        std::string pattern = "/tmp/vx-pg-XXXXXX";
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder for the server");
        FDir = pattern;
        if (FAsRoot && ::chown(FDir.c_str(), FUid, FGid) != 0)
            throw std::runtime_error("cannot hand the server's folder to the postgres user");
        StartWatchdog(watched);
        MakeCluster();
        Start();
    }

    static std::string& Reason() {
        static std::string reason;
        return reason;
    }

    static bool Executable(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

    static std::string FindBinDir() {
        if (const char* dir = std::getenv("VX_PG_BINDIR"); dir && *dir)
            return Executable(std::string(dir) + "/initdb") ? dir : "";
        std::string best;
        int bestVersion = -1;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
            std::string bin = entry.path().string() + "/bin";
            int version = std::atoi(entry.path().filename().c_str());
            if (version > bestVersion && Executable(bin + "/initdb") && Executable(bin + "/pg_ctl")) {
                best = bin;
                bestVersion = version;
            }
        }
        if (!best.empty()) return best;
        if (const char* path = std::getenv("PATH")) {
            std::string rest = path;
            while (!rest.empty()) {
                std::size_t colon = rest.find(':');
                std::string dir = rest.substr(0, colon);
                if (!dir.empty() && Executable(dir + "/initdb") && Executable(dir + "/pg_ctl")) return dir;
                rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
            }
        }
        return "";
    }

    std::string Bin(const char* program) const { return FBin + "/" + program; }
    std::string Data() const { return FDir + "/data"; }

    // Runs a program (as the server's user when root), its output into the
    // folder's log; returns its exit status.
    int RunAsServer(std::vector<std::string> args) const {
        if (FAsRoot) args.insert(args.begin(), {"runuser", "-u", "postgres", "--"});
        return Run(args, FDir + "/commands.log");
    }

    static int Run(const std::vector<std::string>& args, const std::string& log) {
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_t pid = ::fork();
        if (pid < 0) return -1;
        if (pid == 0) {
            int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (out >= 0) {
                ::dup2(out, 1);
                ::dup2(out, 2);
            }
            int in = ::open("/dev/null", O_RDONLY);
            if (in >= 0) ::dup2(in, 0);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The cluster: a copy of the kept template when there is one, else a
    // new one from initdb (kept as the template when a place is named).
    void MakeCluster() {
        const char* templ = std::getenv("VX_PG_TEMPLATE");
#ifdef VX_PG_TEMPLATE_DEFAULT
        if (!templ || !*templ) templ = VX_PG_TEMPLATE_DEFAULT;
#endif
        std::string keep = templ && *templ ? std::string(templ) + "/" + SanitizedBin() : "";
        std::error_code ec;
        if (!keep.empty() && std::filesystem::exists(keep + "/PG_VERSION", ec)) {
            if (Run({"cp", "-a", keep, Data()}, FDir + "/commands.log") == 0) return;
            std::filesystem::remove_all(Data(), ec);
        }
        if (RunAsServer({Bin("initdb"), "-D", Data(), "-A", "trust", "-U", "postgres", "-E", "UTF8",
                         "--locale=C.UTF-8", "--no-sync", "--no-instructions"}) != 0)
            throw std::runtime_error("initdb could not make the test cluster; see " + FDir + "/commands.log");
        if (keep.empty()) return;
        // Published by a rename, so that programs starting side by side
        // never copy half a template.
        std::filesystem::create_directories(std::filesystem::path(keep).parent_path(), ec);
        std::string partial = keep + ".tmp-" + std::to_string(::getpid());
        if (Run({"cp", "-a", Data(), partial}, FDir + "/commands.log") == 0) {
            std::filesystem::rename(partial, keep, ec);
        }
        std::filesystem::remove_all(partial, ec);
    }

    std::string SanitizedBin() const {
        std::string name = "cluster";
        for (char c : FBin) name += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
        return name;
    }

    // The folder named by VX_PG_SERVER_FILE, "" when there is none.
    static std::string SharedFolder() {
        const char* file = std::getenv("VX_PG_SERVER_FILE");
#ifdef VX_PG_SERVER_FILE_DEFAULT
        if (!file || !*file) file = VX_PG_SERVER_FILE_DEFAULT;
#endif
        if (!file || !*file) return "";
        std::string folder;
        if (FILE* f = std::fopen(file, "r")) {
            char line[512] = {};
            if (std::fgets(line, sizeof line, f)) folder = line;
            std::fclose(f);
        }
        while (!folder.empty() && (folder.back() == '\n' || folder.back() == '\r')) folder.pop_back();
        return folder;
    }

    // A server that runs in folder already, not owned; nullptr when none.
    static std::unique_ptr<TPGTestServer> Running(const std::string& folder) {
        std::error_code ec;
        if (folder.empty() || !std::filesystem::exists(folder + "/.s.PGSQL.5432", ec)) return nullptr;
        auto server = std::unique_ptr<TPGTestServer>(new TPGTestServer());
        server->FDir = folder;
        server->FRunning = true;
        server->FOwned = false;
        return server;
    }

    TPGTestServer() = default;

    // A process of its own that waits for this program (or the process
    // watched) to end, however it ends, then stops the server and removes
    // the folder. This program's end shows as the end of a pipe closing.
    void StartWatchdog(pid_t watched) {
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("cannot make the watchdog's pipe");
        std::string stop = (FAsRoot ? "runuser -u postgres -- " : std::string()) + "'" + Bin("pg_ctl") +
                           "' stop -s -m immediate -D '" + Data() + "' >/dev/null 2>&1; rm -rf '" + FDir + "'";
        pid_t pid = ::fork();
        if (pid < 0) throw std::runtime_error("cannot start the server's watchdog");
        if (pid == 0) {
            ::setsid();  // outlives a signal to the program's process group
            ::dup2(fds[0], 0);
            ::close(fds[0]);
            ::close(fds[1]);
            int out = ::open("/dev/null", O_WRONLY);
            if (out >= 0) {
                ::dup2(out, 1);
                ::dup2(out, 2);
            }
            std::string script = watched > 0 ? "while kill -0 " + std::to_string(watched) +
                                                   " 2>/dev/null && [ -d '" + FDir + "' ]; do sleep 1; done; " + stop
                                             : "while read -r _; do :; done; " + stop;
            ::execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[0]);
        // Not inherited by the programs this one runs (the server above all),
        // so that the pipe closes when this program ends.
        ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
        FWatchdogPipe = fds[1];
        FWatchdog = pid;
    }

    std::string FBin;
    std::string FDir;
    bool FAsRoot = false;
    uid_t FUid = 0;
    gid_t FGid = 0;
    bool FRunning = false;
    bool FOwned = true;
    int FWatchdogPipe = -1;
    pid_t FWatchdog = -1;
};

}  // namespace vx::test
