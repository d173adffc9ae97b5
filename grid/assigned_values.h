#pragma once

// The rules of the properties a column, its title and its footer keep with
// an assigned-value flag: they follow a default until set.

#include "grid/grid_types.h"
#include "platform/graphics/font.h"

namespace vx::grid_detail {

// Copies source into font with font's change notice detached, so that the
// copy does not count as setting the font.
void CopyFontQuietly(TFont& font, const TFont* source);

// A set value is stored with its flag; setting the stored value again does
// nothing (false).
template <typename T>
bool StoreAssigned(TColumnVXValues& assigned, TColumnVXValue flag, T& stored, const T& value) {
    if (assigned.Contains(flag) && value == stored) return false;
    stored = value;
    assigned += flag;
    return true;
}

// A value equal to the default is stored only once the property was set.
template <typename T>
void StoreUnlessDefault(TColumnVXValues& assigned, TColumnVXValue flag, T& stored, const T& value,
                        const T& def) {
    if (!assigned.Contains(flag) && value == def) return;
    stored = value;
    assigned += flag;
}

// Written to streams only when set and different from the current default.
template <typename T>
bool StoredValue(TColumnVXValues assigned, TColumnVXValue flag, const T& stored, const T& def) {
    return assigned.Contains(flag) && stored != def;
}

}  // namespace vx::grid_detail
