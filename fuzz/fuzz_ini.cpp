// The INI reader on arbitrary text: every entry it reports has a trimmed
// name without '=' and a value without line breaks.

#include <cstdint>
#include <cstdlib>

#include "platform/inifiles/ini_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (const auto& [section, entries] : vx::TIniStore::Parse(input)) {
        if (section.find_first_of("\r\n") != std::string::npos) std::abort();
        for (const auto& [key, value] : entries) {
            if (key.empty() || key.find('=') != std::string::npos) std::abort();
            if (static_cast<unsigned char>(key.front()) <= ' ' || static_cast<unsigned char>(key.back()) <= ' ')
                std::abort();
            if (value.find_first_of("\r\n") != std::string::npos) std::abort();
        }
    }
    return 0;
}
