#include "platform/stdctrls/listbox.h"

#include <algorithm>

#include "platform/classes/typinfo.h"
#include "platform/rtl/sysutils.h"
#include "platform/stdctrls/ctl_support.h"

namespace vx {

namespace {

const char* StringParam(LPARAM l) { return reinterpret_cast<const char*>(l); }

}  // namespace

TCustomListBox::TCustomListBox(TComponent* owner) : TCustomControl(owner) {
    FItems = std::make_unique<TListBoxStrings>(this);
    FItems->OnChange = [this](TObject*) { ItemsChanged(); };
    FControlStyle = TControlStyle{csCaptureMouse, csSetCaption, csDoubleClicks, csOpaque};
    FColor = clWindow;
    FParentColor = false;
    FTabStop = true;
    {
        TMeasureCanvas measure(GetFont());
        FItemHeight = std::max(1, measure.TextHeight("Wg"));
    }
    SetBounds(0, 0, 121, 97);
}

TCustomListBox::~TCustomListBox() {
    if (FItems) FItems->OnChange = nullptr;
}

void TCustomListBox::SetItems(const TStrings* value) {
    if (value) FItems->Assign(*value);
    else FItems->Clear();
}

void TCustomListBox::Clear() { FItems->Clear(); }

void TCustomListBox::ItemsChanged() {
    int count = GetCount();
    if (FItemIndex >= count) FItemIndex = -1;
    FTopIndex = ClampTop(FTopIndex);
    UpdateScrollBar();
    Invalidate();
}

// --- selection ---------------------------------------------------------------

void TCustomListBox::SetItemIndex(int value) {
    if (value < -1 || value >= GetCount()) value = -1;
    if (value == FItemIndex) {
        if (value >= 0) MakeVisible(value);
        return;
    }
    if (FItemIndex >= 0) {
        TRect r = ItemRect(FItemIndex);
        if (HandleAllocated()) InvalidateRect(FHandle, &r, false);
    }
    FItemIndex = value;
    if (value >= 0) {
        TRect r = ItemRect(value);
        if (HandleAllocated()) InvalidateRect(FHandle, &r, false);
        MakeVisible(value);
    }
}

void TCustomListBox::SelectByUser(int index) {
    if (index < 0 || index >= GetCount()) return;
    bool changed = index != FItemIndex;
    SetItemIndex(index);
    if (changed) Click();
}

int TCustomListBox::FindPrefix(const std::string& prefix, int start) const {
    int count = GetCount();
    if (count == 0) return -1;
    if (start < 0 || start >= count) start = count - 1;   // search from the first item
    for (int step = 1; step <= count; ++step) {
        int i = (start + step) % count;
        if (StartsText(prefix, FItems->Get(i))) return i;
    }
    return -1;
}

bool TCustomListBox::DrawsFocused() const { return FFocusLook || Focused(); }

// --- geometry ----------------------------------------------------------------

int TCustomListBox::InnerMargin() const {
    DWORD style = 0;
    DWORD exStyle = 0;
    if (HandleAllocated()) {
        style = DWORD(GetWindowLong(FHandle, GWL_STYLE));
        exStyle = DWORD(GetWindowLong(FHandle, GWL_EXSTYLE));
    } else if (FBorderStyle == bsSingle) {
        exStyle = WS_EX_CLIENTEDGE;
    }
    if (exStyle & WS_EX_CLIENTEDGE) return 0;
    if (style & WS_BORDER) return 1;
    return 2;
}

TRect TCustomListBox::ItemArea() const {
    TRect r = GetClientRect();
    int m = InnerMargin();
    r.Left += m;
    r.Top += m;
    r.Right -= m;
    r.Bottom -= m;
    if (r.Right < r.Left) r.Right = r.Left;
    if (r.Bottom < r.Top) r.Bottom = r.Top;
    return r;
}

int TCustomListBox::VisibleItemCount() const {
    return std::max(1, ItemArea().Height() / std::max(1, FItemHeight));
}

TRect TCustomListBox::ItemRect(int index) const {
    TRect area = ItemArea();
    int top = area.Top + (index - FTopIndex) * FItemHeight;
    return TRect{area.Left, top, area.Right, top + FItemHeight};
}

int TCustomListBox::ItemAtPos(TPoint pos, bool clamp) const {
    int count = GetCount();
    if (count == 0) return -1;
    TRect area = ItemArea();
    int last = std::min(count - 1, FTopIndex + VisibleItemCount() - 1);
    if (clamp) {
        if (pos.Y < area.Top) return FTopIndex;
        int index = FTopIndex + (pos.Y - area.Top) / std::max(1, FItemHeight);
        return std::clamp(index, FTopIndex, last);
    }
    if (!PtInRect(area, pos)) return -1;
    int index = FTopIndex + (pos.Y - area.Top) / std::max(1, FItemHeight);
    return index < count ? index : -1;
}

int TCustomListBox::ClampTop(int top) const {
    return std::clamp(top, 0, std::max(0, GetCount() - VisibleItemCount()));
}

void TCustomListBox::SetTopIndex(int value) {
    value = ClampTop(value);
    if (value == FTopIndex) return;
    FTopIndex = value;
    UpdateScrollBar();
    Invalidate();
}

void TCustomListBox::MakeVisible(int index) {
    if (index < 0 || index >= GetCount()) return;
    int visible = VisibleItemCount();
    if (index < FTopIndex) SetTopIndex(index);
    else if (index >= FTopIndex + visible) SetTopIndex(index - visible + 1);
}

void TCustomListBox::SetItemHeight(int value) {
    if (value < 1) value = 1;
    if (value == FItemHeight) return;
    FItemHeight = value;
    if (FIntegralHeight) SetBounds(FLeft, FTop, FWidth, FHeight);
    FTopIndex = ClampTop(FTopIndex);
    UpdateScrollBar();
    Invalidate();
}

int TCustomListBox::SnapHeight(int height) const {
    int frame = 4;   // the 2-pixel frame of every side (border or inner margin)
    int items = std::max(1, (height - frame) / std::max(1, FItemHeight));
    return items * FItemHeight + frame;
}

void TCustomListBox::SetIntegralHeight(bool value) {
    if (value == FIntegralHeight) return;
    FIntegralHeight = value;
    if (value) SetBounds(FLeft, FTop, FWidth, FHeight);
}

void TCustomListBox::SetBounds(int left, int top, int width, int height) {
    if (FIntegralHeight && height > 0) height = SnapHeight(height);
    TCustomControl::SetBounds(left, top, width, height);
}

void TCustomListBox::SetBorderStyle(TBorderStyle value) {
    if (value == FBorderStyle) return;
    FBorderStyle = value;
    if (HandleAllocated()) RecreateWnd();
}

void TCustomListBox::SetSorted(bool value) {
    if (value == FSorted) return;
    FSorted = value;
    FItems->SetSorted(value);
}

void TCustomListBox::UpdateScrollBar() {
    if (!HandleAllocated()) return;
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = std::max(0, GetCount() - 1);
    si.nPage = UINT(VisibleItemCount());
    si.nPos = FTopIndex;
    SetScrollInfo(FHandle, SB_VERT, si, true);
}

// --- window ------------------------------------------------------------------

void TCustomListBox::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    params.Style |= WS_VSCROLL;
    params.Style |= LBS_NOTIFY;
    if (!FIntegralHeight) params.Style |= LBS_NOINTEGRALHEIGHT;
    if (FSorted) params.Style |= LBS_SORT;
    if (FBorderStyle == bsSingle) params.ExStyle |= WS_EX_CLIENTEDGE;
    params.WindowClass.style |= CS_DBLCLKS;
}

void TCustomListBox::CreateWnd() {
    TCustomControl::CreateWnd();
    // The list box's own window procedure keeps its focused look.
    FDefWndProc = FocusLookProc(FDefWndProc, [this](bool look) { FFocusLook = look; });
    FTopIndex = ClampTop(FTopIndex);
    UpdateScrollBar();
}

void TCustomListBox::WMSize(TMessage& message) {
    VX_INHERITED(message);
    int top = ClampTop(FTopIndex);
    if (top != FTopIndex) {
        FTopIndex = top;
        Invalidate();
    }
    UpdateScrollBar();
}

void TCustomListBox::CMFontChanged(TMessage& message) {
    VX_INHERITED(message);
    TMeasureCanvas measure(GetFont());
    SetItemHeight(std::max(1, measure.TextHeight("Wg")));
}

void TCustomListBox::WMGetDlgCode(TMessage& message) {
    message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
}

void TCustomListBox::WMVScroll(TMessage& message) {
    SetTopIndex(ScrollRequest(FHandle, message, FTopIndex, VisibleItemCount(), GetCount()));
    message.Result = 0;
}

void TCustomListBox::WMMouseWheel(TMessage& message) {
    SetTopIndex(FTopIndex - WheelRows(message));
    message.Result = 0;
}

// --- painting ----------------------------------------------------------------

void TCustomListBox::Paint() {
    TCanvas* canvas = GetCanvas();
    TRect client = GetClientRect();
    canvas->GetBrush()->SetColor(FColor);
    canvas->FillRect(client);
    int count = GetCount();
    int last = std::min(count - 1, FTopIndex + VisibleItemCount());
    bool focused = DrawsFocused();
    for (int i = FTopIndex; i <= last; ++i) {
        DrawItem(i, ItemRect(i), i == FItemIndex, focused && i == FItemIndex);
    }
}

void TCustomListBox::DrawItem(int index, const TRect& rect, bool selected, bool focused) {
    TCanvas* canvas = GetCanvas();
    TRect area = ItemArea();
    TRect r = rect;
    IntersectRect(r, rect, area);
    if (r.IsEmpty()) return;
    canvas->GetFont()->Assign(GetFont());
    if (selected) {
        canvas->GetBrush()->SetColor(clHighlight);
        canvas->GetFont()->SetColor(clHighlightText);
    } else {
        canvas->GetBrush()->SetColor(FColor);
    }
    int textHeight = canvas->TextHeight("Wg");
    canvas->TextRect(r, rect.Left + 2, rect.Top + (rect.Height() - textHeight) / 2,
                     FItems->Get(index));
    if (focused) canvas->DrawFocusRect(r);
}

// --- keyboard and mouse -------------------------------------------------------

void TCustomListBox::KeyDown(int& key, TShiftState shift) {
    TCustomControl::KeyDown(key, shift);
    int count = GetCount();
    if (key == 0 || count == 0) return;
    int page = std::max(1, VisibleItemCount() - 1);
    int index = FItemIndex;
    switch (key) {
        case VK_UP: index = index < 0 ? 0 : index - 1; break;
        case VK_DOWN: index = index < 0 ? 0 : index + 1; break;
        case VK_LEFT: index = index < 0 ? 0 : index - 1; break;
        case VK_RIGHT: index = index < 0 ? 0 : index + 1; break;
        case VK_PRIOR: index = index < 0 ? 0 : index - page; break;
        case VK_NEXT: index = index < 0 ? 0 : index + page; break;
        case VK_HOME: index = 0; break;
        case VK_END: index = count - 1; break;
        default: return;
    }
    SelectByUser(std::clamp(index, 0, count - 1));
}

void TCustomListBox::KeyPress(char32_t& key) {
    TCustomControl::KeyPress(key);
    if (key < 32 || key == 127) return;
    std::string text;
    AppendUtf8(text, key);
    int index = FindPrefix(text, FItemIndex);
    if (index >= 0) SelectByUser(index);
}

void TCustomListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        TakeFocusOnPress(this);
        FTracking = true;
        int index = ItemAtPos({x, y}, true);
        if (index >= 0) SelectByUser(index);
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TCustomListBox::TrackTo(int y) {
    if (GetCount() == 0) return;
    TRect area = ItemArea();
    int index;
    if (y < area.Top) index = FTopIndex - 1;
    else if (y >= area.Top + VisibleItemCount() * FItemHeight) index = FTopIndex + VisibleItemCount();
    else index = ItemAtPos({area.Left, y}, true);
    SelectByUser(std::clamp(index, 0, GetCount() - 1));
}

void TCustomListBox::MouseMove(TShiftState shift, int x, int y) {
    if (FTracking && shift.Contains(ssLeft)) TrackTo(y);
    TCustomControl::MouseMove(shift, x, y);
}

void TCustomListBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft && FTracking) {
        FTracking = false;
        // The release ends the drag where it happens (inside the items).
        if (ItemArea().Contains({x, y})) TrackTo(y);
    }
    TCustomControl::MouseUp(button, shift, x, y);
}

void TCustomListBox::WMLButtonDblClk(TMessage& message) {
    TCustomControl::WMLButtonDblClk(message);
    DblClick();
}

// --- messages ----------------------------------------------------------------

void TCustomListBox::LBSelectString(TMessage& message) {
    const char* text = StringParam(message.LParam);
    int index = FindPrefix(text ? text : "", int(std::int32_t(message.WParam)));
    if (index >= 0) SetItemIndex(index);
    message.Result = index >= 0 ? index : LB_ERR;
}

void TCustomListBox::LBFindString(TMessage& message) {
    const char* text = StringParam(message.LParam);
    int index = FindPrefix(text ? text : "", int(std::int32_t(message.WParam)));
    message.Result = index >= 0 ? index : LB_ERR;
}

void TCustomListBox::LBGetCurSel(TMessage& message) {
    message.Result = FItemIndex >= 0 ? FItemIndex : LB_ERR;
}

void TCustomListBox::LBSetCurSel(TMessage& message) {
    int index = int(std::int32_t(message.WParam));
    SetItemIndex(index);
    message.Result = (index < 0 || index >= GetCount()) ? LB_ERR : index;
}

void TCustomListBox::LBGetCount(TMessage& message) { message.Result = GetCount(); }

void TCustomListBox::LBGetTopIndex(TMessage& message) { message.Result = FTopIndex; }

void TCustomListBox::LBSetTopIndex(TMessage& message) {
    int index = int(std::int32_t(message.WParam));
    if (index < 0 || index >= std::max(1, GetCount())) {
        message.Result = LB_ERR;
        return;
    }
    SetTopIndex(index);
    message.Result = 0;
}

void TCustomListBox::LBGetItemHeight(TMessage& message) { message.Result = FItemHeight; }

void TCustomListBox::LBSetItemHeight(TMessage& message) {
    int value = int(std::int16_t(message.LParamLo()));
    if (value <= 0 || value > 255) {
        message.Result = LB_ERR;
        return;
    }
    SetItemHeight(value);
    message.Result = 0;
}

void TCustomListBox::LBGetItemRect(TMessage& message) {
    int index = int(std::int32_t(message.WParam));
    auto* r = reinterpret_cast<TRect*>(message.LParam);
    if (!r || index < 0 || index >= std::max(1, GetCount())) {
        message.Result = LB_ERR;
        return;
    }
    *r = ItemRect(index);
    message.Result = 1;
}

void TCustomListBox::LBItemFromPoint(TMessage& message) {
    // Low word: the nearest item; high word 1 when the point is outside
    // the item area.
    TPoint p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
    int exact = ItemAtPos(p, false);
    int nearest = ItemAtPos(p, true);
    message.Result = LRESULT(MAKELONG(std::uint16_t(std::max(0, nearest)), exact < 0 ? 1 : 0));
}

// --- published properties (after those of the control layer's classes) ----------

VX_PUBLISHED(TCustomListBox, TCustomControl) {
    // What the constructor sets, unlike the control layer's defaults.
    Property("ParentColor", &TControl::GetParentColor, &TControl::SetParentColor).Default(false);
    Property("TabStop", &TWinControl::GetTabStop, &TWinControl::SetTabStop).Default(true);
}

VX_PUBLISHED(TListBox, TCustomListBox) {
    Property("IntegralHeight", &TListBox::GetIntegralHeight, &TListBox::SetIntegralHeight).Default(false);
    Property("ItemHeight", &TListBox::GetItemHeight, &TListBox::SetItemHeight);
    Property("Items", &TListBox::GetItems);
    Property("Sorted", &TListBox::GetSorted, &TListBox::SetSorted).Default(false);
}

}  // namespace vx
