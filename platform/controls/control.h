#pragma once

// The control layer's core: TControl, TWinControl, TCustomControl,
// TGraphicControl.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/component.h"
#include "platform/classes/typinfo.h"
#include "platform/controls/control_messages.h"
#include "platform/controls/message_map.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/font.h"
#include "platform/rtl/events.h"
#include "platform/rtl/sets.h"
#include "platform/win/win.h"

namespace vx {

class TControl;
class TWinControl;
class TPopupMenu;
class TCustomForm;

// Cursor numbers: stock shapes are negative, 0 is the control's default.
using TCursor = std::int16_t;
enum : TCursor {
    crDefault = 0,
    crNone = -1,
    crArrow = -2,
    crCross = -3,
    crIBeam = -4,
    crSize = -22,
    crSizeNESW = -6,
    crSizeNS = -7,
    crSizeNWSE = -8,
    crSizeWE = -9,
    crUpArrow = -10,
    crHourGlass = -11,
    crDrag = -12,
    crNoDrop = -13,
    crHSplit = -14,
    crVSplit = -15,
    crMultiDrag = -16,
    crSQLWait = -17,
    crNo = -18,
    crAppStart = -19,
    crHelp = -20,
    crHandPoint = -21,
    crSizeAll = -22,
};
// The cursor type of published properties: stock cursors by name in
// streams ("crHandPoint"), other numbers as they stand.
const TTypeInfo& CursorTypeInfo();

enum TAlign : std::uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };
// Border styles of controls and forms (controls use bsNone and bsSingle).
enum TFormBorderStyle : std::uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;
enum TDragMode : std::uint8_t { dmManual, dmAutomatic };
enum TImeMode : std::uint8_t {
    imDisable, imClose, imOpen, imDontCare, imSAlpha, imAlpha, imHira, imSKata, imKata,
    imChinese, imSHanguel, imHanguel
};
// Member names as form streams write them.
VX_ENUM(TAlign, alNone, alTop, alBottom, alLeft, alRight, alClient)
VX_ENUM(TFormBorderStyle, bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin)
VX_ENUM(TDragMode, dmManual, dmAutomatic)
VX_ENUM(TImeMode, imDisable, imClose, imOpen, imDontCare, imSAlpha, imAlpha, imHira, imSKata, imKata,
        imChinese, imSHanguel, imHanguel)
using TImeName = std::string;

enum TControlStateItem : std::uint8_t {
    csLButtonDown, csClicked, csPalette, csReadingState, csAlignmentNeeded, csFocusing,
    csCreating, csPaintCopy, csCustomPaint, csDestroyingHandle, csDocking
};
using TControlState = TSet<TControlStateItem>;

enum TControlStyleItem : std::uint8_t {
    csAcceptsControls, csCaptureMouse, csDesignInteractive, csClickEvents, csFramed,
    csSetCaption, csOpaque, csDoubleClicks, csFixedWidth, csFixedHeight, csNoDesignVisible,
    csReplicatable, csNoStdEvents, csDisplayDragImage, csReflector, csActionClient,
    csMenuEvents
};
using TControlStyle = TSet<TControlStyleItem>;

using TNotifyEvent = TEvent<void(TObject* sender)>;
using TMouseEvent = TEvent<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = TEvent<void(TObject* sender, TShiftState shift, int x, int y)>;
using TKeyEvent = TEvent<void(TObject* sender, int& key, TShiftState shift)>;
using TKeyPressEvent = TEvent<void(TObject* sender, char32_t& key)>;
// Drag-and-drop events (published by controls for forms to bind; the
// control layer itself starts no drag operation).
enum TDragState : std::uint8_t { dsDragEnter, dsDragLeave, dsDragMove };
using TDragDropEvent = TEvent<void(TObject* sender, TObject* source, int x, int y)>;
using TDragOverEvent = TEvent<void(TObject* sender, TObject* source, int x, int y, TDragState state, bool& accept)>;
using TEndDragEvent = TEvent<void(TObject* sender, TObject* target, int x, int y)>;
using TStartDragEvent = TEvent<void(TObject* sender, TObject*& dragObject)>;

// What the input-method handling asks of the locale: input methods take
// part only on systems with a Far East locale.
struct TSysLocale {
    bool FarEast = false;
};
extern TSysLocale SysLocale;
// Controls draw in the current style (forms then use a plain, not bold, font).
extern bool NewStyleControls;
// Applies an input-method name / mode at once. Without a Far East locale
// there is nothing to apply; both report success.
bool SetImeName(const std::string& name);
bool SetImeMode(HWND wnd, TImeMode mode);

// The window a TWinControl gets, as CreateParams fills it in.
struct TCreateParams {
    std::string Caption;
    DWORD Style = 0;
    DWORD ExStyle = 0;
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    HWND WndParent = nullptr;
    struct {
        DWORD style = 0;
        HCURSOR hCursor = nullptr;
        TColor hbrBackground = clWindow;
    } WindowClass;
    std::string WinClassName;
};

// The control a window belongs to (nullptr for windows without one).
TWinControl* FindControl(HWND wnd);

// Told of every mouse move and button press a control receives, before
// the control handles it (message in the control's client coordinates).
// Layers above the controls install one (the hint manager does, to show
// the hints of the control under the mouse).
using TControlMouseHook = std::function<void(TControl* control, const TMessage& message)>;
// Installs hook (an empty one removes it); returns the previous one.
TControlMouseHook SetControlMouseHook(TControlMouseHook hook);

// The range of a control's Left, Top, Width and Height (a negative Width or
// Height means 0). Far wider than any screen, and narrow enough that edges
// (Left + Width) and the sums of positions along a chain of parents stay
// far inside int. Setters and form streams refuse values outside it.
constexpr int MinControlCoordinate = -(1 << 24);
constexpr int MaxControlCoordinate = 1 << 24;

// Any visual element: bounds in its parent's client coordinates,
// visibility, colour and font (optionally the parent's), mouse handling,
// a popup menu, messages through WndProc and a message map.
class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    // --- parent and bounds
    TWinControl* GetParent() const { return FParent; }
    virtual void SetParent(TWinControl* value);
    bool HasParent() const override { return true; }
    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* parent) override;

    int GetLeft() const { return FLeft; }
    int GetTop() const { return FTop; }
    int GetWidth() const { return FWidth; }
    int GetHeight() const { return FHeight; }
    void SetLeft(int value) { SetBounds(value, FTop, FWidth, FHeight); }
    void SetTop(int value) { SetBounds(FLeft, value, FWidth, FHeight); }
    void SetWidth(int value) { SetBounds(FLeft, FTop, value, FHeight); }
    void SetHeight(int value) { SetBounds(FLeft, FTop, FWidth, value); }
    // Raises ERangeError naming the property for a value outside
    // MinControlCoordinate..MaxControlCoordinate.
    virtual void SetBounds(int left, int top, int width, int height);
    TRect GetBoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    void SetBoundsRect(const TRect& r);
    // The client area: (0, 0, ClientWidth, ClientHeight).
    virtual TRect GetClientRect() const;
    int GetClientWidth() const { return GetClientRect().Width(); }
    int GetClientHeight() const { return GetClientRect().Height(); }
    // Sizes the control so that its client area gets the given size.
    void SetClientWidth(int value);
    void SetClientHeight(int value);
    // The screen position of the client area's top-left corner.
    virtual TPoint GetClientOrigin() const;
    TPoint ClientToScreen(TPoint p) const;
    TPoint ScreenToClient(TPoint p) const;
    TAlign GetAlign() const { return FAlign; }
    void SetAlign(TAlign value);

    // --- appearance
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible, and every parent up to a top-level form visible too.
    virtual bool Showing() const;
    bool GetEnabled() const { return FEnabled; }
    virtual void SetEnabled(bool value);
    TColor GetColor() const { return FColor; }
    void SetColor(TColor value);
    bool GetParentColor() const { return FParentColor; }
    void SetParentColor(bool value);
    TFont* GetFont() const { return FFont.get(); }
    void SetFont(const TFont* value) { FFont->Assign(value); }
    bool GetParentFont() const { return FParentFont; }
    void SetParentFont(bool value);
    TCursor GetCursor() const { return FCursor; }
    void SetCursor(TCursor value);
    TPopupMenu* GetPopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* value);
    virtual std::string GetText() const { return FText; }
    virtual void SetText(const std::string& value);
    std::string GetCaption() const { return GetText(); }
    void SetCaption(const std::string& value) { SetText(value); }
    const std::string& GetHint() const { return FHint; }
    void SetHint(const std::string& value) { FHint = value; }
    bool GetShowHint() const { return FShowHint; }
    void SetShowHint(bool value) { FShowHint = value; FParentShowHint = false; }
    bool GetParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool value) { FParentShowHint = value; }
    bool GetCtl3D() const { return FCtl3D; }
    void SetCtl3D(bool value) { FCtl3D = value; FParentCtl3D = false; }
    bool GetParentCtl3D() const { return FParentCtl3D; }
    void SetParentCtl3D(bool value) { FParentCtl3D = value; }
    TDragMode GetDragMode() const { return FDragMode; }
    void SetDragMode(TDragMode value) { FDragMode = value; }
    TCursor GetDragCursor() const { return FDragCursor; }
    void SetDragCursor(TCursor value) { FDragCursor = value; }
    TControlStyle GetControlStyle() const { return FControlStyle; }
    void SetControlStyle(TControlStyle value) { FControlStyle = value; }
    TControlState GetControlState() const { return FControlState; }
    void SetControlState(TControlState value) { FControlState = value; }

    // --- painting
    virtual void Invalidate();
    // Paints pending regions now.
    virtual void Update();
    virtual void Repaint();
    void Refresh() { Repaint(); }
    void BringToFront();
    void SendToBack();

    // --- messages
    // Sends a message straight to the control's WndProc; returns Result.
    LRESULT Perform(UINT msg, WPARAM w = 0, LPARAM l = 0);
    virtual void WndProc(TMessage& message);
    // Looks the message up in the message maps; DefaultHandler when none has it.
    void Dispatch(TMessage& message);
    virtual void DefaultHandler(TMessage& message);

    // --- mouse
    bool GetMouseCapture() const;
    void SetMouseCapture(bool value);
    // Ends mouse modes of every control of the form except sender's.
    void SendCancelMode(TControl* sender);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnResize;
    TDragDropEvent OnDragDrop;
    TDragOverEvent OnDragOver;
    TEndDragEvent OnEndDrag;
    TStartDragEvent OnStartDrag;

    void Notification(TComponent* component, TOperation operation) override;

    // The message map's dispatch (see message_map.h).
    virtual bool DispatchMessageMap(TMessage& message);
    using VxMessageMapBase = TControl;

protected:
    virtual void Click();
    virtual void DblClick();
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void Resize();
    // The colour and font came from the parent.
    virtual void ParentFontChanged();
    // A new parent: take its font and colour where asked.
    virtual void ParentChanged() {}
    // Mouse messages, as the base handles them.
    void DoMouseDown(TMessage& message, TMouseButton button, TShiftState shift);
    void DoMouseUp(TMessage& message, TMouseButton button);
    // Shows the control's popup menu at a client point when it pops up
    // automatically; true when it did.
    bool DoPopupMenu(TPoint client);
    virtual void VisibleChanging() {}
    // Bounds changed: tell the window (TWinControl) and the parent.
    virtual void BoundsChanged();
    // The part of the parent to repaint after a change (non-windowed controls).
    void InvalidateControl(bool isVisible, bool isOpaque);

    void WMLButtonDown(TMessage& message);
    void WMLButtonDblClk(TMessage& message);
    void WMLButtonUp(TMessage& message);
    void WMRButtonDown(TMessage& message);
    void WMRButtonDblClk(TMessage& message);
    void WMRButtonUp(TMessage& message);
    void WMMButtonDown(TMessage& message);
    void WMMButtonDblClk(TMessage& message);
    void WMMButtonUp(TMessage& message);
    void WMMouseMove(TMessage& message);
    void WMCancelMode(TMessage& message);
    void CMEnabledChanged(TMessage& message);
    void CMVisibleChanged(TMessage& message);
    void CMFontChanged(TMessage& message);
    void CMColorChanged(TMessage& message);
    void CMParentFontChanged(TMessage& message);
    void CMParentColorChanged(TMessage& message);
    void CMHitTest(TMessage& message);
    void CMDesignHitTest(TMessage& message);
    void CMCancelMode(TMessage& message);

    TWinControl* FParent = nullptr;
    int FLeft = 0;
    int FTop = 0;
    int FWidth = 0;
    int FHeight = 0;
    TAlign FAlign = alNone;
    bool FVisible = true;
    bool FEnabled = true;
    TColor FColor = clWindow;
    bool FParentColor = true;
    std::unique_ptr<TFont> FFont;
    bool FParentFont = true;
    bool FChangingParentFont = false;
    TCursor FCursor = crDefault;
    TPopupMenu* FPopupMenu = nullptr;
    std::string FText;
    std::string FHint;
    bool FShowHint = false;
    bool FParentShowHint = true;
    bool FCtl3D = true;
    bool FParentCtl3D = true;
    TDragMode FDragMode = dmManual;
    TCursor FDragCursor = crDrag;
    TControlStyle FControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    TControlState FControlState;

    // What form streams write: the colour and font unless taken from the
    // parent, the 3D look and ShowHint unless taken from the parent (a
    // control without a parent keeps its own ShowHint).
    bool IsColorStored() const { return !FParentColor; }
    bool IsFontStored() const { return !FParentFont; }
    bool IsCtl3DStored() const { return !FParentCtl3D; }
    bool IsShowHintStored() const { return !FParentShowHint || !FParent; }

private:
    VX_PUBLISHED_ACCESS;
    void FontChanged(TObject* sender);
    friend class TWinControl;
};

// A control with a window: a handle made on demand, keyboard focus, key
// handling, child controls, a tab order, painting through WM_PAINT.
class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;

    // --- the window
    // Creates the window (and its parent's) when it does not exist yet.
    HWND GetHandle();
    HWND Handle() { return GetHandle(); }
    bool HandleAllocated() const { return FHandle != nullptr; }
    void HandleNeeded() { GetHandle(); }
    // Destroys the window and makes it again with fresh CreateParams,
    // keeping the control's state (bounds, text, visibility, focus).
    void RecreateWnd();
    // The parent's window, or the one SetParentWindow named (popups).
    HWND GetParentWindow() const { return FParentWindow; }
    void SetParentWindow(HWND value);

    // --- children
    int GetControlCount() const { return int(FControls.size()); }
    TControl* GetControl(int index) const { return FControls.at(std::size_t(index)); }
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    bool ContainsControl(TControl* control) const;
    // The child at a client point (visible, enabled ones unless allowDisabled).
    TControl* ControlAtPos(TPoint pos, bool allowDisabled) const;

    // --- focus and tabs
    virtual bool CanFocus() const;
    bool Focused() const;
    virtual void SetFocus();
    bool GetTabStop() const { return FTabStop; }
    void SetTabStop(bool value);
    int GetTabOrder() const;
    void SetTabOrder(int value);
    // The focusable controls below this one in tab order.
    void GetTabOrderList(std::vector<TWinControl*>& list) const;
    // The control after / before current in tab order (with tab stops
    // only when checkTabStop).
    TWinControl* FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                 bool checkParent) const;
    void SelectNext(TWinControl* current, bool goForward, bool checkTabStop);

    // --- input methods
    const TImeName& GetImeName() const { return FImeName; }
    void SetImeName(const TImeName& value) { FImeName = value; }
    TImeMode GetImeMode() const { return FImeMode; }
    void SetImeMode(TImeMode value) { FImeMode = value; }
    // Places the composition window of the input method.
    void SetImeCompositionWindow(TFont* font, int x, int y);

    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

    TRect GetClientRect() const override;
    TPoint GetClientOrigin() const override;
    void Invalidate() override;
    void Update() override;
    void Repaint() override;
    void SetBounds(int left, int top, int width, int height) override;
    void SetParent(TWinControl* value) override;
    bool Showing() const override;
    void SetEnabled(bool value) override;
    void WndProc(TMessage& message) override;
    void DefaultHandler(TMessage& message) override;
    void Notification(TComponent* component, TOperation operation) override;
    void SetText(const std::string& value) override;
    std::string GetText() const override;

    // Form streams write the controls it holds that belong to root, in
    // z-order; as the root, the other components it owns after them.
    void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) const override;

    // Lays the aligned children out again.
    void Realign();
    void DisableAlign() { ++FAlignLevel; }
    void EnableAlign();

protected:
    virtual void CreateParams(TCreateParams& params);
    // CreateParams, then CreateWindowHandle, then the window's procedure.
    virtual void CreateWnd();
    virtual void CreateWindowHandle(const TCreateParams& params);
    virtual void DestroyWnd();
    virtual void DestroyWindowHandle();
    void CreateHandle();
    void DestroyHandle();
    void UpdateShowing();
    // The window's own procedure that the control calls for unhandled messages.
    LRESULT DefWndProc(TMessage& message);

    virtual void KeyDown(int& key, TShiftState shift);
    virtual void KeyPress(char32_t& key);
    virtual void KeyUp(int& key, TShiftState shift);
    // Raise OnKeyDown / OnKeyPress / OnKeyUp (through KeyDown, KeyPress,
    // KeyUp) for a key message; true when the key was consumed.
    bool DoKeyDown(TMessage& message);
    bool DoKeyPress(TMessage& message);
    bool DoKeyUp(TMessage& message);
    bool DoKeyEvent(TMessage& message, bool down);
    virtual void DoEnter();
    virtual void DoExit();

    // Paints the control into dc (the client area): the base fills with Color.
    virtual void PaintWindow(HDC dc);
    // WM_PAINT: BeginPaint, PaintWindow, the non-windowed children, EndPaint
    // (or into the DC the message carries).
    void PaintHandler(TMessage& message);
    void PaintControls(HDC dc, TControl* first);
    virtual void AlignControls(TControl* control, TRect& rect);
    void BoundsChanged() override;
    void ParentFontChanged() override;
    // Mouse messages over non-windowed children go to them.
    bool IsControlMouseMsg(TMessage& message);

    void WMPaint(TMessage& message);
    void WMEraseBkgnd(TMessage& message);
    void WMSize(TMessage& message);
    void WMMove(TMessage& message);
    void WMSetFocus(TMessage& message);
    void WMKillFocus(TMessage& message);
    void WMKeyDown(TMessage& message);
    void WMSysKeyDown(TMessage& message);
    void WMKeyUp(TMessage& message);
    void WMSysKeyUp(TMessage& message);
    void WMChar(TMessage& message);
    void WMSetCursor(TMessage& message);
    void WMIMEStartComp(TMessage& message);
    void WMNCDestroy(TMessage& message);
    void CMEnter(TMessage& message);
    void CMExit(TMessage& message);
    void CMFontChanged(TMessage& message);
    void CMColorChanged(TMessage& message);
    void CMEnabledChanged(TMessage& message);
    void CMVisibleChanged(TMessage& message);
    void CMShowingChanged(TMessage& message);

    VX_MESSAGE_MAP(TControl)
        VX_MESSAGE(WM_PAINT, WMPaint)
        VX_MESSAGE(WM_ERASEBKGND, WMEraseBkgnd)
        VX_MESSAGE(WM_SIZE, WMSize)
        VX_MESSAGE(WM_MOVE, WMMove)
        VX_MESSAGE(WM_SETFOCUS, WMSetFocus)
        VX_MESSAGE(WM_KILLFOCUS, WMKillFocus)
        VX_MESSAGE(WM_KEYDOWN, WMKeyDown)
        VX_MESSAGE(WM_SYSKEYDOWN, WMSysKeyDown)
        VX_MESSAGE(WM_KEYUP, WMKeyUp)
        VX_MESSAGE(WM_SYSKEYUP, WMSysKeyUp)
        VX_MESSAGE(WM_CHAR, WMChar)
        VX_MESSAGE(WM_SETCURSOR, WMSetCursor)
        VX_MESSAGE(WM_IME_STARTCOMPOSITION, WMIMEStartComp)
        VX_MESSAGE(WM_NCDESTROY, WMNCDestroy)
        VX_MESSAGE(CM_ENTER, CMEnter)
        VX_MESSAGE(CM_EXIT, CMExit)
        VX_MESSAGE(CM_FONTCHANGED, CMFontChanged)
        VX_MESSAGE(CM_COLORCHANGED, CMColorChanged)
        VX_MESSAGE(CM_ENABLEDCHANGED, CMEnabledChanged)
        VX_MESSAGE(CM_VISIBLECHANGED, CMVisibleChanged)
        VX_MESSAGE(CM_SHOWINGCHANGED, CMShowingChanged)
    VX_END_MESSAGE_MAP

    HWND FHandle = nullptr;
    HWND FParentWindow = nullptr;
    WNDPROC FDefWndProc;
    std::vector<TControl*> FControls;      // non-windowed and windowed children, z-order bottom first
    std::vector<TWinControl*> FTabList;    // windowed children in tab order
    bool FTabStop = false;
    TImeName FImeName;
    TImeMode FImeMode = imDontCare;
    bool FShowing = false;
    int FAlignLevel = 0;
    bool FRecreating = false;
    bool FFocusWhenRecreated = false;

private:
    void SetZOrderOfWindow(bool topMost);
    friend class TControl;
};

// A canvas drawing on a control's client area (a window DC borrowed and
// given back by the owner of the canvas).
class TControlCanvas : public TCanvas {
public:
    explicit TControlCanvas(TControl* control) : FControl(control) {}
    ~TControlCanvas() override;
    TControl* GetControl() const { return FControl; }
    // Gives the borrowed context back.
    void FreeHandle();

protected:
    void CreateHandle() override;

private:
    HDC GetHandleIfAttached();

    TControl* FControl;
    HWND FDCWnd = nullptr;
    HDC FDC = nullptr;
};

// A windowed control that paints itself on a Canvas in Paint.
class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* owner);
    ~TCustomControl() override;
    TCanvas* GetCanvas() const { return FCanvas.get(); }

protected:
    virtual void Paint() {}
    // Attaches dc to the Canvas for the time of Paint.
    void PaintWindow(HDC dc) override;

    std::unique_ptr<TControlCanvas> FCanvas;
};

// A control without a window that paints on its parent's surface.
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* owner);
    ~TGraphicControl() override;
    TCanvas* GetCanvas() const { return FCanvas.get(); }

protected:
    virtual void Paint() {}
    void WMPaint(TMessage& message);
    bool DispatchMessageMap(TMessage& message) override;

    std::unique_ptr<TCanvas> FCanvas;
};

}  // namespace vx
