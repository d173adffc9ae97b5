#include "platform/rtl/resources.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <utility>

namespace vx {
namespace {

struct Entry {
    std::string key;   // upper-case name
    std::string name;  // as registered
    std::string_view data;
};

struct Registry {
    std::mutex lock;
    std::vector<Entry> entries;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

std::string Key(std::string_view name) {
    std::string key(name);
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return key;
}

}  // namespace

void RegisterResource(std::string_view name, std::string_view data) {
    auto& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    std::string key = Key(name);
    for (auto& entry : registry.entries) {
        if (entry.key == key) {
            entry.data = data;
            return;
        }
    }
    registry.entries.push_back({std::move(key), std::string(name), data});
}

std::optional<std::string_view> FindResource(std::string_view name) {
    auto& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    const std::string key = Key(name);
    for (const auto& entry : registry.entries)
        if (entry.key == key) return entry.data;
    return std::nullopt;
}

std::vector<std::string> ResourceNames() {
    auto& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    std::vector<std::string> names;
    for (const auto& entry : registry.entries) names.push_back(entry.name);
    return names;
}

}  // namespace vx
