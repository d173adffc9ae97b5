#include "platform/db/sqlite_counter.h"

#include <sqlite3.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/db/sqlite_filter.h"

namespace vx {

// What the worker thread and the posted answer share with the counter; it
// outlives the counter while either still holds it.
struct TSQLiteRowCounter::TState {
    std::mutex Lock;
    sqlite3* Db = nullptr;            // the worker's connection while it counts (under Lock)
    std::atomic<bool> Cancelled{false};
    std::atomic<bool> Delivered{false};
    std::thread Worker;
};

namespace {

TSQLiteCountResult CountOnOwnConnection(const TSQLiteCountRequest& request, std::mutex& lock, sqlite3*& shared,
                                        const std::atomic<bool>& cancelled) {
    TSQLiteCountResult result;
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(request.DatabaseName.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        result.Error = db ? sqlite3_errmsg(db) : "The database cannot be opened.";
        sqlite3_close(db);
        return result;
    }
    sqlite3_busy_timeout(db, 5000);
    // The conditions may use the functions and collation of the filters.
    RegisterSQLiteFilterFunctions(db);
    {
        std::lock_guard<std::mutex> guard(lock);
        shared = db;
    }
    // SQLite forgets an interrupt that comes while no statement runs: the
    // engine also looks at the flag itself as it goes.
    sqlite3_progress_handler(
        db, 1000, [](void* flag) { return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0; },
        const_cast<std::atomic<bool>*>(&cancelled));
    try {
        TSQLiteStatement stmt(db, request.SQL);
        for (std::size_t i = 0; i < request.Binds.size(); ++i) request.Binds[i].Bind(stmt, static_cast<int>(i) + 1);
        if (stmt.Step()) result.Count = stmt.ColumnInt64(0);
        else result.Error = "The count returned no row.";
    } catch (const Exception& e) {
        result.Error = e.Message();
        result.Count = -1;
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        shared = nullptr;
    }
    sqlite3_close(db);
    return result;
}

}  // namespace

TSQLiteRowCounter::TSQLiteRowCounter(TPoster post) : FPost(std::move(post)) {}

TSQLiteRowCounter::~TSQLiteRowCounter() { Cancel(); }

void TSQLiteRowCounter::Start(const TSQLiteCountRequest& request, TDoneEvent done) {
    Cancel();
    auto state = std::make_shared<TState>();
    FState = state;
    TPoster post = FPost;
    state->Worker = std::thread([state, request, done = std::move(done), post]() mutable {
        TSQLiteCountResult result = CountOnOwnConnection(request, state->Lock, state->Db, state->Cancelled);
        if (state->Cancelled) return;
        post([state, result = std::move(result), done = std::move(done)] {
            // Cancelled after the answer was posted: it is not delivered.
            if (state->Cancelled || state->Delivered.exchange(true)) return;
            done(result);
        });
    });
}

void TSQLiteRowCounter::Join() {
    if (FState && FState->Worker.joinable()) FState->Worker.join();
}

void TSQLiteRowCounter::Cancel() {
    if (!FState) return;
    FState->Cancelled = true;
    {
        std::lock_guard<std::mutex> guard(FState->Lock);
        if (FState->Db) sqlite3_interrupt(FState->Db);
    }
    Join();
    FState.reset();
}

bool TSQLiteRowCounter::Running() const { return FState && !FState->Delivered && !FState->Cancelled; }

}  // namespace vx
