#pragma once

#include <memory>
#include <string>

#include "platform/inifiles/inifile.h"

namespace vx {

// The per-user settings store: a key such as "Software\MyCompany\MyApp"
// (separated by '\' or '/') names one INI file,
// $XDG_CONFIG_HOME/Software/MyCompany/MyApp.ini ($XDG_CONFIG_HOME defaults
// to ~/.config); its sections play the registry's subkeys and its names the
// values. Folders are made on the first write. Not a TIniFile: callers tell
// the two apart with dynamic_cast.
class TRegIniFile : public TCustomIniFile {
public:
    // Raises EIniFileException for an empty key or one with "." or ".."
    // parts, which could name a file outside the store.
    explicit TRegIniFile(const std::string& key);
    ~TRegIniFile() override;

    // The file that holds the key.
    const std::string& GetStoragePath() const { return FPath; }

    std::string ReadString(const std::string& section, const std::string& ident,
                           const std::string& def) const override;
    void WriteString(const std::string& section, const std::string& ident, const std::string& value) override;
    void ReadSection(const std::string& section, TStrings& strings) const override;
    void ReadSections(TStrings& strings) const override;
    void ReadSectionValues(const std::string& section, TStrings& strings) const override;
    void DeleteKey(const std::string& section, const std::string& ident) override;
    void EraseSection(const std::string& section) override;
    void UpdateFile() override;

    // The folder of the store: $XDG_CONFIG_HOME, else $HOME/.config.
    static std::string ConfigHome();

private:
    std::string FPath;
    std::unique_ptr<TIniStore> FStore;
};

}  // namespace vx
