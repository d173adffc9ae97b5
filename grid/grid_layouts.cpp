// Saving and restoring the user's column layout: order, widths, sort
// markers and visibility, one entry per column, in an INI file or in the
// per-user settings store.

#include <string>
#include <vector>

#include "grid/db_grid.h"
#include "platform/controls/forms.h"
#include "platform/inifiles/inifiles.h"
#include "platform/rtl/sysutils.h"

namespace vx {

namespace {

// The words of an entry's value are the runs between spaces and commas.
constexpr std::string_view LayoutSeparators = " ,";

std::string LayoutEntryName(const TCustomDBGridVX& grid, const TColumnVX* column) {
    return Format("%s.%s", {grid.GetName(), column->GetFieldName()});
}

// One row of the restore's table: a column and the position it asks for.
struct TLayoutTarget {
    TColumnVX* Column;
    int Index;
};

// Word k (from 1) of text as a whole decimal number, else def.
int LayoutWord(const std::string& text, int k, int def) {
    return StrToIntDef(ExtractWord(k, text, LayoutSeparators), def);
}

// Applies one column's entry; returns the position the entry asks for.
// Values the column cannot take keep its setting: a negative width or one
// beyond what a cell can hold, a sort marker other than 0, 1 or 2, a
// visibility other than 0 or 1.
int ApplyLayoutEntry(TColumnVX* column, const std::string& text, TColumnVxRestoreParams params) {
    const int index = LayoutWord(text, 1, column->GetIndex());
    if (params.Contains(crpColWidthsVx)) {
        const int width = LayoutWord(text, 2, column->GetWidth());
        if (width >= 0 && width <= MaxGridCellExtent) column->SetWidth(width);
    }
    if (params.Contains(crpSortMarkerVx)) {
        TColumnTitleVX* title = column->GetTitle();
        const int marker = LayoutWord(text, 3, title->GetSortMarker());
        if (marker >= smNoneVx && marker <= smUpVx) title->SetSortMarker(static_cast<TSortMarkerVX>(marker));
    }
    if (params.Contains(crpColVisibleVx)) {
        const int visible = LayoutWord(text, 4, column->GetVisible() ? 1 : 0);
        if (visible == 0 || visible == 1) column->SetVisible(visible == 1);
    }
    return index;
}

// Moves to each position the first column of the table that asks for it;
// a position nobody asks for moves nothing, and later claims of a
// position, negative ones and ones past the end are not moved.
void ApplyLayoutOrder(const std::vector<TLayoutTarget>& table) {
    const int count = static_cast<int>(table.size());
    for (int position = 0; position < count; ++position)
        for (const TLayoutTarget& row : table)
            if (row.Index == position) {
                if (row.Column->GetIndex() != position) row.Column->SetIndex(position);
                break;
            }
}

}  // namespace

std::string TCustomDBGridVX::LayoutSectionName() const {
    if (const TCustomForm* form = GetParentForm(this)) return form->ClassName() + GetName();
    if (const TWinControl* parent = GetParent()) return parent->GetName() + GetName();
    return GetName();
}

void TCustomDBGridVX::SaveColumnsLayoutIni(const std::string& iniFileName, const std::string& section,
                                           bool deleteSection) {
    TIniFile ini(iniFileName);
    SaveColumnsLayoutProducer(&ini, section, deleteSection);
}

void TCustomDBGridVX::RestoreColumnsLayoutIni(const std::string& iniFileName, const std::string& section,
                                              TColumnVxRestoreParams restoreParams) {
    TIniFile ini(iniFileName);
    RestoreColumnsLayoutProducer(&ini, section, restoreParams);
}

void TCustomDBGridVX::SaveColumnsLayout(TCustomIniFile* storage) {
    SaveColumnsLayoutProducer(storage, LayoutSectionName(), true);
}

void TCustomDBGridVX::RestoreColumnsLayout(TCustomIniFile* storage, TColumnVxRestoreParams restoreParams) {
    RestoreColumnsLayoutProducer(storage, LayoutSectionName(), restoreParams);
}

void TCustomDBGridVX::SaveColumnsLayoutProducer(TCustomIniFile* storage, const std::string& section,
                                                bool deleteSection) {
    // The settings store always starts the section afresh.
    const bool registry = dynamic_cast<TRegIniFile*>(storage) != nullptr;
    if (!registry && dynamic_cast<TIniFile*>(storage) == nullptr) return;
    // All entries are built first and written in one change, so that a
    // failing save leaves the old section whole.
    TIniValues entries;
    for (TCollectionItem* item : *FColumns) {
        const auto* column = static_cast<TColumnVX*>(item);
        std::string name = LayoutEntryName(*this, column);
        if (!TCustomIniFile::CanHoldName(name)) continue;
        entries.emplace_back(std::move(name),
                             Format("%d,%d,%d,%d", {column->GetIndex(), column->GetWidth(),
                                                    static_cast<int>(column->GetTitle()->GetSortMarker()),
                                                    column->GetVisible() ? 1 : 0}));
    }
    storage->WriteSectionValues(section, entries, registry || deleteSection);
}

void TCustomDBGridVX::RestoreColumnsLayoutProducer(TCustomIniFile* storage, const std::string& section,
                                                   TColumnVxRestoreParams restoreParams) {
    BeginUpdate();
    const bool autoFit = FAutoFitColWidths;
    // Also when reading or applying fails: the batch ends and the auto-fit
    // comes back on, fitting the widths restored so far.
    const auto finish = [&] {
        EndUpdate();
        if (autoFit) WriteAutoFitColWidths(true);
        else LayoutChanged();
    };
    try {
        if (autoFit) WriteAutoFitColWidths(false);
        std::vector<TLayoutTarget> table;
        for (TCollectionItem* item : *FColumns) {
            auto* column = static_cast<TColumnVX*>(item);
            table.push_back({column, column->GetIndex()});
        }
        if (storage)
            for (TLayoutTarget& row : table) {
                const std::string name = LayoutEntryName(*this, row.Column);
                if (!TCustomIniFile::CanHoldName(name)) continue;
                const std::string text = storage->ReadString(section, name, "");
                if (!text.empty()) row.Index = ApplyLayoutEntry(row.Column, text, restoreParams);
            }
        if (restoreParams.Contains(crpColIndexVx)) ApplyLayoutOrder(table);
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

}  // namespace vx
