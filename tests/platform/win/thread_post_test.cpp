// Posts from other threads: messages and calls reach the message loop's
// thread in the order each thread posted them, and nothing of the window
// system runs on the posting thread.

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "tests/support/windows.h"

namespace vx::test {
namespace {

class ThreadPost : public WinFixture {
protected:
    // Runs the loop until done says so (a worker's posts may still be on
    // their way); fails after a few seconds.
    template <class TDone>
    bool PumpUntil(TDone done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Sim.ProcessMessages();
            std::this_thread::yield();
        }
        return true;
    }
};

constexpr UINT MY_MSG = WM_USER + 7;

TEST_F(ThreadPost, WorkerPostsArriveOnTheLoopThreadInOrder) {
    HWND w = Make(nullptr, Bounds(0, 0, 50, 50));
    HWND gone = Make(nullptr, Bounds(60, 0, 50, 50));
    Sim.ProcessMessages();
    Log.clear();
    const std::thread::id loop = std::this_thread::get_id();
    std::vector<int> order;
    bool allOnLoop = true;
    std::atomic<bool> posted{false};
    std::thread worker([&] {
        PostMessage(w, MY_MSG, 1, 0);
        PostThreadCall([&] {
            allOnLoop = allOnLoop && std::this_thread::get_id() == loop;
            order.push_back(2);
        });
        PostMessage(gone, MY_MSG, 9, 0);
        PostMessage(w, MY_MSG, 3, 0);
        PostThreadCall([&] {
            allOnLoop = allOnLoop && std::this_thread::get_id() == loop;
            order.push_back(4);
        });
        posted = true;
    });
    worker.join();
    ASSERT_TRUE(posted);
    // Nothing runs before the loop takes the posts.
    EXPECT_TRUE(order.empty());
    DestroyWindow(gone);
    ASSERT_TRUE(PumpUntil([&] { return order.size() == 2; }));
    EXPECT_TRUE(allOnLoop);
    std::vector<WPARAM> got;
    for (auto& l : Received(w, {MY_MSG})) got.push_back(l.W);
    EXPECT_EQ(got, (std::vector<WPARAM>{1, 3}));
    EXPECT_EQ(order, (std::vector<int>{2, 4}));
    // A message for a window that went on the way is dropped, not sent.
    EXPECT_TRUE(Received(gone, {MY_MSG}).empty());
}

TEST_F(ThreadPost, ManyThreadsPostingWhileTheLoopRuns) {
    constexpr int Threads = 4, Calls = 400;
    int ran = 0;  // touched only on the loop's thread
    std::vector<int> lastOf(Threads, -1);
    bool inOrder = true;
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < Calls; ++i)
                PostThreadCall([&, t, i] {
                    inOrder = inOrder && lastOf[static_cast<std::size_t>(t)] == i - 1;
                    lastOf[static_cast<std::size_t>(t)] = i;
                    ++ran;
                });
        });
    // The loop drains while the workers still post.
    const bool all = PumpUntil([&] { return ran == Threads * Calls; });
    for (auto& w : workers) w.join();
    EXPECT_TRUE(all);
    EXPECT_TRUE(inOrder);
}

TEST_F(ThreadPost, ACallPostedOnTheLoopThreadRunsWhenDispatched) {
    bool ran = false;
    PostThreadCall([&] { ran = true; });
    EXPECT_FALSE(ran);
    Sim.ProcessMessages();
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace vx::test
