#pragma once

#include <functional>
#include <utility>

namespace vx {

// Runs its action when the scope is left, also when an exception passes.
// Undoes temporary changes of shared state on every exit path.
class TFinally {
public:
    explicit TFinally(std::function<void()> action) : FAction(std::move(action)) {}
    TFinally(const TFinally&) = delete;
    TFinally& operator=(const TFinally&) = delete;
    ~TFinally() {
        if (FAction) FAction();
    }
    // Drops the action: nothing runs at the end of the scope.
    void Dismiss() { FAction = nullptr; }

private:
    std::function<void()> FAction;
};

}  // namespace vx
