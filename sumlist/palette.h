#pragma once

// The components the sum list unit offers on the component palette. The
// design-time host reads the entries recorded here.

#include <functional>
#include <string>
#include <vector>

#include "platform/classes/component.h"

namespace vx {

// One component class on a palette page.
struct TPaletteEntry {
    std::string Page;
    std::string ClassName;
    std::function<TComponent*(TComponent* owner)> Create;
};

// Records component classes on a palette page (in the order given).
void RecordPaletteEntries(const std::string& page, std::vector<TPaletteEntry> entries);
// Every entry recorded so far, in order.
const std::vector<TPaletteEntry>& PaletteEntries();

// Puts TDBSumList on the palette page "Data Controls". Registering twice
// records it once.
void RegisterDBSumList();

}  // namespace vx
