#pragma once

// The list box: a column of text items (each with an optional object), one
// of them selected, scrolled by a vertical bar when they do not all fit,
// operated by keyboard and mouse. It answers the LB_ messages below.
//
// The item area is inset two pixels on every side of the window, whatever
// the border: a 3D border (the default) takes those pixels, a plain border
// takes one and leaves one as an inner margin. So a list box of n items
// with IntegralHeight on is always ItemHeight × n + 4 pixels high.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/controls/control.h"
#include "platform/rtl/strings.h"

namespace vx {

// List box messages beyond those of platform/win/messages.h. The search
// messages take the index after which to start in WParam (-1, 0xFFFF or any
// index outside the list: from the first item; the search wraps round) and
// the prefix as a UTF-8 const char* in LParam; they answer the index found
// or LB_ERR. LB_SELECTSTRING (0x018C) also selects the item found (a
// failed search keeps the selection); the comparison ignores letter case.
enum : UINT {
    LB_ADDSTRING = 0x0180,
    LB_INSERTSTRING = 0x0181,
    LB_DELETESTRING = 0x0182,
    LB_RESETCONTENT = 0x0184,
    LB_SETCURSEL = 0x0186,
    LB_GETCURSEL = 0x0188,
    LB_GETTEXT = 0x0189,
    LB_GETTEXTLEN = 0x018A,
    LB_GETCOUNT = 0x018B,
    LB_GETTOPINDEX = 0x018E,
    LB_FINDSTRING = 0x018F,
    LB_SETTOPINDEX = 0x0197,
    LB_GETITEMRECT = 0x0198,
    LB_SETITEMHEIGHT = 0x01A0,
    LB_GETITEMHEIGHT = 0x01A1,
    LB_FINDSTRINGEXACT = 0x01A2,
    LB_ITEMFROMPOINT = 0x01A9,
};
// The failure answer of the LB_ messages.
constexpr LRESULT LB_ERR = -1;

// List box window styles (CreateParams).
enum : DWORD {
    LBS_NOTIFY = 0x0001,
    LBS_SORT = 0x0002,
    LBS_NOINTEGRALHEIGHT = 0x0100,
    LBS_WANTKEYBOARDINPUT = 0x0400,
};

class TCustomListBox;

// The items of a list box: strings with objects. Every change repaints the
// list box and updates its scroll bar (once for a BeginUpdate/EndUpdate).
class TListBoxStrings : public TStringList {
public:
    explicit TListBoxStrings(TCustomListBox* listBox) : FListBox(listBox) {}
    TCustomListBox* GetListBox() const { return FListBox; }

private:
    TCustomListBox* FListBox;
};

class TCustomListBox : public TCustomControl {
public:
    explicit TCustomListBox(TComponent* owner);
    ~TCustomListBox() override;

    // --- items
    TStrings* GetItems() const { return FItems.get(); }
    // Copies the strings (and their objects) of value.
    void SetItems(const TStrings* value);
    int GetCount() const { return FItems->GetCount(); }
    void Clear();

    // --- selection: -1 for none. Setting it scrolls the item into view.
    int GetItemIndex() const { return FItemIndex; }
    void SetItemIndex(int value);

    // --- geometry
    // The height of an item; a change of the font sets it to the font's
    // line height.
    int GetItemHeight() const { return FItemHeight; }
    void SetItemHeight(int value);
    // On: the height snaps down to whole items (ItemHeight × n + 4).
    bool GetIntegralHeight() const { return FIntegralHeight; }
    void SetIntegralHeight(bool value);
    // The first visible item.
    int GetTopIndex() const { return FTopIndex; }
    void SetTopIndex(int value);
    // How many items fit wholly in the item area (at least 1).
    int VisibleItemCount() const;
    // The item's rectangle in client coordinates (it may lie outside the
    // client area when the item is not visible).
    TRect ItemRect(int index) const;
    // The item at a client point; -1 when there is none (below the last
    // item, or outside the item area unless clamp, which gives the nearest
    // visible item).
    int ItemAtPos(TPoint pos, bool clamp = false) const;
    // Scrolls so that item index is visible.
    void MakeVisible(int index);
    // The area items are drawn in: the client area less the inner margin.
    TRect ItemArea() const;

    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle value);
    bool GetSorted() const { return FSorted; }
    void SetSorted(bool value);

    // The first item from after start (wrapping round; start outside the
    // list: from the first item) whose text begins with prefix, ignoring
    // letter case; -1 when none does.
    int FindPrefix(const std::string& prefix, int start = -1) const;

    // True when the list box draws its selection as focused: it has the
    // keyboard focus, or its window procedure was told it has (a drop-down
    // whose editor keeps the focus).
    bool DrawsFocused() const;

    // Events (the control layer's): OnClick when the user changes the
    // selection, OnDblClick on a double click, OnMouseUp after the list's
    // own handling of a release, OnKeyDown / OnKeyPress before its own
    // handling of keys (setting the key to 0 stops it).

    void SetBounds(int left, int top, int width, int height) override;

protected:
    friend class TListBoxStrings;

    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void Paint() override;
    // Paints one item into rect (selected, focused as given); descendants
    // may draw their own items.
    virtual void DrawItem(int index, const TRect& rect, bool selected, bool focused);

    void KeyDown(int& key, TShiftState shift) override;
    void KeyPress(char32_t& key) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

    // The items changed (outside an update): scroll bar, selection, repaint.
    virtual void ItemsChanged();
    // Selects index as the user did: scrolls it into view and raises Click.
    void SelectByUser(int index);
    int InnerMargin() const;
    void UpdateScrollBar();

    void WMVScroll(TMessage& message);
    void WMMouseWheel(TMessage& message);
    void WMLButtonDblClk(TMessage& message);
    void WMGetDlgCode(TMessage& message);
    void WMSize(TMessage& message);
    void CMFontChanged(TMessage& message);
    void LBSelectString(TMessage& message);
    void LBFindString(TMessage& message);
    void LBGetCurSel(TMessage& message);
    void LBSetCurSel(TMessage& message);
    void LBGetCount(TMessage& message);
    void LBGetTopIndex(TMessage& message);
    void LBSetTopIndex(TMessage& message);
    void LBGetItemHeight(TMessage& message);
    void LBSetItemHeight(TMessage& message);
    void LBGetItemRect(TMessage& message);
    void LBItemFromPoint(TMessage& message);

    VX_MESSAGE_MAP(TCustomControl)
        VX_MESSAGE(WM_VSCROLL, WMVScroll)
        VX_MESSAGE(WM_MOUSEWHEEL, WMMouseWheel)
        VX_MESSAGE(WM_LBUTTONDBLCLK, WMLButtonDblClk)
        VX_MESSAGE(WM_GETDLGCODE, WMGetDlgCode)
        VX_MESSAGE(WM_SIZE, WMSize)
        VX_MESSAGE(CM_FONTCHANGED, CMFontChanged)
        VX_MESSAGE(LB_SELECTSTRING, LBSelectString)
        VX_MESSAGE(LB_FINDSTRING, LBFindString)
        VX_MESSAGE(LB_GETCURSEL, LBGetCurSel)
        VX_MESSAGE(LB_SETCURSEL, LBSetCurSel)
        VX_MESSAGE(LB_GETCOUNT, LBGetCount)
        VX_MESSAGE(LB_GETTOPINDEX, LBGetTopIndex)
        VX_MESSAGE(LB_SETTOPINDEX, LBSetTopIndex)
        VX_MESSAGE(LB_GETITEMHEIGHT, LBGetItemHeight)
        VX_MESSAGE(LB_SETITEMHEIGHT, LBSetItemHeight)
        VX_MESSAGE(LB_GETITEMRECT, LBGetItemRect)
        VX_MESSAGE(LB_ITEMFROMPOINT, LBItemFromPoint)
    VX_END_MESSAGE_MAP

    std::unique_ptr<TListBoxStrings> FItems;
    int FItemIndex = -1;
    int FItemHeight = 13;
    int FTopIndex = 0;
    bool FIntegralHeight = false;
    bool FSorted = false;
    TBorderStyle FBorderStyle = bsSingle;
    // Set by the window procedure's WM_SETFOCUS, cleared by WM_KILLFOCUS.
    bool FFocusLook = false;
    bool FTracking = false;

private:
    int ClampTop(int top) const;
    int SnapHeight(int height) const;
    // Selects the item at client height y, as a drag does (past the edges:
    // the item beyond them, scrolling).
    void TrackTo(int y);
};

// The published list box.
class TListBox : public TCustomListBox {
public:
    explicit TListBox(TComponent* owner) : TCustomListBox(owner) {}
};

}  // namespace vx
