/*
 * Keeps an INI file in memory as sections of raw lines, so a save writes comments, unknown lines
 * and their order back as they were read. Lookups and changes first call Refresh, which loads the
 * file again only when its identity on disk differs from the one last seen. A change then edits
 * the lines, sets FDirty and calls Save; an edit that alters nothing skips the save. FDirty
 * outlives a failed save, so the change stays in memory and Flush can try again.
 */
#include "platform/inifiles/ini_store.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/classes/streams.h"
#include "platform/inifiles/inifile.h"
#include "platform/rtl/sysutils.h"

namespace vx {

namespace {

// The casts protect UTF-8 text: as a signed char the byte 0xC3 would be -61, compare below the
// space and be trimmed.
std::string_view TrimView(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return s;
}

bool SameName(std::string_view a, std::string_view b) { return AnsiSameText(a, b); }

}  // namespace

TIniStore::TIniStore(std::string fileName, bool makeFolders)
    : FFileName(std::move(fileName)), FMakeFolders(makeFolders) {}

TIniStore::Identity TIniStore::Stat() const {
    Identity id;
    struct stat info {};
    if (::stat(FFileName.c_str(), &info) != 0) {
        // A path that does not exist counts as a missing file, which reads as empty. Other
        // failures raise, so a file that cannot be examined is not taken for an empty one.
        if (errno != ENOENT && errno != ENOTDIR)
            throw EFOpenError("Cannot open file \"" + FFileName + "\". " + std::strerror(errno));
        return id;
    }
    id.Exists = true;
    id.Device = info.st_dev;
    id.Inode = info.st_ino;
    id.Size = info.st_size;
    // Seconds and nanoseconds in one number: 5 s and 20 ns give 5000000020, which tells apart two
    // writes of equal size within one second.
    id.MTimeNs = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    return id;
}

void TIniStore::Refresh() {
    if (FDirty) return;  // our unsaved change wins until it is saved
    // Taken before the file is read: if someone writes it in between, FLoaded holds the older
    // identity and the next Refresh loads again.
    const Identity now = Stat();
    // A missing file equals the default FLoaded, so FLoadedOnce is what forces the first Load.
    // Without it FSections would stay empty, and Put calls FSections.back().
    if (FLoadedOnce && now == FLoaded) return;
    if (!now.Exists) {
        Load("");
    } else {
        TMemoryStream data;
        data.LoadFromFile(FFileName);
        Load(data.DataString());
    }
    FLoaded = now;
    FLoadedOnce = true;
}

void TIniStore::Load(std::string_view text) {
    FSections.clear();
    // The header section is there even for empty text, so back() below is valid and lines before
    // the first "[name]" have a place.
    FSections.push_back(Section{"", {}, true});
    // Left in, the mark would hide a "[name]" on the first line. It is not stored, so the next
    // save drops it.
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    while (!text.empty()) {
        std::size_t end = text.find_first_of("\r\n");
        std::string_view raw = text.substr(0, end);
        if (end == std::string_view::npos) {
            text = {};
        } else {
            // CR LF is one line break: in "a\r\nb" end is 1 and three characters go. Save ends
            // every line with LF, whatever was read.
            const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
            text.remove_prefix(end + (crlf ? 2 : 1));
        }
        Line line{std::string(raw), false, {}, {}};
        const std::string_view trimmed = TrimView(raw);
        if (!trimmed.empty() && trimmed.front() == '[') {
            // The last ']' closes the name, so "[a]b]" names "a]b". A line without ']' is kept as
            // plain text, even when it holds '='.
            const auto close = trimmed.rfind(']');
            if (close != std::string_view::npos && close > 0) {
                FSections.push_back(Section{std::string(TrimView(trimmed.substr(1, close - 1))), {}, false});
                FSections.back().Lines.push_back(std::move(line));  // the section line itself
                continue;
            }
        } else if (!trimmed.empty() && trimmed.front() != ';' && trimmed.front() != '#') {
            // The first '=' splits, so "a = b=c" gives the key "a" and the value "b=c", while Text
            // keeps the original spacing.
            const auto eq = trimmed.find('=');
            if (eq != std::string_view::npos) {
                const std::string_view key = TrimView(trimmed.substr(0, eq));
                if (!key.empty()) {
                    line.IsEntry = true;
                    line.Key = std::string(key);
                    line.Value = std::string(TrimView(trimmed.substr(eq + 1)));
                }
            }
        }
        FSections.back().Lines.push_back(std::move(line));
    }
}

// The pointers lead into FSections and dangle once it is reloaded or resized, so Refresh must come
// before this call. The header section is left out: its entries cannot be reached by section name.
std::vector<TIniStore::Section*> TIniStore::Matching(std::string_view section) {
    std::vector<Section*> result;
    for (Section& s : FSections)
        if (!s.Header && SameName(s.Name, section)) result.push_back(&s);
    return result;
}

// The first match in file order wins, across repeated sections too; value is untouched when the
// result is false.
bool TIniStore::Find(std::string_view section, std::string_view ident, std::string& value) {
    Refresh();
    for (Section* s : Matching(section))
        for (const Line& line : s->Lines)
            if (line.IsEntry && SameName(line.Key, ident)) {
                value = line.Value;
                return true;
            }
    return false;
}

std::vector<std::pair<std::string, std::string>> TIniStore::Entries(std::string_view section) {
    Refresh();
    std::vector<std::pair<std::string, std::string>> entries;
    for (Section* s : Matching(section))
        for (const Line& line : s->Lines) {
            if (!line.IsEntry) continue;
            // Later duplicates are dropped to agree with Find: "A=1" followed by "a=2" lists only
            // A with 1.
            bool seen = false;
            for (const auto& e : entries)
                if (SameName(e.first, line.Key)) seen = true;
            if (!seen) entries.emplace_back(line.Key, line.Value);
        }
    return entries;
}

std::vector<std::string> TIniStore::Sections() {
    Refresh();
    std::vector<std::string> names;
    for (const Section& s : FSections) {
        if (s.Header) continue;
        bool seen = false;
        for (const std::string& n : names)
            if (SameName(n, s.Name)) seen = true;
        if (!seen) names.push_back(s.Name);
    }
    return names;
}

// Names are judged after trimming, as Put stores them, so " a " passes as "a". It touches no
// state, which lets callers refuse bad input before changing anything.
void TIniStore::Check(std::string_view section, std::string_view ident, std::string_view value) {
    const auto breaks = [](std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; };
    const std::string_view name = TrimView(section);
    if (name.empty() || breaks(name) || name.find(']') != std::string_view::npos)
        throw EIniFileException("Invalid section name '" + std::string(section) + "'");
    const std::string_view key = TrimView(ident);
    if (!TCustomIniFile::CanHoldName(key))
        throw EIniFileException("Invalid value name '" + std::string(ident) + "'");
    if (breaks(value))
        throw EIniFileException("The value of " + std::string(key) + " holds a line break, which an INI file cannot keep");
}

// Expects arguments that passed Check and sections that are loaded. Of duplicate names it changes
// the first, the one Find reads.
bool TIniStore::Put(std::string_view section, std::string_view ident, std::string_view value) {
    const std::string_view key = TrimView(ident);
    const std::string_view name = TrimView(section);
    value = TrimView(value);
    std::vector<Section*> sections = Matching(name);
    for (Section* s : sections)
        for (Line& line : s->Lines)
            if (line.IsEntry && SameName(line.Key, key)) {
                if (line.Value == value) return false;
                // Keeps the key's spelling from the file, but spacing around '=' is lost.
                line.Text = line.Key + "=" + std::string(value);
                line.Value = std::string(value);
                return true;
            }
    Section* target = sections.empty() ? nullptr : sections.front();
    if (!target) {
        Section& last = FSections.back();
        // Separates the new section from the text before it with a blank line, unless there is one
        // already or the file is empty. This must precede the push_back below, which may move the
        // sections and invalidate last.
        if (!(last.Header && last.Lines.empty()) && !(last.Lines.empty() || TrimView(last.Lines.back().Text).empty()))
            last.Lines.push_back(Line{"", false, {}, {}});
        FSections.push_back(Section{std::string(name), {}, false});
        target = &FSections.back();
        target->Lines.push_back(Line{"[" + std::string(name) + "]", false, {}, {}});
    }
    // After the section's last value, before trailing blank lines.
    std::size_t at = target->Lines.size();
    while (at > 1 && TrimView(target->Lines[at - 1].Text).empty()) --at;
    target->Lines.insert(target->Lines.begin() + static_cast<std::ptrdiff_t>(at),
                         Line{std::string(key) + "=" + std::string(value), true, std::string(key), std::string(value)});
    return true;
}

// Takes out every section of that name together with the comments inside; the header section
// stays.
bool TIniStore::Remove(std::string_view section) {
    const auto before = FSections.size();
    std::erase_if(FSections, [&](const Section& s) { return !s.Header && SameName(s.Name, section); });
    return FSections.size() != before;
}

void TIniStore::Write(std::string_view section, std::string_view ident, std::string_view value) {
    Check(section, ident, value);
    Refresh();
    if (!Put(section, ident, value)) return;
    FDirty = true;
    Save();
}

void TIniStore::WriteSection(std::string_view section,
                             const std::vector<std::pair<std::string, std::string>>& values, bool erase) {
    for (const auto& [ident, value] : values) Check(section, ident, value);
    if (values.empty() && erase) {
        EraseSection(section);
        return;
    }
    if (values.empty()) return;
    Refresh();
    // An erased section is created anew by the first Put, so it moves to the end of the file.
    bool changed = erase && Remove(TrimView(section));
    // Put stands before the ||, so it runs for each value even when changed is already true.
    for (const auto& [ident, value] : values) changed = Put(section, ident, value) || changed;
    if (!changed) return;
    FDirty = true;
    Save();
}

// Removes every duplicate of the name; otherwise the next one would show up as the value. The
// section line stays, even if no values remain.
void TIniStore::DeleteKey(std::string_view section, std::string_view ident) {
    Refresh();
    bool changed = false;
    for (Section* s : Matching(section)) {
        auto& lines = s->Lines;
        for (auto it = lines.begin(); it != lines.end();) {
            if (it->IsEntry && SameName(it->Key, ident)) {
                it = lines.erase(it);
                changed = true;
            } else {
                ++it;
            }
        }
    }
    if (!changed) return;
    FDirty = true;
    Save();
}

void TIniStore::EraseSection(std::string_view section) {
    Refresh();
    if (!Remove(section)) return;
    FDirty = true;
    Save();
}

void TIniStore::Flush() {
    if (FDirty) Save();
}

void TIniStore::Save() {
    std::string text;
    for (const Section& s : FSections)
        for (const Line& line : s.Lines) {
            text += line.Text;
            text += '\n';
        }
    if (FMakeFolders) {
        const std::filesystem::path folder = std::filesystem::path(FFileName).parent_path();
        std::error_code error;
        if (!folder.empty()) std::filesystem::create_directories(folder, error);
        if (error) throw EFCreateError("Cannot create file \"" + FFileName + "\". " + error.message());
    }
    SaveFileAtomically(FFileName, text);
    // Reached only when the file was written. After an exception FDirty stays true, which keeps
    // Refresh from discarding the change.
    FDirty = false;
    // Records our own write, so the next Refresh does not load it again.
    FLoaded = Stat();
    FLoadedOnce = true;
}

// Works on the text alone, without Refresh or Save. Unlike Entries and Sections, it reports
// duplicate names and sections separately.
std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> TIniStore::Parse(
    std::string_view text) {
    TIniStore store("", false);
    store.Load(text);
    store.FLoadedOnce = true;
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> result;
    for (const Section& s : store.FSections) {
        if (s.Header) continue;
        std::vector<std::pair<std::string, std::string>> entries;
        for (const Line& line : s.Lines)
            if (line.IsEntry) entries.emplace_back(line.Key, line.Value);
        result.emplace_back(s.Name, std::move(entries));
    }
    return result;
}

}  // namespace vx
