// Filter expressions on arbitrary text: the parser gives a tree or raises
// EDatabaseError; a tree set as the filter of a memory dataset (a string,
// an integer, a float and a date field) binds and evaluates or raises
// EDatabaseError, and an accepted expression X and "not (X)" never both
// accept a record. Odd-sized inputs run case-insensitive.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/db.h"

namespace {

using namespace vx;

TMemDataSet& Data() {
    static TMemDataSet* data = [] {
        auto* d = new TMemDataSet();
        d->GetFieldDefs().Add("Name", ftString, 20);
        d->GetFieldDefs().Add("Qty", ftInteger);
        d->GetFieldDefs().Add("Price", ftFloat);
        d->GetFieldDefs().Add("Day", ftDate);
        d->LoadFromCSVText(
            "Name,Qty,Price,Day\n"
            "Smith,1,10.5,2024-01-10\n"
            "smith & sons,-2,200,2024-02-29\n"
            "O'Brien,,0.125,1899-12-30\n"
            ",2147483647,-1e300,\n"
            "\"a,b\",0,,9999-12-31\n");
        return d;
    }();
    return *data;
}

// Sets text as the filter and turns it on; false when it was refused.
bool SetFilter(TMemDataSet& data, const std::string& text, bool caseInsensitive) {
    data.SetFiltered(false);
    data.SetFilterOptions(caseInsensitive ? TFilterOptions{foCaseInsensitive} : TFilterOptions{});
    try {
        data.SetFilter(text);
        data.SetFiltered(true);
    } catch (const EDatabaseError&) {
        if (data.GetFiltered()) std::abort();
        return false;
    }
    return true;
}

// Every visible record as the text of its fields.
std::vector<std::string> Keys(TMemDataSet& data) {
    std::vector<std::string> keys;
    data.First();
    while (!data.GetEOF()) {
        std::string key;
        for (int i = 0; i < data.GetFieldCount(); ++i) key += data.GetField(i)->GetAsString() + '\x1f';
        keys.push_back(key);
        data.Next();
    }
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const bool caseInsensitive = size % 2 == 1;

    // A like pattern made of the text itself, and its halves.
    (void)MatchLikePattern(text, text, caseInsensitive);
    (void)MatchLikePattern(text.substr(0, size / 2), text.substr(size / 2), caseInsensitive);

    std::unique_ptr<TFilterNode> tree;
    try {
        tree = ParseFilterExpression(text);
    } catch (const EDatabaseError&) {
        return 0;
    }
    if (tree)
        for (const std::string& name : FilterFieldNames(*tree)) (void)name;

    TMemDataSet& ds = Data();
    if (!SetFilter(ds, text, caseInsensitive)) return 0;
    std::vector<std::string> yes = Keys(ds);
    if (yes.size() > 5) std::abort();
    if (!tree) {
        if (yes.size() != 5) std::abort();
        ds.SetFiltered(false);
        return 0;
    }
    if (!SetFilter(ds, "not (" + text + ")", caseInsensitive)) std::abort();
    std::vector<std::string> no = Keys(ds);
    for (const std::string& k : yes)
        for (const std::string& n : no)
            if (k == n) std::abort();
    ds.SetFiltered(false);
    return 0;
}
