#pragma once

// The list view in report style: rows of items under a header of columns,
// the item's Caption in the first column and its SubItems in the next
// ones. One or (with MultiSelect) several items are selected by mouse and
// keyboard; every change of an item's selected or focused state raises
// OnChange with ctState.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/collection.h"
#include "platform/classes/typinfo.h"
#include "platform/controls/control.h"
#include "platform/rtl/strings.h"

namespace vx {

class TListView;
class TListItems;

enum TViewStyle : std::uint8_t { vsIcon, vsSmallIcon, vsList, vsReport };
VX_ENUM(TViewStyle, vsIcon, vsSmallIcon, vsList, vsReport)
enum TItemChange : std::uint8_t { ctText, ctImage, ctState };
enum TItemState : std::uint8_t { isNone, isCut, isDropHilited, isFocused, isSelected, isActivating };
using TItemStates = TSet<TItemState>;
// Scoped: the grid's scroll directions share the names sdLeft and sdRight.
enum class TSearchDirection : std::uint8_t { sdLeft, sdRight, sdAbove, sdBelow, sdAll };

class TListItem : public TPersistent {
public:
    TListItem(TListItems* owner);
    ~TListItem() override;

    TPersistent* GetOwner() const override;
    TListItems* GetItems() const { return FOwner; }
    TListView* GetListView() const;
    int GetIndex() const;

    const std::string& GetCaption() const { return FCaption; }
    void SetCaption(const std::string& value);
    // The texts of the second and later columns.
    TStrings* GetSubItems() const { return FSubItems.get(); }
    // Free for the application (not owned).
    void* GetData() const { return FData; }
    void SetData(void* value) { FData = value; }
    int GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);

    bool GetSelected() const { return FSelected; }
    void SetSelected(bool value);
    bool GetFocused() const { return FFocused; }
    void SetFocused(bool value);
    // Scrolls the list so that the item is visible.
    void MakeVisible();
    // The item's row in client coordinates.
    TRect DisplayRect() const;

    void Assign(const TPersistent* source) override;

private:
    friend class TListItems;
    friend class TListView;
    TListItems* FOwner;
    std::string FCaption;
    std::unique_ptr<TStringList> FSubItems;
    void* FData = nullptr;
    int FImageIndex = -1;
    bool FSelected = false;
    bool FFocused = false;
};

// The items of a list view (owned by it).
class TListItems : public TPersistent {
public:
    explicit TListItems(TListView* owner);
    ~TListItems() override;

    TPersistent* GetOwner() const override;
    TListView* GetListView() const { return FOwner; }
    TListItem* Add();
    TListItem* Insert(int index);
    void Delete(int index);
    void Clear();
    int GetCount() const { return int(FItems.size()); }
    TListItem* GetItem(int index) const { return FItems.at(std::size_t(index)).get(); }
    TListItem* operator[](int index) const { return GetItem(index); }
    // -1 when item is not one of these.
    int IndexOf(const TListItem* item) const;
    // Repaints and updates the scroll bar once, at the outermost EndUpdate.
    void BeginUpdate();
    void EndUpdate();
    int GetUpdateCount() const { return FUpdateCount; }

private:
    TListView* FOwner;
    std::vector<std::unique_ptr<TListItem>> FItems;
    int FUpdateCount = 0;
};

class TListColumn : public TCollectionItem {
public:
    explicit TListColumn(TCollection* collection);
    ~TListColumn() override;

    const std::string& GetCaption() const { return FCaption; }
    void SetCaption(const std::string& value);
    int GetWidth() const { return FWidth; }
    void SetWidth(int value);
    std::string GetDisplayName() const override;

private:
    std::string FCaption;
    int FWidth = 50;
};

class TListColumns : public TCollection {
public:
    explicit TListColumns(TListView* owner);
    TListColumn* Add() { return static_cast<TListColumn*>(TCollection::Add()); }
    TListColumn* GetItem(int index) const { return static_cast<TListColumn*>(TCollection::GetItem(index)); }
    TListView* GetListView() const { return FOwner; }

protected:
    void Update(TCollectionItem* item) override;

private:
    TListView* FOwner;
};

using TLVChangeEvent = TEvent<void(TObject* sender, TListItem* item, TItemChange change)>;
using TLVSelectItemEvent = TEvent<void(TObject* sender, TListItem* item, bool selected)>;

class TListView : public TCustomControl {
public:
    explicit TListView(TComponent* owner);
    ~TListView() override;

    TListItems* GetItems() const { return FItems.get(); }
    TListColumns* GetColumns() const { return FColumns.get(); }

    TViewStyle GetViewStyle() const { return FViewStyle; }
    void SetViewStyle(TViewStyle value);
    bool GetShowColumnHeaders() const { return FShowColumnHeaders; }
    void SetShowColumnHeaders(bool value);
    // Item captions cannot be edited in place (the list view edits none).
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value) { FReadOnly = value; }
    bool GetMultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool value);
    // The selection covers the whole row, not only the caption.
    bool GetRowSelect() const { return FRowSelect; }
    void SetRowSelect(bool value);
    // On: the selection is not drawn while the list has no focus.
    bool GetHideSelection() const { return FHideSelection; }
    void SetHideSelection(bool value);
    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle value);

    // The first selected item (nullptr: none). Setting it selects only that
    // item (nullptr clears the selection) and focuses it.
    TListItem* GetSelected() const;
    void SetSelected(TListItem* item);
    int GetSelCount() const;
    // The next item after start (nullptr: from the first) that has every
    // state in states; nullptr when none. Only sdAll is supported as the
    // direction (the others search as sdAll).
    TListItem* GetNextItem(TListItem* start, TSearchDirection direction, TItemStates states) const;
    TListItem* GetItemFocused() const;
    void SetItemFocused(TListItem* item);
    void SelectAll();
    void ClearSelection();

    // --- geometry
    int GetTopIndex() const { return FTopIndex; }
    void SetTopIndex(int value);
    int RowHeight() const;
    int HeaderHeight() const;
    int VisibleRowCount() const;
    // The item at a client point; nullptr when none.
    TListItem* GetItemAt(int x, int y) const;
    TRect ItemRect(int index) const;

    TLVChangeEvent OnChange;
    TLVSelectItemEvent OnSelectItem;

protected:
    friend class TListItem;
    friend class TListItems;
    friend class TListColumns;

    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void Paint() override;
    void KeyDown(int& key, TShiftState shift) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

    // An item's state or text changed: raises OnChange (and OnSelectItem
    // for a change of the selection).
    virtual void Change(TListItem* item, TItemChange change);
    // The items were added, deleted or cleared.
    void ItemsChanged();
    void ItemStateChanged(TListItem* item, TItemStates old);
    void InvalidateItem(const TListItem* item);
    void UpdateScrollBar();
    void MakeItemVisible(int index);
    // Selects the range anchor .. index (only that range) as Shift does.
    void SelectRange(int anchor, int index);
    void SelectOnly(TListItem* item);
    void FocusAndAnchor(int index);

    void WMVScroll(TMessage& message);
    void WMMouseWheel(TMessage& message);
    void WMGetDlgCode(TMessage& message);
    void WMSize(TMessage& message);
    void WMSetFocus(TMessage& message);
    void WMKillFocus(TMessage& message);
    void CMFontChanged(TMessage& message);
    VX_MESSAGE_MAP(TCustomControl)
        VX_MESSAGE(WM_VSCROLL, WMVScroll)
        VX_MESSAGE(WM_MOUSEWHEEL, WMMouseWheel)
        VX_MESSAGE(WM_GETDLGCODE, WMGetDlgCode)
        VX_MESSAGE(WM_SIZE, WMSize)
        VX_MESSAGE(WM_SETFOCUS, WMSetFocus)
        VX_MESSAGE(WM_KILLFOCUS, WMKillFocus)
        VX_MESSAGE(CM_FONTCHANGED, CMFontChanged)
    VX_END_MESSAGE_MAP

    // The text of column (0: the caption) of item.
    std::string CellText(const TListItem* item, int column) const;
    // The left edges of the shown columns and the right edge of the last.
    std::vector<int> ColumnEdges() const;

    std::unique_ptr<TListItems> FItems;
    std::unique_ptr<TListColumns> FColumns;
    TViewStyle FViewStyle = vsIcon;
    bool FShowColumnHeaders = true;
    bool FReadOnly = false;
    bool FMultiSelect = false;
    bool FRowSelect = false;
    bool FHideSelection = true;
    TBorderStyle FBorderStyle = bsSingle;
    int FTopIndex = 0;
    int FAnchor = -1;
    int FRowHeight = 17;
    bool FDestroying = false;
};

}  // namespace vx
