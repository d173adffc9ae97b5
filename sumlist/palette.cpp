/*
 * Keeps one process-wide list of palette components and adds the sum list to it. Registration
 * passes through a recording step that skips a class its page already holds, so entries keep
 * first-come order.
 */
#include "sumlist/palette.h"

#include <algorithm>

#include "sumlist/db_sum_list_component.h"

namespace vx {

namespace {

std::vector<TPaletteEntry>& Entries() {
    // A static local is built on first use, so callers running during static initialization find
    // it ready.
    static std::vector<TPaletteEntry> entries;
    return entries;
}

}  // namespace

void RecordPaletteEntries(const std::string& page, std::vector<TPaletteEntry> entries) {
    auto& all = Entries();
    for (auto& entry : entries) {
        entry.Page = page;
        const bool known = std::any_of(all.begin(), all.end(), [&](const TPaletteEntry& e) {
            return e.Page == entry.Page && e.ClassName == entry.ClassName;
        });
        if (!known) all.push_back(std::move(entry));
    }
}

const std::vector<TPaletteEntry>& PaletteEntries() { return Entries(); }

void RegisterDBSumList() {
    RecordPaletteEntries("Data Controls",
                         {{"", "TDBSumList", [](TComponent* owner) -> TComponent* { return new TDBSumList(owner); }}});
}

}  // namespace vx
