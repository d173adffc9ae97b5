/*
 * Builds typed access to INI values on top of string storage. TCustomIniFile turns numbers and
 * flags into text and answers existence questions through the virtual ReadString, WriteString and
 * ReadSection, so a descendant supplies only the storage. TStoreIniFile does so by handing each
 * call to its own TIniStore, which handles loading and saving.
 */
#include "platform/inifiles/inifile.h"

#include "platform/inifiles/ini_store.h"
#include "platform/rtl/finally.h"
#include "platform/rtl/sysutils.h"

namespace vx {

// --- TCustomIniFile

std::int32_t TCustomIniFile::ReadInteger(const std::string& section, const std::string& ident,
                                         std::int32_t def) const {
    // An absent or empty value arrives as "", which is no number and so gives def.
    return StrToIntDef(Trim(ReadString(section, ident, "")), def);
}

void TCustomIniFile::WriteInteger(const std::string& section, const std::string& ident, std::int32_t value) {
    WriteString(section, ident, IntToStr(value));
}

bool TCustomIniFile::ReadBool(const std::string& section, const std::string& ident, bool def) const {
    bool value = def;
    const std::string text = Trim(ReadString(section, ident, ""));
    if (text.empty() || !TryStrToBool(text, value)) return def;
    return value;
}

void TCustomIniFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
    WriteString(section, ident, value ? "1" : "0");
}

// The rules mirror how the store parses a line: it trims the name, splits at the first '=' and
// treats a leading '[', ';' or '#' specially. So "a=b" is refused, as it would read back as the
// name "a".
bool TCustomIniFile::CanHoldName(std::string_view ident) {
    if (ident.empty()) return false;
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    if (blank(ident.front()) || blank(ident.back())) return false;
    if (ident.front() == '[' || ident.front() == ';' || ident.front() == '#') return false;
    return ident.find_first_of("\r\n=") == std::string_view::npos;
}

// Counts values, so a section holding only comments is reported as absent although ReadSections
// lists it.
bool TCustomIniFile::SectionExists(const std::string& section) const {
    TStringList idents;
    ReadSection(section, idents);
    return idents.GetCount() > 0;
}

bool TCustomIniFile::ValueExists(const std::string& section, const std::string& ident) const {
    TStringList idents;
    ReadSection(section, idents);
    return idents.IndexOf(ident) >= 0;
}

// --- TStoreIniFile

TStoreIniFile::TStoreIniFile(std::string name, const std::string& path, bool makeFolders)
    : TCustomIniFile(std::move(name)), FStore(std::make_unique<TIniStore>(path, makeFolders)) {}

// Defined here because the header only declares TIniStore, and unique_ptr needs the complete type
// to delete it.
TStoreIniFile::~TStoreIniFile() = default;

// Const for the caller, yet Find may reload the file into the store behind the pointer.
std::string TStoreIniFile::ReadString(const std::string& section, const std::string& ident,
                                      const std::string& def) const {
    std::string value;
    return FStore->Find(section, ident, value) ? value : def;
}

void TStoreIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
    FStore->Write(section, ident, value);
}

void TStoreIniFile::WriteSectionValues(const std::string& section, const TIniValues& values, bool erase) {
    FStore->WriteSection(section, values, erase);
}

namespace {

// Callers collect the lines first, so a file error leaves strings as it was. TFinally pairs
// EndUpdate with BeginUpdate even if Add raises.
void Fill(TStrings& strings, const std::vector<std::string>& lines) {
    strings.BeginUpdate();
    TFinally end([&] { strings.EndUpdate(); });
    strings.Clear();
    for (const std::string& line : lines) strings.Add(line);
}

}  // namespace

void TStoreIniFile::ReadSection(const std::string& section, TStrings& strings) const {
    std::vector<std::string> lines;
    for (const auto& entry : FStore->Entries(section)) lines.push_back(entry.first);
    Fill(strings, lines);
}

void TStoreIniFile::ReadSections(TStrings& strings) const { Fill(strings, FStore->Sections()); }

void TStoreIniFile::ReadSectionValues(const std::string& section, TStrings& strings) const {
    std::vector<std::string> lines;
    for (const auto& [key, value] : FStore->Entries(section)) lines.push_back(key + "=" + value);
    Fill(strings, lines);
}

void TStoreIniFile::DeleteKey(const std::string& section, const std::string& ident) {
    FStore->DeleteKey(section, ident);
}

void TStoreIniFile::EraseSection(const std::string& section) { FStore->EraseSection(section); }

void TStoreIniFile::UpdateFile() { FStore->Flush(); }

// --- TIniFile

TIniFile::TIniFile(const std::string& fileName) : TStoreIniFile(fileName, fileName, false) {}

}  // namespace vx
