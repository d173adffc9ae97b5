#pragma once

// The form designer's interfaces: the designer a design window works for,
// the list of objects it selects, its edit actions and edit states; the
// design window base; component and property editor bases; the
// registries; and a designer over one form (form_designer.h).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/classes/persistent.h"
#include "platform/rtl/sets.h"

namespace vx {

class TCustomForm;

// The objects a designer selects: components, collections, collection
// items, in the order given. Not owned.
class TDesignerSelectionList {
public:
    TDesignerSelectionList() = default;
    TDesignerSelectionList(std::initializer_list<TPersistent*> items) : FItems(items) {}
    int Add(TPersistent* item) {
        FItems.push_back(item);
        return int(FItems.size()) - 1;
    }
    int GetCount() const { return int(FItems.size()); }
    TPersistent* GetItem(int index) const { return FItems.at(std::size_t(index)); }
    TPersistent* operator[](int index) const { return GetItem(index); }
    int IndexOf(const TPersistent* item) const;
    void Remove(const TPersistent* item);
    void Clear() { FItems.clear(); }
    bool operator==(const TDesignerSelectionList& other) const { return FItems == other.FItems; }
    const std::vector<TPersistent*>& Items() const { return FItems; }

private:
    std::vector<TPersistent*> FItems;
};

enum TEditAction : std::uint8_t {
    eaUndo, eaRedo, eaCut, eaCopy, eaPaste, eaDelete, eaSelectAll, eaPrint, eaBringToFront, eaSendToBack,
    eaAlignToGrid
};
enum TEditStateItem : std::uint8_t {
    esCanUndo, esCanRedo, esCanCut, esCanCopy, esCanPaste, esCanDelete, esCanZOrder, esCanAlignGrid,
    esCanEditOle, esCanTabOrder, esCanCreationOrder
};
using TEditState = TSet<TEditStateItem>;

// The designer of one form, as design windows and editors see it.
class IDesigner {
public:
    virtual ~IDesigner() = default;
    // The form (or its components) changed: the design windows hear
    // FormModified and the inspector shows the new values.
    virtual void Modified() = 0;
    // A component name not used on the form: baseName followed by the
    // first free number from 1 ("ColumnVX1").
    virtual std::string UniqueName(const std::string& baseName) = 0;
    // The form being designed.
    virtual TCustomForm* GetForm() const = 0;
    // What the property inspector edits.
    virtual void SetSelection(const TDesignerSelectionList& list) = 0;
    virtual void GetSelections(TDesignerSelectionList& list) const = 0;
};

}  // namespace vx
