#pragma once

// The lookup list: a list of the records of a lookup dataset (reached
// through ListSource), showing one or several of its fields as columns,
// with one record selected by its key.
//
//   KeyFieldName   the field whose value identifies a record (KeyValue)
//   ListFieldName  the fields shown, ';'-separated, each as a column as wide
//                  as its DisplayWidth in digits (the last one fills the rest)
//   ListFieldIndex which of the shown fields gives the selected item's text
//   KeyValue       the selected record's key; setting it selects the record
//                  with that key (none when no record has it)
//   RowCount       how many records are visible; sets the height
//   DataSource, DataField
//                  optional: the field (of another dataset) the key is
//                  kept in. Its value selects the list's record as the
//                  record moves; choosing a record in the list writes its
//                  key into the field (putting its dataset into edit state).
//
// The list reads the lookup dataset through a data link of its own whose
// buffer holds the visible records only, and moves through the dataset
// (MoveBy, Locate, First, Last), so a lookup table of any size costs only
// what the visible rows cost. The selection follows the keyboard (Up, Down,
// PageUp, PageDown, Home, End, Ctrl+Home, Ctrl+End) and the mouse (a press
// and drag with the left button); moving the selection moves the dataset's
// current record to it.
// Typing selects the first record whose list field begins with the
// characters typed since the selection last moved otherwise (Backspace
// takes one back, Esc forgets them).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/control.h"
#include "platform/db/datasource.h"
#include "platform/db/fields.h"
#include "platform/rtl/variant.h"

namespace vx {

class TDBLookupControl;

// The link to the dataset whose field holds the key (DataSource).
class TLookupDataLink : public TDataLink {
public:
    explicit TLookupDataLink(TDBLookupControl* control) : FControl(control) {}

protected:
    void ActiveChanged() override;
    void LayoutChanged() override;
    void RecordChanged(TField* field) override;

private:
    TDBLookupControl* FControl;
};

// The lookup list's data link over ListSource.
class TLookupListLink : public TDataLink {
public:
    explicit TLookupListLink(TDBLookupControl* control) : FControl(control) {}

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void DataSetScrolled(int distance) override;
    void LayoutChanged() override;
    void RecordChanged(TField* field) override;

private:
    TDBLookupControl* FControl;
};

// What the lookup controls share: the list source, its fields and the key.
class TDBLookupControl : public TCustomControl {
public:
    explicit TDBLookupControl(TComponent* owner);
    ~TDBLookupControl() override;

    // Not owned; cleared when the data source goes.
    TDataSource* GetListSource() const;
    void SetListSource(TDataSource* value);
    const std::string& GetKeyFieldName() const { return FKeyFieldName; }
    void SetKeyFieldName(const std::string& value);
    const std::string& GetListFieldName() const { return FListFieldName; }
    void SetListFieldName(const std::string& value);
    int GetListFieldIndex() const { return FListFieldIndex; }
    void SetListFieldIndex(int value);
    // Not owned; cleared when the data source goes. The data source may
    // not show the list's own dataset (EDatabaseError).
    TDataSource* GetDataSource() const { return FDataLink->GetDataSource(); }
    void SetDataSource(TDataSource* value);
    const std::string& GetDataFieldName() const { return FDataFieldName; }
    void SetDataFieldName(const std::string& value);
    // The field the key is kept in (nullptr without one).
    TField* GetDataField() const { return FDataField; }

    // The selected record's key (Null when nothing is selected).
    TVariant GetKeyValue() const { return FKeyValue; }
    virtual void SetKeyValue(const TVariant& value);

    // True while the list source's dataset is open and the key and list
    // fields exist in it.
    bool GetListActive() const { return FListActive; }
    TField* GetKeyField() const { return FKeyField; }
    // The shown fields, in ListFieldName order.
    const std::vector<TField*>& GetListFields() const { return FListFields; }
    // The field whose text is the selected item's (ListFieldIndex's, or the
    // first when the index is outside the list).
    TField* GetListField() const { return FListField; }
    TDataSet* GetListDataSet() const { return FListLink->GetDataSet(); }

    void Notification(TComponent* component, TOperation operation) override;

protected:
    friend class TLookupListLink;
    friend class TLookupDataLink;

    // Notices from the list link.
    virtual void ListLinkActiveChanged();
    virtual void ListLinkDataChanged() {}
    virtual void ListLinkScrolled(int /*distance*/) { ListLinkDataChanged(); }
    // The key changed (set or chosen).
    virtual void KeyValueChanged() {}
    // Resolves the field names against the list dataset (EDatabaseError for
    // a name the dataset does not have).
    void UpdateListFields();
    // Moves the list dataset to the record with the current key; false
    // when no record has it.
    bool LocateKey();
    // Makes the list dataset's current record the selected one.
    void SelectCurrent();
    // The key of the record the list link's ActiveRecord reads now.
    TVariant CurrentKey() const;
    // The data field's record changed (or the link's state): follow it.
    void DataLinkChanged();
    void CheckNotCircular(TDataSource* data, TDataSource* list) const;

    std::unique_ptr<TLookupListLink> FListLink;
    std::unique_ptr<TLookupDataLink> FDataLink;
    TDataSource* FListSource = nullptr;
    TDataSource* FDataSource = nullptr;
    std::string FDataFieldName;
    TField* FDataField = nullptr;
    std::string FKeyFieldName;
    std::string FListFieldName;
    int FListFieldIndex = 0;
    TVariant FKeyValue;
    TField* FKeyField = nullptr;
    TField* FListField = nullptr;
    std::vector<TField*> FListFields;
    bool FListActive = false;
    bool FHasFocusLook = false;
};

// The lookup list box.
class TDBLookupListBox : public TDBLookupControl {
public:
    explicit TDBLookupListBox(TComponent* owner);
    ~TDBLookupListBox() override;

    // Visible rows; the height becomes RowCount × ItemHeight plus the border.
    int GetRowCount() const { return FRowCount; }
    virtual void SetRowCount(int value);
    // The text of the ListField of the selected record ("" when none).
    const std::string& GetSelectedItem() const { return FSelectedItem; }
    int GetItemHeight() const { return FItemHeight; }
    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle value);

    // The visible records (at most RowCount).
    int GetRecordCount() const;
    // The row (0 .. RowCount - 1) of the selected record; -1 when it is not
    // visible.
    int GetSelectedRow() const { return FSelectedRow; }
    // The width in pixels of column index (the last one fills the rest).
    int GetColumnWidth(int index) const;
    // The row at a client point, clamped to the visible rows; -1 when the
    // list shows no records.
    int RowAtPos(int y) const;
    // Selects the record shown in row (moves the dataset there).
    void SelectRow(int row);
    // Moves the selection by delta records (as the arrow keys do).
    void MoveSelection(int delta);
    // The text of the record shown in row, column.
    std::string CellText(int row, int column) const;

    void SetBounds(int left, int top, int width, int height) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void Paint() override;
    void KeyDown(int& key, TShiftState shift) override;
    void KeyPress(char32_t& key) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

    void ListLinkActiveChanged() override;
    void ListLinkDataChanged() override;
    void KeyValueChanged() override;
    // Recomputes the selected row and text, the scroll bar, and repaints.
    void UpdateSelection();
    void UpdateScrollBar();
    void UpdateItemHeight();
    int BorderSize() const;

    void WMVScroll(TMessage& message);
    void WMMouseWheel(TMessage& message);
    void WMGetDlgCode(TMessage& message);
    void WMTimer(TMessage& message);
    void CMFontChanged(TMessage& message);
    VX_MESSAGE_MAP(TDBLookupControl)
        VX_MESSAGE(WM_VSCROLL, WMVScroll)
        VX_MESSAGE(WM_MOUSEWHEEL, WMMouseWheel)
        VX_MESSAGE(WM_GETDLGCODE, WMGetDlgCode)
        VX_MESSAGE(WM_TIMER, WMTimer)
        VX_MESSAGE(CM_FONTCHANGED, CMFontChanged)
    VX_END_MESSAGE_MAP

    int FRowCount = 7;
    int FItemHeight = 13;
    int FSelectedRow = -1;
    std::string FSelectedItem;
    TBorderStyle FBorderStyle = bsSingle;
    bool FTracking = false;
    int FTrackDelta = 0;   // rows per timer tick while dragging outside
    bool FFocusLook = false;
    // Characters typed for the incremental search.
    std::string FSearchText;
};

// The drop-down form of the lookup list: a border, a topmost tool window
// that saves the screen under it, made to float above its editor.
class TPopupDataList : public TDBLookupListBox {
public:
    explicit TPopupDataList(TComponent* owner);

protected:
    void CreateParams(TCreateParams& params) override;
    // Detaches the window from its parent's: it floats in screen coordinates.
    void CreateWnd() override;
};

}  // namespace vx
