#pragma once

// Lists of strings with attached objects.

#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/events.h"
#include "platform/rtl/object.h"

namespace vx {

// An abstract list of strings, each with an attached, not owned TObject*.
// Descendants store the strings (TStringList, a list box's items) and
// implement Get, GetCount, Clear, Delete and InsertObject; everything else
// is built on those. Indexes are 0-based; a bad index raises
// EStringListError "List index out of bounds (i)".
class TStrings : public TObject {
public:
    TStrings() = default;
    TStrings(const TStrings&) = delete;
    TStrings& operator=(const TStrings&) = delete;
    ~TStrings() override = default;

    // --- access
    virtual int GetCount() const = 0;
    virtual std::string Get(int index) const = 0;
    virtual void Put(int index, const std::string& s);
    virtual TObject* GetObject(int index) const;
    virtual void PutObject(int index, TObject* object);
    std::string operator[](int index) const { return Get(index); }

    // --- changes
    virtual int Add(const std::string& s);
    virtual int AddObject(const std::string& s, TObject* object);
    void Append(const std::string& s) { Add(s); }
    void AddStrings(const TStrings& strings);
    void AddStrings(const std::vector<std::string>& strings);
    void Insert(int index, const std::string& s) { InsertObject(index, s, nullptr); }
    virtual void InsertObject(int index, const std::string& s, TObject* object) = 0;
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;
    virtual void Exchange(int index1, int index2);
    // Moves the string (and its object) so that it ends up at newIndex.
    virtual void Move(int curIndex, int newIndex);
    // Clears and copies the strings, objects and text settings of source,
    // inside one update bracket.
    virtual void Assign(const TStrings& source);

    // --- search
    // Index of the first string equal to s under CompareStrings, or -1.
    virtual int IndexOf(const std::string& s) const;
    int IndexOfName(const std::string& name) const;
    int IndexOfObject(const TObject* object) const;
    // The same strings in the same order (exact comparison).
    bool Equals(const TStrings& other) const;

    // --- name=value entries
    // The part before NameValueSeparator; "" when the entry has none.
    std::string GetName(int index) const;
    // The value of the first entry with that name (names compared like
    // IndexOf); "" when there is none.
    std::string GetValue(const std::string& name) const;
    // Sets or adds name=value; an empty value deletes the entry.
    void SetValue(const std::string& name, const std::string& value);
    std::string GetValueFromIndex(int index) const;
    void SetValueFromIndex(int index, const std::string& value);
    char GetNameValueSeparator() const { return FNameValueSeparator; }
    void SetNameValueSeparator(char value) { FNameValueSeparator = value; }

    // --- text forms
    // Every string followed by LineBreak ("\n"). Setting splits at CR LF,
    // LF and CR.
    std::string GetText() const;
    virtual void SetText(std::string_view text);
    const std::string& GetLineBreak() const { return FLineBreak; }
    void SetLineBreak(std::string value) { FLineBreak = std::move(value); }
    // The strings joined by Delimiter; a string holding the delimiter, the
    // quote character, a blank or a control character (only the first two
    // with StrictDelimiter) is quoted. Setting parses that form back;
    // without StrictDelimiter blanks separate too.
    std::string GetDelimitedText() const;
    void SetDelimitedText(std::string_view text);
    // DelimitedText with ',' and '"', StrictDelimiter off.
    std::string GetCommaText() const;
    void SetCommaText(std::string_view text);
    char GetDelimiter() const { return FDelimiter; }
    void SetDelimiter(char value) { FDelimiter = value; }
    char GetQuoteChar() const { return FQuoteChar; }
    void SetQuoteChar(char value) { FQuoteChar = value; }
    bool GetStrictDelimiter() const { return FStrictDelimiter; }
    void SetStrictDelimiter(bool value) { FStrictDelimiter = value; }

    // --- files (UTF-8; a leading byte-order mark is skipped)
    // Raises EInOutError naming the file when it cannot be read.
    void LoadFromFile(const std::string& fileName);
    // Writes a temporary file beside fileName and renames it over the
    // target, so a failed save leaves the old file intact. Raises
    // EInOutError naming the file.
    void SaveToFile(const std::string& fileName) const;

    // --- batching
    // Nested; the outermost pair calls SetUpdateState(true/false).
    void BeginUpdate();
    void EndUpdate();
    int GetUpdateCount() const { return FUpdateCount; }

    std::vector<std::string> ToVector() const;

    // Iterates the strings by value.
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string;
        const_iterator() = default;
        const_iterator(const TStrings* list, int index) : FList(list), FIndex(index) {}
        std::string operator*() const { return FList->Get(FIndex); }
        const_iterator& operator++() { ++FIndex; return *this; }
        const_iterator operator++(int) { auto old = *this; ++FIndex; return old; }
        const_iterator& operator--() { --FIndex; return *this; }
        const_iterator& operator+=(difference_type n) { FIndex += static_cast<int>(n); return *this; }
        const_iterator operator+(difference_type n) const { auto it = *this; return it += n; }
        difference_type operator-(const const_iterator& other) const { return FIndex - other.FIndex; }
        bool operator==(const const_iterator& other) const { return FIndex == other.FIndex; }
        int Index() const { return FIndex; }

    private:
        const TStrings* FList = nullptr;
        int FIndex = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, GetCount()}; }

protected:
    // Case-insensitive (UTF-8) unless a descendant says otherwise.
    virtual int CompareStrings(const std::string& s1, const std::string& s2) const;
    virtual void SetUpdateState(bool updating);
    [[noreturn]] static void Error(const std::string& message);
    [[noreturn]] static void IndexError(int index);

private:
    int FUpdateCount = 0;
    char FNameValueSeparator = '=';
    char FDelimiter = ',';
    char FQuoteChar = '"';
    bool FStrictDelimiter = false;
    std::string FLineBreak = "\n";
};

enum TDuplicates : std::uint8_t { dupIgnore, dupAccept, dupError };

class TStringList;
// Compares the strings at index1 and index2 of list: < 0, 0 or > 0.
using TStringListSortCompare = std::function<int(TStringList& list, int index1, int index2)>;

// The strings kept in memory. Unsorted by default; a sorted list keeps its
// order (binary search) and applies Duplicates to every addition.
// Comparison ignores letter case unless CaseSensitive. OnChanging and
// OnChange fire around every change, and once around the outermost
// BeginUpdate/EndUpdate pair instead of per change.
class TStringList : public TStrings {
public:
    // With ownsObjects the list deletes the objects of deleted strings.
    explicit TStringList(bool ownsObjects = false) : FOwnsObjects(ownsObjects) {}
    ~TStringList() override;

    int GetCount() const override { return static_cast<int>(FItems.size()); }
    std::string Get(int index) const override;
    void Put(int index, const std::string& s) override;  // not on a sorted list
    TObject* GetObject(int index) const override;
    void PutObject(int index, TObject* object) override;

    // On a sorted list the string goes to its place (see Duplicates) and
    // the index it got is returned; dupIgnore returns the existing one.
    int Add(const std::string& s) override;
    int AddObject(const std::string& s, TObject* object) override;
    // Not on a sorted list.
    void InsertObject(int index, const std::string& s, TObject* object) override;
    void Delete(int index) override;
    void Clear() override;
    // Not on a sorted list.
    void Exchange(int index1, int index2) override;
    void Move(int curIndex, int newIndex) override;
    void Assign(const TStrings& source) override;

    int IndexOf(const std::string& s) const override;
    // Binary search (the strings must be in order, as a sorted list keeps
    // them): true when s is present; index is its first position, or where
    // it would be inserted.
    bool Find(const std::string& s, int& index) const;

    // Stable; objects travel with their strings.
    virtual void Sort();
    void CustomSort(const TStringListSortCompare& compare);

    bool GetSorted() const { return FSorted; }
    void SetSorted(bool value);
    TDuplicates GetDuplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates value) { FDuplicates = value; }
    bool GetCaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool value);
    bool GetOwnsObjects() const { return FOwnsObjects; }
    void SetOwnsObjects(bool value) { FOwnsObjects = value; }

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    int CompareStrings(const std::string& s1, const std::string& s2) const override;
    void SetUpdateState(bool updating) override;
    // Raise OnChanging/OnChange unless an update is pending.
    virtual void Changing();
    virtual void Changed();

private:
    struct Item {
        std::string String;
        TObject* Object = nullptr;
    };
    void CheckIndex(int index) const;
    void CheckUnsorted(const char* operation) const;
    void InsertItem(int index, const std::string& s, TObject* object);
    void FreeObject(TObject* object);

    std::vector<Item> FItems;
    bool FSorted = false;
    bool FCaseSensitive = false;
    bool FOwnsObjects = false;
    TDuplicates FDuplicates = dupIgnore;
};

}  // namespace vx
