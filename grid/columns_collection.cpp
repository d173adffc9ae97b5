/*
 * Keeps a grid's columns as an owned collection and turns changes to them into grid layout work.
 * Changes to items arrive in Update, which resizes, repaints or lays out the grid, while Notify
 * tells the grid to drop its references to a column that leaves. Replacing the whole set goes
 * through Assign, and loading reads into a separate collection first and then ends in that same
 * Assign. Bulk changes run between the grid's BeginLayout and either EndLayout or CancelLayout, so
 * each path, including the failing ones, must close the lock it opened.
 */
#include "grid/columns_collection.h"

#include <vector>

#include "grid/db_grid.h"
#include "platform/db/dataset.h"
#include "platform/db/fields.h"
#include "platform/rtl/finally.h"
#include "platform/rtl/sysutils.h"

namespace vx {

TDBGridColumnsVX::TDBGridColumnsVX(TCustomDBGridVX* grid, TCollectionItemClass columnClass)
    : TCollection(std::move(columnClass)), FGrid(grid) {}

TColumnVX* TDBGridColumnsVX::Add() { return static_cast<TColumnVX*>(TCollection::Add()); }

TColumnVX* TDBGridColumnsVX::GetColumn(int index) const { return static_cast<TColumnVX*>(GetItem(index)); }

void TDBGridColumnsVX::SetColumn(int index, TColumnVX* value) { GetColumn(index)->Assign(value); }

TPersistent* TDBGridColumnsVX::GetOwner() const { return FGrid; }

// The first item alone decides: an empty collection or a leading passthrough column counts as
// default. So csCustomized set without a dataset leaves the state at csDefault, because
// RebuildColumns then only clears.
TDBGridColumnsState TDBGridColumnsVX::GetState() const {
    if (GetCount() == 0 || dynamic_cast<TPassthroughColumn*>(GetItem(0))) return csDefault;
    return csCustomized;
}

void TDBGridColumnsVX::SetState(TDBGridColumnsState value) {
    if (value == GetState()) return;
    if (value == csCustomized) RebuildColumns();
    else Clear();
}

void TDBGridColumnsVX::RebuildColumns() {
    TDataSource* source = FGrid ? FGrid->GetDataSource() : nullptr;
    TDataSet* dataSet = source ? source->GetDataSet() : nullptr;
    if (!dataSet) {
        Clear();
        return;
    }
    FGrid->BeginLayout();
    try {
        Clear();
        for (TField* field : dataSet->GetFields()) Add()->SetFieldName(field->GetFieldName());
    } catch (...) {
        // An error from closing the lock is swallowed so that the one that stopped the rebuild
        // reaches the caller.
        try {
            FGrid->EndLayout();
        } catch (...) {
        }
        throw;
    }
    FGrid->EndLayout();
}

void TDBGridColumnsVX::RestoreDefaults() {
    BeginUpdate();
    TFinally endUpdate([this] { EndUpdate(); });
    for (TCollectionItem* item : *this) static_cast<TColumnVX*>(item)->RestoreDefaults();
}

bool TDBGridColumnsVX::ExistFooterValueType(TFooterValueType valueType) const {
    for (TCollectionItem* item : *this)
        if (static_cast<TColumnVX*>(item)->GetFooter()->GetValueType() == valueType) return true;
    return false;
}

// A null item means the whole collection changed and forces a full layout; otherwise only that
// column is handled.
void TDBGridColumnsVX::Update(TCollectionItem* item) {
    if (!FGrid) return;
    const TComponentState state = FGrid->GetComponentState();
    if (state.Contains(csLoading) || state.Contains(csDestroying)) return;
    if (!item) {
        FGrid->LayoutChanged();
    } else {
        auto* column = static_cast<TColumnVX*>(item);
        const int raw = FGrid->DataToRawColumn(column->GetIndex());
        FGrid->InvalidateCol(raw);
        // A column beyond the grid's present column count has no drawn width, so its own width
        // stands in and no resize follows.
        const int current = raw < FGrid->GetColCount() ? FGrid->GetColWidths(raw) : column->GetWidth();
        if (!FGrid->ReadAutoFitColWidths() || state.Contains(csDesigning)) {
            if (current != column->GetWidth()) {
                if (raw < FGrid->GetColCount()) {
                    const int width = column->GetVisible()
                                          ? column->GetWidth()
                                          : (FGrid->GetOptions().Contains(dgColLines) ? -1 : 0);
                    // The qualified call goes straight to the base grid, past any override of
                    // SetColWidths.
                    FGrid->TCustomGrid::SetColWidths(raw, width);
                }
            } else if (FGrid->ReadUseMultiTitle()) {
                FGrid->LayoutChanged();
            }
        } else {
            const int old = column->GetAutoFitBase();
            // The base scales with the requested change, and the right neighbour absorbs the
            // difference, stopping at 0. With base 100, drawn width 50 and new width 60, the base
            // becomes 120, and a neighbour at 80 drops to 60.
            column->SetAutoFitBase(MulDiv(old, column->GetWidth(), current));
            const int next = column->GetIndex() + 1;
            if (raw != FGrid->GetColCount() - 1 && next < GetCount()) {
                TColumnVX* right = GetColumn(next);
                right->SetAutoFitBase(std::max(right->GetAutoFitBase() + old - column->GetAutoFitBase(), 0));
            }
            FGrid->LayoutChanged();
        }
    }
    const int selected = FGrid->GetSelectedIndex();
    // A hidden column can't stay selected, so the first visible one takes over; if none is visible
    // the selection stays.
    if (selected >= 0 && selected < GetCount() && !GetColumn(selected)->GetVisible()) {
        for (int i = 0; i < GetCount(); ++i)
            if (GetColumn(i)->GetVisible()) {
                FGrid->SetSelectedIndex(i);
                break;
            }
    }
}

// ---------------------------------------------------------------- streams and files

void TDBGridColumnsVX::Assign(const TPersistent* source) {
    // The swap below is only for the collection the grid is using now; detached sets,
    // self-assignment and other sources take the inherited path.
    if (!FGrid || FGrid->GetColumns() != this || source == this || !dynamic_cast<const TCollection*>(source)) {
        TCollection::Assign(source);
        return;
    }
    // The old columns wait aside, whole, until the grid has laid out the
    // new ones.
    TDBGridColumnsVX previous(FGrid, GetItemClass());
    // This temporary set shares the grid, so its updates are held back to keep moved columns from
    // triggering layout through it.
    previous.BeginUpdate();
    const auto moveAll = [](TCollection& from, TCollection& to) {
        // Moving an item changes the collection being walked, hence the copy of the pointers.
        const std::vector<TCollectionItem*> items(from.begin(), from.end());
        for (TCollectionItem* item : items) item->SetCollection(&to);
    };
    const auto restore = [&] {
        // The first error is the one to report.
        FGrid->BeginLayout();
        try {
            // Drops whatever new columns were already made before the old ones move back.
            Clear();
            moveAll(previous, *this);
        } catch (...) {
        }
        try {
            FGrid->EndLayout();
        } catch (...) {
        }
    };
    FGrid->BeginLayout();
    try {
        moveAll(*this, previous);
        TCollection::Assign(source);
    } catch (...) {
        // The half-filled set must not be laid out, so the lock is cancelled; restore then opens
        // its own.
        FGrid->CancelLayout();
        restore();
        throw;
    }
    try {
        FGrid->EndLayout();
    } catch (...) {
        restore();
        throw;
    }
}

void TDBGridColumnsVX::Notify(TCollectionItem* item, TCollectionNotification action) {
    TCollection::Notify(item, action);
    // Temporary collections also hold this grid, and the comparison keeps their items from making
    // it forget anything.
    if (action != cnAdded && FGrid && FGrid->GetColumns() == this)
        FGrid->ForgetColumn(static_cast<TColumnVX*>(item));
}

void TDBGridColumnsVX::SaveToStream(TStream& stream) {
    TColumnsWrapper wrapper(nullptr);
    wrapper.SetColumns(this);
    stream.WriteComponent(&wrapper);
}

void TDBGridColumnsVX::SaveToFile(const std::string& fileName) {
    // The file stream writes a temporary file and renames it over fileName
    // when closed, so a failed save leaves the old file as it was.
    TFileStream file(fileName, fmCreate);
    SaveToStream(file);
    // Reached only if SaveToStream didn't throw.
    file.Commit();
}

void TDBGridColumnsVX::LoadFromStream(TStream& stream) {
    // Reading into a separate set leaves the present columns untouched if the stream fails
    // partway.
    std::unique_ptr<TDBGridColumnsVX> loaded(FGrid ? FGrid->CreateColumns()
                                                   : new TDBGridColumnsVX(nullptr, GetItemClass()));
    TColumnsWrapper wrapper(nullptr);
    wrapper.SetColumns(loaded.get());
    if (FGrid) {
        // The columns read belong to the grid (they take its defaults), so
        // each would lay it out as it is made; the lock keeps the grid as
        // it is until the whole set replaces its columns.
        FGrid->BeginLayout();
        try {
            stream.ReadComponent(&wrapper);
        } catch (...) {
            FGrid->CancelLayout();
            throw;
        }
        FGrid->CancelLayout();
    } else {
        stream.ReadComponent(&wrapper);
    }
    Assign(loaded.get());
}

void TDBGridColumnsVX::LoadFromFile(const std::string& fileName) {
    TFileStream file(fileName, fmOpenRead);
    LoadFromStream(file);
}

VX_PUBLISHED(TDBGridColumnsVX, TCollection) {}

VX_PUBLISHED(TColumnsWrapper, TComponent) {
    // SaveToStream and LoadFromStream depend on this published property to carry the columns
    // through the wrapper component.
    Property("Columns", &TColumnsWrapper::GetColumns, &TColumnsWrapper::SetColumns);
}

}  // namespace vx
