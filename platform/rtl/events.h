#pragma once

#include <functional>
#include <string>
#include <utility>

namespace vx {

class TObject;

template <typename Signature>
class TEvent;

// An event property: a callable plus the name of the handler it was bound to
// (form streams store events by handler name). An unassigned event is false
// and calling it does nothing.
template <typename R, typename... Args>
class TEvent<R(Args...)> {
public:
    using Function = std::function<R(Args...)>;

    TEvent() = default;
    TEvent(std::nullptr_t) {}
    template <typename F, typename = std::enable_if_t<std::is_invocable_v<F, Args...>>>
    TEvent(F f) : FFunction(std::move(f)) {}

    template <typename F, typename = std::enable_if_t<std::is_invocable_v<F, Args...>>>
    TEvent& operator=(F f) {
        FFunction = Function(std::move(f));
        FHandlerName.clear();
        return *this;
    }
    TEvent& operator=(std::nullptr_t) {
        Clear();
        return *this;
    }

    void Bind(Function f, std::string handlerName) {
        FFunction = std::move(f);
        FHandlerName = std::move(handlerName);
    }
    void Clear() {
        FFunction = nullptr;
        FHandlerName.clear();
    }

    explicit operator bool() const { return static_cast<bool>(FFunction); }
    bool Assigned() const { return static_cast<bool>(FFunction); }
    const std::string& HandlerName() const { return FHandlerName; }
    const Function& GetFunction() const { return FFunction; }

    R operator()(Args... args) const {
        if (!FFunction) {
            if constexpr (std::is_void_v<R>) return;
            else return R{};
        }
        return FFunction(std::forward<Args>(args)...);
    }

private:
    Function FFunction;
    std::string FHandlerName;
};

// The plain notification: who changed.
using TNotifyEvent = TEvent<void(TObject* sender)>;

}  // namespace vx
