/*
 * Maps a settings key to an INI file in the user's configuration folder and leaves reading and
 * writing to TStoreIniFile.
 */
#include "platform/inifiles/reginifile.h"

#include <cstdlib>

namespace vx {

namespace {

// The file of a key below the store's folder; refuses parts that would
// leave it.
std::string KeyPath(const std::string& key) {
    std::string path = TRegIniFile::ConfigHome();
    std::string part;
    bool any = false;
    // Ends one part of the key. Empty parts are skipped, so "\A\\B/C" gives "/A/B/C.ini" below the
    // store's folder.
    const auto flush = [&] {
        if (part.empty()) return;
        if (part == "." || part == "..")
            throw EIniFileException("Invalid settings key '" + key + "'");
        path += '/';
        path += part;
        part.clear();
        any = true;
    };
    for (const char c : key) {
        if (c == '\\' || c == '/') flush();
        else if (c == '\0') throw EIniFileException("Invalid settings key");
        else part += c;
    }
    // The last part has no separator after it, so it is added here.
    flush();
    if (!any) throw EIniFileException("Invalid settings key '" + key + "'");
    return path + ".ini";
}

}  // namespace

std::string TRegIniFile::ConfigHome() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative path is ignored, as it would depend on the current folder.
    if (config && config[0] == '/') return config;
    const char* home = std::getenv("HOME");
    return std::string(home && home[0] ? home : "/tmp") + "/.config";
}

TRegIniFile::TRegIniFile(const std::string& key) : TRegIniFile(key, KeyPath(key)) {}

// The base copies path before the member initializer moves it into FPath.
TRegIniFile::TRegIniFile(const std::string& key, std::string path)
    : TStoreIniFile(key, path, true), FPath(std::move(path)) {}

}  // namespace vx
