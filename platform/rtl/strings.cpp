#include "platform/rtl/strings.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <numeric>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/filesaver.h"
#include "platform/rtl/finally.h"
#include "platform/rtl/sysutils.h"

namespace vx {

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string JoinDelimited(const TStrings& list, char delimiter, char quote, bool strict) {
    const int count = list.GetCount();
    if (count == 1 && list.Get(0).empty()) return std::string(2, quote);
    std::string out;
    for (int i = 0; i < count; ++i) {
        const std::string s = list.Get(i);
        const bool needsQuotes = std::any_of(s.begin(), s.end(), [&](char c) {
            return c == delimiter || c == quote || (!strict && IsBlank(c)) || c == '\0';
        });
        if (i > 0) out += delimiter;
        out += needsQuotes ? AnsiQuotedStr(s, quote) : s;
    }
    return out;
}

// Reads a quoted string starting at the quote at pos; doubled quotes stand
// for one. Leaves pos after the closing quote.
std::string ExtractQuoted(std::string_view text, std::size_t& pos, char quote) {
    std::string out;
    ++pos;
    while (pos < text.size()) {
        if (text[pos] == quote) {
            if (pos + 1 < text.size() && text[pos + 1] == quote) {
                out += quote;
                pos += 2;
                continue;
            }
            ++pos;
            return out;
        }
        out += text[pos++];
    }
    return out;
}

std::vector<std::string> SplitDelimited(std::string_view text, char delimiter, char quote, bool strict) {
    std::vector<std::string> items;
    std::size_t p = 0;
    const auto skipBlanks = [&] {
        if (!strict)
            while (p < text.size() && IsBlank(text[p]) && text[p] != delimiter) ++p;
    };
    skipBlanks();
    while (p < text.size()) {
        if (text[p] == quote) {
            items.push_back(ExtractQuoted(text, p, quote));
        } else {
            const std::size_t start = p;
            while (p < text.size() && text[p] != delimiter && (strict || !IsBlank(text[p]))) ++p;
            items.emplace_back(text.substr(start, p - start));
        }
        skipBlanks();
        if (p < text.size() && text[p] == delimiter) {
            ++p;
            if (p >= text.size()) items.emplace_back();
            skipBlanks();
        }
    }
    return items;
}

[[noreturn]] void FileError(const char* what, const std::string& fileName, int error) {
    throw EInOutError(std::string(what) + " \"" + fileName + "\": " + std::strerror(error));
}

}  // namespace

// --- TStrings ----------------------------------------------------------------------

void TStrings::Error(const std::string& message) { throw EStringListError(message); }

void TStrings::IndexError(int index) { Error("List index out of bounds (" + IntToStr(index) + ")"); }

void TStrings::Put(int index, const std::string& s) {
    TObject* object = GetObject(index);
    BeginUpdate();
    TFinally end([this] { EndUpdate(); });
    Delete(index);
    InsertObject(index, s, object);
}

TObject* TStrings::GetObject(int) const { return nullptr; }

void TStrings::PutObject(int, TObject*) {}

int TStrings::Add(const std::string& s) { return AddObject(s, nullptr); }

int TStrings::AddObject(const std::string& s, TObject* object) {
    const int index = GetCount();
    InsertObject(index, s, object);
    return index;
}

void TStrings::AddStrings(const TStrings& strings) {
    BeginUpdate();
    TFinally end([this] { EndUpdate(); });
    const int count = strings.GetCount();
    for (int i = 0; i < count; ++i) AddObject(strings.Get(i), strings.GetObject(i));
}

void TStrings::AddStrings(const std::vector<std::string>& strings) {
    BeginUpdate();
    TFinally end([this] { EndUpdate(); });
    for (const auto& s : strings) Add(s);
}

void TStrings::Exchange(int index1, int index2) {
    BeginUpdate();
    TFinally end([this] { EndUpdate(); });
    const std::string s1 = Get(index1);
    TObject* o1 = GetObject(index1);
    Put(index1, Get(index2));
    PutObject(index1, GetObject(index2));
    Put(index2, s1);
    PutObject(index2, o1);
}

void TStrings::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) return;
    BeginUpdate();
    TFinally end([this] { EndUpdate(); });
    const std::string s = Get(curIndex);
    TObject* object = GetObject(curIndex);
    Delete(curIndex);
    InsertObject(newIndex, s, object);
}

void TStrings::Assign(const TStrings& source) {
    if (&source == this) return;
    BeginUpdate();
    TFinally end([this] { EndUpdate(); });
    Clear();
    FNameValueSeparator = source.FNameValueSeparator;
    FDelimiter = source.FDelimiter;
    FQuoteChar = source.FQuoteChar;
    FStrictDelimiter = source.FStrictDelimiter;
    FLineBreak = source.FLineBreak;
    AddStrings(source);
}

int TStrings::IndexOf(const std::string& s) const {
    const int count = GetCount();
    for (int i = 0; i < count; ++i)
        if (CompareStrings(Get(i), s) == 0) return i;
    return -1;
}

int TStrings::IndexOfName(const std::string& name) const {
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        const std::string s = Get(i);
        const auto sep = s.find(FNameValueSeparator);
        if (sep != std::string::npos && CompareStrings(s.substr(0, sep), name) == 0) return i;
    }
    return -1;
}

int TStrings::IndexOfObject(const TObject* object) const {
    const int count = GetCount();
    for (int i = 0; i < count; ++i)
        if (GetObject(i) == object) return i;
    return -1;
}

bool TStrings::Equals(const TStrings& other) const {
    const int count = GetCount();
    if (count != other.GetCount()) return false;
    for (int i = 0; i < count; ++i)
        if (Get(i) != other.Get(i)) return false;
    return true;
}

std::string TStrings::GetName(int index) const {
    const std::string s = Get(index);
    const auto sep = s.find(FNameValueSeparator);
    return sep == std::string::npos ? std::string() : s.substr(0, sep);
}

std::string TStrings::GetValue(const std::string& name) const {
    const int index = IndexOfName(name);
    return index < 0 ? std::string() : GetValueFromIndex(index);
}

void TStrings::SetValue(const std::string& name, const std::string& value) {
    const int index = IndexOfName(name);
    if (value.empty()) {
        if (index >= 0) Delete(index);
    } else if (index < 0) {
        Add(name + FNameValueSeparator + value);
    } else {
        Put(index, name + FNameValueSeparator + value);
    }
}

std::string TStrings::GetValueFromIndex(int index) const {
    const std::string s = Get(index);
    const auto sep = s.find(FNameValueSeparator);
    return sep == std::string::npos ? std::string() : s.substr(sep + 1);
}

void TStrings::SetValueFromIndex(int index, const std::string& value) {
    if (value.empty()) {
        Delete(index);
        return;
    }
    Put(index, GetName(index) + FNameValueSeparator + value);
}

std::string TStrings::GetText() const {
    std::string out;
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        out += Get(i);
        out += FLineBreak;
    }
    return out;
}

void TStrings::SetText(std::string_view text) {
    BeginUpdate();
    TFinally end([this] { EndUpdate(); });
    Clear();
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        Add(std::string(text.substr(start, i - start)));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) Add(std::string(text.substr(start)));
}

std::string TStrings::GetDelimitedText() const {
    return JoinDelimited(*this, FDelimiter, FQuoteChar, FStrictDelimiter);
}

void TStrings::SetDelimitedText(std::string_view text) {
    BeginUpdate();
    TFinally end([this] { EndUpdate(); });
    Clear();
    for (auto& s : SplitDelimited(text, FDelimiter, FQuoteChar, FStrictDelimiter)) Add(s);
}

std::string TStrings::GetCommaText() const { return JoinDelimited(*this, ',', '"', false); }

void TStrings::SetCommaText(std::string_view text) {
    BeginUpdate();
    TFinally end([this] { EndUpdate(); });
    Clear();
    for (auto& s : SplitDelimited(text, ',', '"', false)) Add(s);
}

void TStrings::LoadFromFile(const std::string& fileName) {
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) FileError("Cannot open file", fileName, errno);
    TFinally closeFile([fd] { ::close(fd); });
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            FileError("Cannot read file", fileName, errno);  // a directory fails here too
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    SetText(text);
}

void TStrings::SaveToFile(const std::string& fileName) const {
    if (const int error = SaveFileSafely(fileName, GetText())) FileError("Cannot write file", fileName, error);
}

void TStrings::BeginUpdate() {
    if (FUpdateCount == 0) SetUpdateState(true);
    ++FUpdateCount;
}

void TStrings::EndUpdate() {
    if (FUpdateCount == 0) return;
    --FUpdateCount;
    if (FUpdateCount == 0) SetUpdateState(false);
}

std::vector<std::string> TStrings::ToVector() const {
    std::vector<std::string> out;
    const int count = GetCount();
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) out.push_back(Get(i));
    return out;
}

int TStrings::CompareStrings(const std::string& s1, const std::string& s2) const {
    return AnsiCompareText(s1, s2);
}

void TStrings::SetUpdateState(bool) {}

// --- TStringList --------------------------------------------------------------------

TStringList::~TStringList() {
    OnChange = nullptr;
    OnChanging = nullptr;
    if (FOwnsObjects)
        for (auto& item : FItems) delete item.Object;
}

void TStringList::CheckIndex(int index) const {
    if (index < 0 || index >= GetCount()) IndexError(index);
}

void TStringList::CheckUnsorted(const char* operation) const {
    if (FSorted) Error(std::string(operation) + ": operation not allowed on sorted list");
}

void TStringList::FreeObject(TObject* object) {
    if (FOwnsObjects) delete object;
}

std::string TStringList::Get(int index) const {
    CheckIndex(index);
    return FItems[static_cast<std::size_t>(index)].String;
}

void TStringList::Put(int index, const std::string& s) {
    CheckUnsorted("Put");
    CheckIndex(index);
    Changing();
    FItems[static_cast<std::size_t>(index)].String = s;
    Changed();
}

TObject* TStringList::GetObject(int index) const {
    CheckIndex(index);
    return FItems[static_cast<std::size_t>(index)].Object;
}

void TStringList::PutObject(int index, TObject* object) {
    CheckIndex(index);
    Changing();
    FItems[static_cast<std::size_t>(index)].Object = object;
    Changed();
}

int TStringList::Add(const std::string& s) { return AddObject(s, nullptr); }

int TStringList::AddObject(const std::string& s, TObject* object) {
    int index = GetCount();
    if (FSorted && Find(s, index)) {
        if (FDuplicates == dupIgnore) return index;
        if (FDuplicates == dupError) Error("String list does not allow duplicates ('" + s + "')");
    }
    InsertItem(index, s, object);
    return index;
}

void TStringList::InsertObject(int index, const std::string& s, TObject* object) {
    CheckUnsorted("Insert");
    if (index < 0 || index > GetCount()) IndexError(index);
    InsertItem(index, s, object);
}

void TStringList::InsertItem(int index, const std::string& s, TObject* object) {
    Changing();
    FItems.insert(FItems.begin() + index, Item{s, object});
    Changed();
}

void TStringList::Delete(int index) {
    CheckIndex(index);
    Changing();
    TObject* object = FItems[static_cast<std::size_t>(index)].Object;
    FItems.erase(FItems.begin() + index);
    FreeObject(object);
    Changed();
}

void TStringList::Clear() {
    if (FItems.empty()) return;
    Changing();
    std::vector<Item> old;
    old.swap(FItems);
    for (auto& item : old) FreeObject(item.Object);
    Changed();
}

void TStringList::Exchange(int index1, int index2) {
    CheckUnsorted("Exchange");
    CheckIndex(index1);
    CheckIndex(index2);
    Changing();
    std::swap(FItems[static_cast<std::size_t>(index1)], FItems[static_cast<std::size_t>(index2)]);
    Changed();
}

void TStringList::Move(int curIndex, int newIndex) {
    CheckUnsorted("Move");
    CheckIndex(curIndex);
    CheckIndex(newIndex);
    if (curIndex == newIndex) return;
    Changing();
    const auto first = FItems.begin();
    if (curIndex < newIndex) std::rotate(first + curIndex, first + curIndex + 1, first + newIndex + 1);
    else std::rotate(first + newIndex, first + curIndex, first + curIndex + 1);
    Changed();
}

void TStringList::Assign(const TStrings& source) { TStrings::Assign(source); }

int TStringList::IndexOf(const std::string& s) const {
    if (!FSorted) return TStrings::IndexOf(s);
    int index;
    return Find(s, index) ? index : -1;
}

bool TStringList::Find(const std::string& s, int& index) const {
    int lo = 0, hi = GetCount();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (CompareStrings(FItems[static_cast<std::size_t>(mid)].String, s) < 0) lo = mid + 1;
        else hi = mid;
    }
    index = lo;
    return lo < GetCount() && CompareStrings(FItems[static_cast<std::size_t>(lo)].String, s) == 0;
}

void TStringList::Sort() {
    CustomSort([](TStringList& list, int a, int b) {
        return list.CompareStrings(list.FItems[static_cast<std::size_t>(a)].String,
                                   list.FItems[static_cast<std::size_t>(b)].String);
    });
}

void TStringList::CustomSort(const TStringListSortCompare& compare) {
    if (GetCount() < 2) return;
    Changing();
    // Sort a permutation so that the comparer sees the list unchanged.
    std::vector<int> order(FItems.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(*this, a, b) < 0; });
    std::vector<Item> sorted;
    sorted.reserve(FItems.size());
    for (int i : order) sorted.push_back(std::move(FItems[static_cast<std::size_t>(i)]));
    FItems.swap(sorted);
    Changed();
}

void TStringList::SetSorted(bool value) {
    if (value == FSorted) return;
    if (value) Sort();
    FSorted = value;
}

void TStringList::SetCaseSensitive(bool value) {
    if (value == FCaseSensitive) return;
    FCaseSensitive = value;
    if (FSorted) Sort();
}

int TStringList::CompareStrings(const std::string& s1, const std::string& s2) const {
    return FCaseSensitive ? AnsiCompareStr(s1, s2) : AnsiCompareText(s1, s2);
}

void TStringList::SetUpdateState(bool updating) {
    if (updating) Changing();
    else Changed();
}

void TStringList::Changing() {
    if (GetUpdateCount() == 0) OnChanging(this);
}

void TStringList::Changed() {
    if (GetUpdateCount() == 0) OnChange(this);
}

}  // namespace vx
