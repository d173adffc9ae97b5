#pragma once

// The grid's in-place editor and its drop-downs.
//
// TDBGridInplaceEdit is the edit box the grid places over the current cell.
// By the cell's edit style it shows an ellipsis button (the grid's
// OnEditButtonClick) or a drop-down button that opens one of three popups
// under the cell: a pick list (TPopupListbox), the records of a lookup
// field's lookup dataset (TPopupDataList) or a month calendar for dates
// (TPopupMonthCalendar). Typing in a pick list or lookup cell completes the
// text from the list; word-wrapped columns of multi-line grids edit several
// lines. A value chosen in a popup goes straight into the field; typed text
// goes to the grid's EditText, which the grid writes into the field when the
// record is posted or left.
//
// Closing a popup without accepting it (Esc, a click outside, the focus
// leaving) gives the editor back the text it had when the popup opened, so
// nothing typed before is lost.

#include <cstdint>
#include <memory>
#include <string>

#include "grid/grid_types.h"
#include "platform/dbctrls/dblookup.h"
#include "platform/grids/inplace_edit.h"
#include "platform/stdctrls/listbox.h"
#include "platform/stdctrls/monthcal.h"

namespace vx {

class TCustomDBGridVX;
class TDataSource;
class TDBGridInplaceEdit;

// The drop-down pick list: a list box floating above everything, with an
// incremental search over the characters typed within two seconds of each
// other (at most 32).
class TPopupListbox : public TCustomListBox {
public:
    explicit TPopupListbox(TComponent* owner);
    static constexpr std::size_t MaxSearchLength = 32;
    static constexpr std::uint64_t SearchTimeout = 2000;  // ms
    // The characters the search holds (UTF-8).
    std::string GetSearchText() const;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void KeyPress(char32_t& key) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    std::u32string FSearchText;
    std::uint64_t FSearchTime = 0;
};

// The drop-down date calendar. A release on a day, the today link, the
// month name or the empty day area accepts; on the weekday header, the
// title's buttons, the year or the title's background it stays open;
// outside it cancels.
class TPopupMonthCalendar : public TMonthCalendar {
public:
    explicit TPopupMonthCalendar(TComponent* owner);

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
};

class TDBGridInplaceEdit : public TInplaceEdit {
public:
    explicit TDBGridInplaceEdit(TComponent* owner);
    ~TDBGridInplaceEdit() override;

    TEditStyle GetEditStyle() const { return FEditStyle; }
    void SetEditStyle(TEditStyle value);
    bool GetMultiLine() const { return FMultiLine; }
    void SetMultiLine(bool value);
    int GetButtonWidth() const { return FButtonWidth; }
    bool GetListVisible() const { return FListVisible; }
    bool GetPressed() const { return FPressed; }
    bool GetTracking() const { return FTracking; }
    // The popup of the current style (nullptr for esSimple and esEllipsis).
    TWinControl* GetActiveList() const { return FActiveList; }
    TPopupListbox* GetPickListBox() const { return FPickListBox; }
    TPopupDataList* GetDataList() const { return FDataList; }
    TPopupMonthCalendar* GetCalendarPopup() const { return FCalendarPopup; }
    TDataSource* GetLookupSource() const { return FLookupSource; }
    // The button's rectangle in client coordinates.
    TRect ButtonRect() const;

    // Fills, sizes and shows the popup of the current style under (or
    // above) the cell.
    void DropDown();
    // Hides the popup; with accept the chosen value goes into the field,
    // without it the editor gets back the text it had before the popup
    // opened.
    void CloseUp(bool accept);
    // The first entry of list that begins with s, ignoring letter case;
    // -1 when none does.
    static int LocatePrefix(const TStrings& list, const std::string& s);

    void UpdateContents() override;

protected:
    TCustomDBGridVX* Grid() const;
    TColumnVX* CurrentColumn() const;

    void WndProc(TMessage& message) override;
    void CreateParams(TCreateParams& params) override;
    void PaintWindow(HDC dc) override;
    void BoundsChanged() override;
    void KeyDown(int& key, TShiftState shift) override;
    void KeyPress(char32_t& key) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Change() override;

    void TrackButton(int x, int y);
    void StopTracking();
    void DoDropDownKeys(int& key, TShiftState shift);

    void CMCancelMode(TMessage& message);
    void WMCancelMode(TMessage& message);
    void WMKillFocus(TMessage& message);
    void WMLButtonDblClk(TMessage& message);
    void WMPaint(TMessage& message);
    void WMSetCursor(TMessage& message);

    VX_MESSAGE_MAP(TInplaceEdit)
        VX_MESSAGE(CM_CANCELMODE, CMCancelMode)
        VX_MESSAGE(WM_CANCELMODE, WMCancelMode)
        VX_MESSAGE(WM_KILLFOCUS, WMKillFocus)
        VX_MESSAGE(WM_LBUTTONDBLCLK, WMLButtonDblClk)
        VX_MESSAGE(WM_PAINT, WMPaint)
        VX_MESSAGE(WM_SETCURSOR, WMSetCursor)
    VX_END_MESSAGE_MAP

private:
    friend class TPopupListbox;
    friend class TPopupMonthCalendar;

    void ListMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void DataListMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void DataListMouseMove(TObject* sender, TShiftState shift, int x, int y);
    // The completed text with the part after the typed prefix selected.
    void ShowCompletion(const std::string& text, int prefixLength);
    // The field's date for the calendar: the text's, else the field's, else
    // today.
    TDateTime CalendarDate() const;
    void FillPickList(TColumnVX* column);
    void SizeDataList(TColumnVX* column);
    void PlaceActiveList();
    // Shows the text of the list's selection in the editor.
    void ShowListText(const std::string& text);

    int FButtonWidth = 0;
    TPopupDataList* FDataList = nullptr;         // owned (component)
    TPopupListbox* FPickListBox = nullptr;       // owned (component)
    TPopupMonthCalendar* FCalendarPopup = nullptr;  // owned (component)
    TWinControl* FActiveList = nullptr;
    TDataSource* FLookupSource = nullptr;        // owned (component)
    TEditStyle FEditStyle = esSimple;
    bool FListVisible = false;
    bool FTracking = false;
    bool FPressed = false;
    bool FMultiLine = false;
    bool FShowingListText = false;
    // The editor's text and EditText when the popup opened.
    std::string FTextBeforeDropDown;
    std::string FEditTextBeforeDropDown;
};

}  // namespace vx
