// TControl: bounds, parent, appearance, invalidation and message dispatch.

#include "platform/controls/control_private.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/finally.h"
#include "platform/rtl/sysutils.h"

namespace vx {

using controls_impl::CaptureControl;
using controls_impl::CheckedCoordinate;
using controls_impl::SaturatedCoordinate;

namespace {

struct TCursorName {
    TCursor Cursor;
    const char* Name;
};
// crSize is crSizeAll's other name: read, never written.
constexpr TCursorName CursorNames[] = {
    {crDefault, "crDefault"}, {crNone, "crNone"}, {crArrow, "crArrow"}, {crCross, "crCross"},
    {crIBeam, "crIBeam"}, {crSizeAll, "crSizeAll"}, {crSizeNESW, "crSizeNESW"}, {crSizeNS, "crSizeNS"},
    {crSizeNWSE, "crSizeNWSE"}, {crSizeWE, "crSizeWE"}, {crUpArrow, "crUpArrow"},
    {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"}, {crNoDrop, "crNoDrop"}, {crHSplit, "crHSplit"},
    {crVSplit, "crVSplit"}, {crMultiDrag, "crMultiDrag"}, {crSQLWait, "crSQLWait"}, {crNo, "crNo"},
    {crAppStart, "crAppStart"}, {crHelp, "crHelp"}, {crHandPoint, "crHandPoint"}, {crSize, "crSize"},
};

bool CursorToIdent(std::int64_t value, std::string& ident) {
    for (const TCursorName& c : CursorNames) {
        if (c.Cursor == value) {
            ident = c.Name;
            return true;
        }
    }
    return false;
}

bool IdentToCursor(std::string_view ident, std::int64_t& value) {
    for (const TCursorName& c : CursorNames) {
        if (SameText(ident, c.Name)) {
            value = c.Cursor;
            return true;
        }
    }
    return false;
}

}  // namespace

const TTypeInfo& CursorTypeInfo() {
    static const TTypeInfo info = MakeIntegerTypeInfo("TCursor", TypeInfo<TCursor>(), CursorToIdent, IdentToCursor);
    return info;
}

TSysLocale SysLocale;
bool NewStyleControls = true;

bool SetImeName(const std::string&) { return true; }
bool SetImeMode(HWND, TImeMode) { return true; }

TWinControl* FindControl(HWND wnd) {
    if (!wnd || !IsWindow(wnd)) return nullptr;
    return static_cast<TWinControl*>(GetWindowUserData(wnd));
}

// --- TControl -------------------------------------------------------------------------

TControl::TControl(TComponent* owner) : TComponent(owner), FFont(std::make_unique<TFont>()) {
    FFont->OnChange = [this](TObject* sender) { FontChanged(sender); };
}

TControl::~TControl() {
    if (CaptureControl == this) CaptureControl = nullptr;
    if (FParent) FParent->RemoveControl(this);
}

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::SetParentComponent(TComponent* parent) {
    if (auto* p = dynamic_cast<TWinControl*>(parent)) SetParent(p);
}

void TControl::SetParent(TWinControl* value) {
    if (FParent == value) return;
    for (TWinControl* p = value; p; p = p->GetParent())
        if (p == this) throw EInvalidOperation("A control cannot be its own parent");
    if (FParent) FParent->RemoveControl(this);
    if (value) value->InsertControl(this);
}

int controls_impl::CheckedCoordinate(std::int64_t value, const char* property) {
    if (value < MinControlCoordinate || value > MaxControlCoordinate)
        throw ERangeError(std::to_string(value) + " is not a valid value for " + property +
                          ": a control's position and size lie between " + std::to_string(MinControlCoordinate) +
                          " and " + std::to_string(MaxControlCoordinate));
    return static_cast<int>(value);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    CheckedCoordinate(left, "Left");
    CheckedCoordinate(top, "Top");
    width = std::max(0, CheckedCoordinate(width, "Width"));
    height = std::max(0, CheckedCoordinate(height, "Height"));
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
    bool sized = width != FWidth || height != FHeight;
    InvalidateControl(FVisible, false);
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    BoundsChanged();
    InvalidateControl(FVisible, false);
    if (FParent && FAlign != alNone) FParent->Realign();
    if (sized) Resize();
}

void TControl::BoundsChanged() {}

TRect TControl::GetClientRect() const { return Rect(0, 0, FWidth, FHeight); }

void TControl::SetBoundsRect(const TRect& r) {
    SetBounds(r.Left, r.Top, CheckedCoordinate(std::int64_t(r.Right) - r.Left, "Width"),
              CheckedCoordinate(std::int64_t(r.Bottom) - r.Top, "Height"));
}

void TControl::SetClientWidth(int value) {
    SetWidth(CheckedCoordinate(std::int64_t(FWidth) - GetClientWidth() + value, "ClientWidth"));
}

void TControl::SetClientHeight(int value) {
    SetHeight(CheckedCoordinate(std::int64_t(FHeight) - GetClientHeight() + value, "ClientHeight"));
}

TPoint TControl::GetClientOrigin() const {
    if (!FParent) return {FLeft, FTop};
    TPoint p = FParent->GetClientOrigin();
    return {SaturatedCoordinate(std::int64_t(p.X) + FLeft), SaturatedCoordinate(std::int64_t(p.Y) + FTop)};
}

TPoint TControl::ClientToScreen(TPoint p) const {
    TPoint o = GetClientOrigin();
    return {SaturatedCoordinate(std::int64_t(p.X) + o.X), SaturatedCoordinate(std::int64_t(p.Y) + o.Y)};
}

TPoint TControl::ScreenToClient(TPoint p) const {
    TPoint o = GetClientOrigin();
    return {SaturatedCoordinate(std::int64_t(p.X) - o.X), SaturatedCoordinate(std::int64_t(p.Y) - o.Y)};
}

void TControl::SetAlign(TAlign value) {
    if (FAlign == value) return;
    FAlign = value;
    if (FParent) FParent->Realign();
}

bool TControl::Showing() const { return FVisible && FParent && FParent->Showing(); }

void TControl::SetVisible(bool value) {
    if (FVisible == value) return;
    VisibleChanging();
    FVisible = value;
    Perform(CM_VISIBLECHANGED, value ? 1 : 0);
    if (FParent && FAlign != alNone) FParent->Realign();
}

void TControl::SetEnabled(bool value) {
    if (FEnabled == value) return;
    FEnabled = value;
    Perform(CM_ENABLEDCHANGED);
}

void TControl::SetColor(TColor value) {
    if (FColor != value) {
        FColor = value;
        FParentColor = false;
        Perform(CM_COLORCHANGED);
    } else {
        FParentColor = false;
    }
}

void TControl::SetParentColor(bool value) {
    if (FParentColor == value) return;
    FParentColor = value;
    if (FParent && value) Perform(CM_PARENTCOLORCHANGED);
}

void TControl::SetParentFont(bool value) {
    if (FParentFont == value) return;
    FParentFont = value;
    if (FParent && value) Perform(CM_PARENTFONTCHANGED);
}

void TControl::FontChanged(TObject*) {
    if (!FChangingParentFont) FParentFont = false;
    Perform(CM_FONTCHANGED);
}

void TControl::ParentFontChanged() {}

void TControl::SetCursor(TCursor value) {
    if (FCursor == value) return;
    FCursor = value;
    Perform(CM_CURSORCHANGED);
}

void TControl::SetPopupMenu(TPopupMenu* value) {
    if (FPopupMenu == value) return;
    if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
    FPopupMenu = value;
    if (value) value->FreeNotification(this);
}

void TControl::SetText(const std::string& value) {
    if (FText == value) return;
    FText = value;
    Perform(CM_TEXTCHANGED);
}

void TControl::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == FPopupMenu) FPopupMenu = nullptr;
}

void TControl::InvalidateControl(bool isVisible, bool) {
    if (!isVisible || !FParent || !FParent->HandleAllocated() || dynamic_cast<TWinControl*>(this)) return;
    TRect r = GetBoundsRect();
    InvalidateRect(FParent->GetHandle(), &r, true);
}

void TControl::Invalidate() { InvalidateControl(FVisible, false); }

void TControl::Update() {
    if (FParent) FParent->Update();
}

void TControl::Repaint() {
    Invalidate();
    Update();
}

void TControl::BringToFront() {
    if (!FParent) return;
    auto& list = FParent->FControls;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.push_back(this);
    if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated())
        SetWindowPos(w->FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Invalidate();
}

void TControl::SendToBack() {
    if (!FParent) return;
    auto& list = FParent->FControls;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.insert(list.begin(), this);
    if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated())
        SetWindowPos(w->FHandle, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Invalidate();
}

LRESULT TControl::Perform(UINT msg, WPARAM w, LPARAM l) {
    TMessage m;
    m.Msg = msg;
    m.WParam = w;
    m.LParam = l;
    WndProc(m);
    return m.Result;
}



void TControl::Dispatch(TMessage& message) {
    if (!DispatchMessageMap(message)) DefaultHandler(message);
}

void TControl::DefaultHandler(TMessage&) {}

bool TControl::DispatchMessageMap(TMessage& m) {
    switch (m.Msg) {
        case WM_LBUTTONDOWN: WMLButtonDown(m); return true;
        case WM_LBUTTONDBLCLK: WMLButtonDblClk(m); return true;
        case WM_LBUTTONUP: WMLButtonUp(m); return true;
        case WM_RBUTTONDOWN: WMRButtonDown(m); return true;
        case WM_RBUTTONDBLCLK: WMRButtonDblClk(m); return true;
        case WM_RBUTTONUP: WMRButtonUp(m); return true;
        case WM_MBUTTONDOWN: WMMButtonDown(m); return true;
        case WM_MBUTTONDBLCLK: WMMButtonDblClk(m); return true;
        case WM_MBUTTONUP: WMMButtonUp(m); return true;
        case WM_MOUSEMOVE: WMMouseMove(m); return true;
        case WM_CANCELMODE: WMCancelMode(m); return true;
        case CM_ENABLEDCHANGED: CMEnabledChanged(m); return true;
        case CM_VISIBLECHANGED: CMVisibleChanged(m); return true;
        case CM_FONTCHANGED: CMFontChanged(m); return true;
        case CM_COLORCHANGED: CMColorChanged(m); return true;
        case CM_PARENTFONTCHANGED: CMParentFontChanged(m); return true;
        case CM_PARENTCOLORCHANGED: CMParentColorChanged(m); return true;
        case CM_HITTEST: CMHitTest(m); return true;
        case CM_DESIGNHITTEST: CMDesignHitTest(m); return true;
        case CM_CANCELMODE: CMCancelMode(m); return true;
        default: return false;
    }
}

void TControl::Resize() {
    if (OnResize) OnResize(this);
}

void TControl::CMEnabledChanged(TMessage&) { Invalidate(); }
void TControl::CMVisibleChanged(TMessage&) { InvalidateControl(true, false); }
void TControl::CMFontChanged(TMessage&) { Invalidate(); }
void TControl::CMColorChanged(TMessage&) { Invalidate(); }

void TControl::CMParentFontChanged(TMessage&) {
    if (!FParentFont || !FParent) return;
    {
        FChangingParentFont = true;
        TFinally restore([this] { FChangingParentFont = false; });
        FFont->Assign(FParent->GetFont());
    }
    FParentFont = true;
    ParentFontChanged();
}

void TControl::CMParentColorChanged(TMessage&) {
    if (!FParentColor || !FParent) return;
    SetColor(FParent->GetColor());
    FParentColor = true;
}

void TControl::CMHitTest(TMessage& message) { message.Result = 1; }
void TControl::CMDesignHitTest(TMessage& message) { message.Result = 0; }
void TControl::CMCancelMode(TMessage&) {}

// --- published properties ---------------------------------------------------------------
//
// Defaults are what the constructors set; a class whose constructor sets
// other values declares those again in its own table. Bounds are always
// written.

VX_PUBLISHED(TControl, TComponent) {
    using C = TControl;
    Property("Left", &C::GetLeft, &C::SetLeft);
    Property("Top", &C::GetTop, &C::SetTop);
    Property("Width", &C::GetWidth, &C::SetWidth);
    Property("Height", &C::GetHeight, &C::SetHeight);
    Property("Align", &C::GetAlign, &C::SetAlign).Default(alNone);
    Property("Caption", &C::GetCaption, &C::SetCaption);
    // The same text under its other name, for code and inspectors; streams
    // carry it as Caption.
    Property("Text", &C::GetText, &C::SetText).Stored(false);
    Property("Color", &C::GetColor, &C::SetColor)
        .Type(ColorTypeInfo())
        .Default(TColor(clWindow))
        .Stored(&C::IsColorStored);
    Property("Cursor", &C::GetCursor, &C::SetCursor).Type(CursorTypeInfo()).Default(TCursor(crDefault));
    Property("DragCursor", &C::GetDragCursor, &C::SetDragCursor).Type(CursorTypeInfo()).Default(TCursor(crDrag));
    Property("DragMode", &C::GetDragMode, &C::SetDragMode).Default(dmManual);
    Property("Enabled", &C::GetEnabled, &C::SetEnabled).Default(true);
    Property("Font", &C::GetFont, &C::SetFont).Stored(&C::IsFontStored);
    Property("Hint", &C::GetHint, &C::SetHint);
    Property("ParentColor", &C::GetParentColor, &C::SetParentColor).Default(true);
    Property("ParentFont", &C::GetParentFont, &C::SetParentFont).Default(true);
    Property("ParentShowHint", &C::GetParentShowHint, &C::SetParentShowHint).Default(true);
    Property("PopupMenu", &C::GetPopupMenu, &C::SetPopupMenu);
    Property("ShowHint", &C::GetShowHint, &C::SetShowHint).Default(false).Stored(&C::IsShowHintStored);
    Property("Visible", &C::GetVisible, &C::SetVisible).Default(true);
    Event("OnClick", &C::OnClick);
    Event("OnDblClick", &C::OnDblClick);
    Event("OnDragDrop", &C::OnDragDrop);
    Event("OnDragOver", &C::OnDragOver);
    Event("OnEndDrag", &C::OnEndDrag);
    Event("OnMouseDown", &C::OnMouseDown);
    Event("OnMouseMove", &C::OnMouseMove);
    Event("OnMouseUp", &C::OnMouseUp);
    Event("OnResize", &C::OnResize);
    Event("OnStartDrag", &C::OnStartDrag);
}

}  // namespace vx
