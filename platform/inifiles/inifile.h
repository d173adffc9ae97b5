#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/object.h"
#include "platform/rtl/strings.h"

namespace vx {

VX_DECLARE_EXCEPTION(EIniFileException, Exception);

class TIniStore;

// Values of one section by name, in the order they are to be written.
using TIniValues = std::vector<std::pair<std::string, std::string>>;

// Named sections holding string values by name. Section and value names
// ignore letter case. Numbers and flags are stored as text.
class TCustomIniFile : public TObject {
public:
    explicit TCustomIniFile(std::string fileName) : FFileName(std::move(fileName)) {}
    TCustomIniFile(const TCustomIniFile&) = delete;
    TCustomIniFile& operator=(const TCustomIniFile&) = delete;
    ~TCustomIniFile() override = default;

    const std::string& GetFileName() const { return FFileName; }

    // The value, or def when the name is absent (an empty value is "").
    virtual std::string ReadString(const std::string& section, const std::string& ident,
                                   const std::string& def) const = 0;
    // Raises EIniFileException for a section, name or value that the file
    // could not hold (line breaks, a name with '=' or starting with '[' or
    // ';'), and the file errors of saving (EFCreateError, EWriteError).
    virtual void WriteString(const std::string& section, const std::string& ident,
                             const std::string& value) = 0;
    // Writes several values of a section as one change: with erase, the
    // section loses every value it held first. A later value of the same
    // name (letter case ignored) replaces an earlier one. Every name and
    // value is checked before anything changes, so a refused one (as
    // WriteString refuses it) leaves the storage as it was.
    virtual void WriteSectionValues(const std::string& section, const TIniValues& values, bool erase) = 0;

    // A value that is not a whole decimal number gives def.
    virtual std::int32_t ReadInteger(const std::string& section, const std::string& ident,
                                     std::int32_t def) const;
    virtual void WriteInteger(const std::string& section, const std::string& ident, std::int32_t value);
    // Whole numbers (0 false, others true) and True/False; anything else
    // gives def. Written as "1" and "0".
    virtual bool ReadBool(const std::string& section, const std::string& ident, bool def) const;
    virtual void WriteBool(const std::string& section, const std::string& ident, bool value);

    // The names of the section's values, in file order (replacing what
    // strings held).
    virtual void ReadSection(const std::string& section, TStrings& strings) const = 0;
    // The names of all sections.
    virtual void ReadSections(TStrings& strings) const = 0;
    // The section's values as name=value lines.
    virtual void ReadSectionValues(const std::string& section, TStrings& strings) const = 0;
    // True when the section holds at least one value.
    virtual bool SectionExists(const std::string& section) const;
    virtual bool ValueExists(const std::string& section, const std::string& ident) const;

    virtual void DeleteKey(const std::string& section, const std::string& ident) = 0;
    // Removes the section with all its values.
    virtual void EraseSection(const std::string& section) = 0;
    // Writes what is pending (every change is written when made; this
    // writes again only what an earlier failed save left pending).
    virtual void UpdateFile() = 0;

    // Whether a value name reads back from the file exactly as written: not
    // empty, without line breaks or '=', not starting with '[', ';' or '#',
    // and without blanks or control characters at either end (the file
    // trims them).
    static bool CanHoldName(std::string_view ident);

private:
    std::string FFileName;
};

// The INI objects kept in a file (see TIniFile for the file's rules).
class TStoreIniFile : public TCustomIniFile {
public:
    ~TStoreIniFile() override;

    std::string ReadString(const std::string& section, const std::string& ident,
                           const std::string& def) const override;
    void WriteString(const std::string& section, const std::string& ident, const std::string& value) override;
    // One save for all the values (see TCustomIniFile).
    void WriteSectionValues(const std::string& section, const TIniValues& values, bool erase) override;
    void ReadSection(const std::string& section, TStrings& strings) const override;
    void ReadSections(TStrings& strings) const override;
    void ReadSectionValues(const std::string& section, TStrings& strings) const override;
    void DeleteKey(const std::string& section, const std::string& ident) override;
    void EraseSection(const std::string& section) override;
    void UpdateFile() override;

protected:
    // name: what GetFileName reports; path: the file; makeFolders: create
    // the file's folders on the first write.
    TStoreIniFile(std::string name, const std::string& path, bool makeFolders);

private:
    std::unique_ptr<TIniStore> FStore;
};

// An INI file: UTF-8 text with "[section]" lines and "name=value" lines.
// Reading tolerates a byte-order mark, CR LF, blank and comment lines
// (';' or '#'), lines that are neither (kept as they are), duplicate
// names (the first counts) and duplicate sections (read as one). Each
// change (a WriteSectionValues call is one) is written at once, through a
// temporary file renamed over the old one; comments and unknown lines
// survive. Changes others made to the
// file meanwhile are read before a change is applied. A missing file
// reads as empty and is created by the first change; one that exists but
// cannot be read raises EFOpenError naming it.
class TIniFile : public TStoreIniFile {
public:
    explicit TIniFile(const std::string& fileName);
};

}  // namespace vx
