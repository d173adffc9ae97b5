#pragma once

#include <string>

#include "platform/inifiles/inifile.h"

namespace vx {

// The per-user settings store: a key such as "Software\MyCompany\MyApp"
// (separated by '\' or '/') names one INI file,
// $XDG_CONFIG_HOME/Software/MyCompany/MyApp.ini ($XDG_CONFIG_HOME defaults
// to ~/.config); its sections play the registry's subkeys and its names the
// values. Folders are made on the first write. Not a TIniFile: callers tell
// the two apart with dynamic_cast.
class TRegIniFile : public TStoreIniFile {
public:
    // Raises EIniFileException for an empty key or one with "." or ".."
    // parts, which could name a file outside the store.
    explicit TRegIniFile(const std::string& key);

    // The file that holds the key.
    const std::string& GetStoragePath() const { return FPath; }

    // The folder of the store: $XDG_CONFIG_HOME when it is an absolute
    // path, else $HOME/.config.
    static std::string ConfigHome();

private:
    TRegIniFile(const std::string& key, std::string path);
    std::string FPath;
};

}  // namespace vx
