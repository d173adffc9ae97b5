#pragma once

// The file behind TIniFile and TRegIniFile. Internal to platform/inifiles.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace vx {

class TIniStore {
public:
    // With makeFolders, the first save creates the file's folders.
    TIniStore(std::string fileName, bool makeFolders);

    bool Find(std::string_view section, std::string_view ident, std::string& value);
    std::vector<std::pair<std::string, std::string>> Entries(std::string_view section);
    std::vector<std::string> Sections();

    void Write(std::string_view section, std::string_view ident, std::string_view value);
    // The values in one save; with erase the section's old values go first.
    void WriteSection(std::string_view section, const std::vector<std::pair<std::string, std::string>>& values,
                      bool erase);
    void DeleteKey(std::string_view section, std::string_view ident);
    void EraseSection(std::string_view section);
    // Saves when a change is pending (an earlier save failed).
    void Flush();

    // Parses text as an INI file (for tests and fuzzing): the entries of
    // every section, in order.
    static std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> Parse(
        std::string_view text);

private:
    struct Line {
        std::string Text;
        bool IsEntry = false;
        std::string Key;
        std::string Value;
    };
    struct Section {
        std::string Name;
        std::vector<Line> Lines;  // the "[name]" line excluded
        bool Header = false;      // the lines before the first section
    };
    struct Identity {
        bool Exists = false;
        dev_t Device = 0;
        ino_t Inode = 0;
        off_t Size = 0;
        long long MTimeNs = 0;
        bool operator==(const Identity&) const = default;
    };

    // Raises EIniFileException for what the file cannot hold.
    static void Check(std::string_view section, std::string_view ident, std::string_view value);
    // Sets the value in memory; false when it was already so.
    bool Put(std::string_view section, std::string_view ident, std::string_view value);
    // Removes the section in memory; false when there was none.
    bool Remove(std::string_view section);
    void Refresh();
    void Load(std::string_view text);
    void Save();
    Identity Stat() const;
    std::vector<Section*> Matching(std::string_view section);

    std::string FFileName;
    bool FMakeFolders;
    std::vector<Section> FSections;
    Identity FLoaded;
    bool FLoadedOnce = false;
    bool FDirty = false;
};

}  // namespace vx
