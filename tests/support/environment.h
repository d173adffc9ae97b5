#pragma once

// An environment variable set for the life of a scope.

#include <cstdlib>
#include <optional>
#include <string>

namespace vx::test {

// Sets name to value and gives it back its old value (or unsets it) at
// the end of the scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::string name, const std::string& value) : FName(std::move(name)) {
        if (const char* old = std::getenv(FName.c_str())) FOld = old;
        ::setenv(FName.c_str(), value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (FOld) ::setenv(FName.c_str(), FOld->c_str(), 1);
        else ::unsetenv(FName.c_str());
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string FName;
    std::optional<std::string> FOld;
};

}  // namespace vx::test
