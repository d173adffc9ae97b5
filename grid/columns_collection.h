#pragma once

// The grid's column collection: receives every change report of its
// columns and turns it into work on the grid (repainting or resizing one
// column, or a full relayout), knows whether the columns were defined by
// the application (customized) or made up by the grid (default), and saves
// itself to and loads itself from streams and files.

#include <string>

#include "grid/columns.h"
#include "platform/classes/collection.h"
#include "platform/classes/component.h"
#include "platform/classes/streams.h"

namespace vx {

class TCustomDBGridVX;

enum TDBGridColumnsState : std::uint8_t { csDefault, csCustomized };

class TDBGridColumnsVX : public TCollection {
public:
    TDBGridColumnsVX(TCustomDBGridVX* grid, TCollectionItemClass columnClass);

    TColumnVX* Add();
    TColumnVX* GetColumn(int index) const;
    void SetColumn(int index, TColumnVX* value);
    TColumnVX* operator[](int index) const { return GetColumn(index); }
    TCustomDBGridVX* GetGrid() const { return FGrid; }

    TDBGridColumnsState GetState() const;
    void SetState(TDBGridColumnsState value);
    // Replaces the columns by one column per field of the grid's dataset.
    void RebuildColumns();
    void RestoreDefaults();
    // True when some column's footer shows that kind of value.
    bool ExistFooterValueType(TFooterValueType valueType) const;

    void SaveToStream(TStream& stream);
    // Writes through a temporary file, so a failed save keeps the old file.
    void SaveToFile(const std::string& fileName);
    // Leaves the collection unchanged when reading fails.
    void LoadFromStream(TStream& stream);
    void LoadFromFile(const std::string& fileName);

    // On a grid's collection: replaces the columns under one layout bracket,
    // so the grid lays out once, with the whole new set. When that layout
    // fails, the old columns (the same objects) come back and the error
    // reaches the caller.
    void Assign(const TPersistent* source) override;

    TPersistent* GetOwner() const override;

protected:
    void Update(TCollectionItem* item) override;
    // A column leaving the grid's collection leaves the grid's lists too.
    void Notify(TCollectionItem* item, TCollectionNotification action) override;

private:
    TCustomDBGridVX* FGrid;
};

// Carries a column collection through component streams.
class TColumnsWrapper : public TComponent {
public:
    explicit TColumnsWrapper(TComponent* owner) : TComponent(owner) {}
    TDBGridColumnsVX* GetColumns() const { return FColumns; }
    void SetColumns(TDBGridColumnsVX* value) { FColumns = value; }

private:
    TDBGridColumnsVX* FColumns = nullptr;
};

}  // namespace vx
