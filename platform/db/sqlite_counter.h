#pragma once

// TSQLiteRowCounter: counts a dataset's rows in a worker thread, on a
// read-only connection of its own to the same file, so that the window
// stays responsive while a big table is counted. The answer is handed to
// the thread that started the count through a poster the application
// provides (the window system's thread-safe post, see
// platform/win/winapi.h PostThreadCall), where it can be given to the
// dataset:
//
//     TSQLiteRowCounter counter([](std::function<void()> call) { PostThreadCall(std::move(call)); });
//     TSQLiteCountRequest request = table->CountRequest();
//     counter.Start(request, [=](const TSQLiteCountResult& r) {
//         // Refused when the database changed meanwhile: count again.
//         if (r.Succeeded() && table->SetKnownRecordCount(r.Count, request.Versions))
//             table->SetSequenced(true);  // numbers from now on, without a count of its own
//     });
//
// The table is opened with Sequenced off, so that nothing asks it for a
// count it would make itself (RecordCount counts when the count is not
// known). Only one count runs at a time: starting another cancels the first.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/db/sqlite_dataset.h"

namespace vx {

struct TSQLiteCountResult {
    std::int64_t Count = -1;
    std::string Error;  // the database's message when the count failed
    bool Succeeded() const { return Error.empty() && Count >= 0; }
};

class TSQLiteRowCounter {
public:
    // Hands a call to the thread that owns the counter; called from the
    // worker thread, so it must be safe to call from any thread.
    using TPoster = std::function<void(std::function<void()> call)>;
    using TDoneEvent = std::function<void(const TSQLiteCountResult& result)>;

    explicit TSQLiteRowCounter(TPoster post);
    // Cancels a running count and waits for its thread.
    ~TSQLiteRowCounter();
    TSQLiteRowCounter(const TSQLiteRowCounter&) = delete;
    TSQLiteRowCounter& operator=(const TSQLiteRowCounter&) = delete;

    // Starts counting in a worker thread; done runs through the poster
    // once, with the count or the error (a file that cannot be opened, a
    // table that went). A cancelled count never calls done.
    void Start(const TSQLiteCountRequest& request, TDoneEvent done);
    // Interrupts the running count (sqlite3_interrupt) and waits for its
    // thread; its answer, even one already posted, is not delivered.
    void Cancel();
    // A count was started and its answer has not been delivered yet.
    bool Running() const;

private:
    struct TState;
    void Join();

    TPoster FPost;
    std::shared_ptr<TState> FState;
};

}  // namespace vx
