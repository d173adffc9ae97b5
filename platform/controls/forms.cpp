// Forms, the screen and the application.

#include "platform/controls/forms.h"

#include <algorithm>

#include "platform/controls/dialogs.h"
#include "platform/controls/menus.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/finally.h"

namespace vx {

// Implements forms, the list of open forms and the message loop that drives them. TApplication
// fetches a message, offers it to PreProcessMessage for menus, shortcuts and dialog keys, and
// dispatches what is left to the windows, whose form handlers deal with activation, focus and
// closing. Forms enter Screen's list in their constructor and leave it in their destructor, and
// ShowModal uses that list to disable the others while it runs a nested loop. Both globals are
// null before static setup and after shutdown, so form construction and destruction test them.
TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {

// Shutdown order matters. ResetApplication destroys the owned forms while Screen and Application
// still exist, because form destructors use both. The pointers are then nulled so that a form
// destroyed later skips them.
struct TGlobals {
    TGlobals() {
        Application = new TApplication(nullptr);
        Screen = new TScreen(nullptr);
    }
    ~TGlobals() {
        ResetApplication();
        delete Screen;
        Screen = nullptr;
        delete Application;
        Application = nullptr;
    }
};
TGlobals Globals;

// The window system's loops run every message through the application.
void InstallMessageHook() {
    // The lambda reads Application when it is called, not when it is installed, so messages
    // arriving after shutdown simply count as unhandled.
    WindowManager().SetMessageHook([](MSG& msg) { return Application && Application->PreProcessMessage(msg); });
}

}  // namespace

// Returns the application to its starting state without replacing the object. Owned components are
// destroyed first; a main form owned by someone else is only forgotten, not deleted.
void ResetApplication() {
    if (Application) {
        Application->DestroyComponents();
        Application->SetMainForm(nullptr);
        Application->FTerminated = false;
        Application->FModalLevel = 0;
    }
}

// Climbs to the topmost parent and tests only that one. The result is null for a null control or
// when the top is not a form, and a form without a parent yields itself.
TCustomForm* GetParentForm(const TControl* control) {
    const TControl* c = control;
    while (c && c->GetParent()) c = c->GetParent();
    return const_cast<TCustomForm*>(dynamic_cast<const TCustomForm*>(c));
}

// For callers that cannot go on without a form: it throws where GetParentForm would return null.
TCustomForm* ValidParentForm(const TControl* control) {
    TCustomForm* form = GetParentForm(control);
    if (!form) {
        std::string name = control ? control->GetName() : std::string();
        throw EInvalidOperation("Control '" + name + "' has no parent window");
    }
    return form;
}

// --- TCustomForm --------------------------------------------------------------------------

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {
    // Forms start hidden, so they can be filled and sized before Show.
    FVisible = false;
    FParentFont = false;
    FParentColor = false;
    FColor = clBtnFace;
    FControlStyle += csAcceptsControls;
    FWidth = 320;
    FHeight = 240;
    if (Screen) Screen->AddForm(this);
}

TCustomForm::~TCustomForm() {
    // OnDestroy runs first, while the form is still registered and its members are intact.
    if (OnDestroy) OnDestroy(this);
    if (Screen) Screen->RemoveForm(this);
    if (Application && Application->GetMainForm() == this) Application->SetMainForm(nullptr);
}

void TCustomForm::DoCreate() {
    if (OnCreate) OnCreate(this);
}

void TCustomForm::Loaded() {
    TWinControl::Loaded();
    // OnCreate waits until loading is finished, so its handler finds the streamed properties and
    // controls in place.
    DoCreate();
}

void TCustomForm::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    // A form is a top-level window, so the child styles go and the parent is cleared. Without
    // WS_VISIBLE the window is created hidden, and CMShowingChanged shows it after OnShow.
    params.Style &= ~DWORD(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP);
    params.WndParent = nullptr;
    switch (FBorderStyle) {
        case bsNone: params.Style |= WS_POPUP; break;
        case bsSingle: params.Style |= WS_CAPTION | WS_SYSMENU; break;
        case bsDialog:
            params.Style |= WS_POPUP | WS_CAPTION | WS_SYSMENU;
            params.ExStyle |= WS_EX_DLGMODALFRAME;
            break;
        case bsToolWindow: params.Style |= WS_CAPTION | WS_SYSMENU; params.ExStyle |= WS_EX_TOOLWINDOW; break;
        case bsSizeToolWin:
            params.Style |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
            params.ExStyle |= WS_EX_TOOLWINDOW;
            break;
        default: params.Style |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME; break;
    }
    // Keeps the form's own painting from drawing over its child controls.
    params.Style |= WS_CLIPCHILDREN;
    params.WindowClass.style |= CS_DBLCLKS;
}

void TCustomForm::CreateWnd() {
    InstallMessageHook();
    TWinControl::CreateWnd();
}

TPoint TCustomForm::GetClientOrigin() const {
    if (FHandle) {
        TPoint p{0, 0};
        vx::ClientToScreen(FHandle, p);
        return p;
    }
    // Before a window exists the form's position stands in for the client origin, with no
    // allowance for caption or border.
    return {FLeft, FTop};
}

void TCustomForm::SetBorderStyle(TFormBorderStyle value) {
    if (FBorderStyle == value) return;
    FBorderStyle = value;
    // The style bits are read when a window is created, so a changed border needs a new window.
    RecreateWnd();
}

void TCustomForm::SetWindowState(TWindowState value) {
    FWindowState = value;
    if (!FHandle) return;
    if (value == wsMaximized) {
        // The work area leaves out the space taken by docked system bars.
        TRect work = Screen->GetWorkAreaRect();
        SetBoundsRect(work);
    }
}

// Centring is worked out at each call. In a 1024 by 768 work area a 320 by 240 form lands at (1024
// - 320) / 2 = 352 and (768 - 240) / 2 = 264. poMainFormCenter falls back to the work area when
// there is no main form or this is the main form.
void TCustomForm::Show() {
    if (FPosition == poScreenCenter || FPosition == poMainFormCenter) {
        TRect work = Screen->GetWorkAreaRect();
        TRect centre = work;
        if (FPosition == poMainFormCenter && Application->GetMainForm() && Application->GetMainForm() != this)
            centre = Application->GetMainForm()->GetBoundsRect();
        SetBounds(centre.Left + (centre.Width() - FWidth) / 2, centre.Top + (centre.Height() - FHeight) / 2,
                  FWidth, FHeight);
    }
    SetVisible(true);
    HandleNeeded();
    // Covers a form whose visible flag was already set: a window still hidden is shown, and one
    // already on screen is activated.
    if (!IsWindowVisible(FHandle)) ShowWindow(FHandle, SW_SHOW);
    else SetActiveWindow(FHandle);
    BringToFront();
}

void TCustomForm::VisibleChanging() {}

void TCustomForm::CMShowingChanged(TMessage&) {
    if (!FHandle) {
        if (!FVisible) return;
        HandleNeeded();
    }
    if (FVisible) {
        // The handlers run before the window changes, so OnShow can prepare the contents unseen
        // and OnHide still finds the form on screen.
        if (OnShow) OnShow(this);
        ShowWindow(FHandle, SW_SHOW);
    } else {
        if (OnHide) OnHide(this);
        ShowWindow(FHandle, SW_HIDE);
    }
}

// Blocks until the form has a result that its close handlers accept. The form must be hidden on
// entry, since the loop shows it and hides it itself.
TModalResult TCustomForm::ShowModal() {
    if (FVisible || FModal) throw EInvalidOperation("Cannot make a visible window modal");
    // A control holding the mouse capture would keep receiving mouse input during the dialog, so
    // it is told to cancel first and the capture is then released.
    if (HWND capture = GetCapture()) SendMessage(capture, WM_CANCELMODE);
    ReleaseCapture();
    std::vector<HWND> disabled;
    for (TCustomForm* f : Screen->Forms()) {
        // Windows already disabled are skipped and so stay disabled afterwards. If A opens B
        // modally and B opens C, C's list holds B but not A, and closing C leaves A blocked by B.
        if (f == this || !f->HandleAllocated() || !IsWindowEnabled(f->FHandle)) continue;
        EnableWindow(f->FHandle, false);
        disabled.push_back(f->FHandle);
    }
    HWND previousActive = GetActiveWindow();
    Application->ModalStarted();
    FModal = true;
    FModalResult = mrNone;
    // Runs on an exception too. The other windows are enabled before this one hides, so that
    // activation can pass to one of them. The previous window is checked because it may have been
    // destroyed meanwhile.
    TFinally restore([&] {
        for (HWND h : disabled) EnableWindow(h, true);
        FModal = false;
        Application->ModalFinished();
        if (FHandle) Hide();
        if (previousActive && IsWindow(previousActive)) SetActiveWindow(previousActive);
    });
    Show();
    while (FModalResult == mrNone) {
        Application->HandleMessage();
        if (Application->Terminated()) FModalResult = mrCancel;
        // A result is a request, not yet the end. If a button sets mrOk and OnCloseQuery refuses,
        // the action becomes caNone, the result returns to mrNone and the loop goes on. An action
        // other than caNone ends the loop, and caFree does not release the form here.
        if (FModalResult != mrNone) {
            TCloseAction action = caHide;
            if (CloseQuery()) DoClose(action);
            else action = caNone;
            if (action == caNone) FModalResult = mrNone;
        }
    }
    return FModalResult;
}

bool TCustomForm::CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::DoClose(TCloseAction& action) {
    if (OnClose) OnClose(this, action);
}

void TCustomForm::Close() {
    // A modal form only records mrCancel. The ShowModal loop then calls CloseQuery and DoClose, so
    // asking here as well would run the handlers twice.
    if (FModal) {
        FModalResult = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone) return;
    // Closing the main form ends the application whichever action was chosen, caNone excepted.
    if (Application->GetMainForm() == this) {
        Application->Terminate();
        Hide();
        return;
    }
    if (action == caHide) Hide();
    else if (action == caMinimize) SetWindowState(wsMinimized);
    else if (action == caFree) Release();
}

void TCustomForm::Release() {
    // Deletion is put off through a message, so a form can release itself from one of its own
    // event handlers without being destroyed under the running code.
    PostMessage(GetHandle(), CM_RELEASE, 0, 0);
}

void TCustomForm::CMRelease(TMessage&) { delete this; }

void TCustomForm::SetActiveControl(TWinControl* control) {
    if (FActiveControl == control) return;
    // While loading, controls may not be ready for the focus, so CanFocus is not demanded.
    // Membership of this form is checked even then, and the form itself is refused.
    const bool loading = GetComponentState().Contains(csLoading);
    if (control && (control == this || GetParentForm(control) != this || (!loading && !control->CanFocus())))
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    FActiveControl = control;
    // Asks for the notice that lets Notification clear the pointer when the control is destroyed.
    if (control) control->FreeNotification(this);
    // On an inactive form the choice is only remembered, and Activate applies it later.
    if (FActive && control) vx::SetFocus(control->GetHandle());
}

void TCustomForm::FocusControl(TWinControl* control) {
    // Read before SetActiveControl, which moves the focus itself on an active form. The second
    // step serves an inactive form that is already on screen.
    bool wasActive = FActive;
    SetActiveControl(control);
    if (!wasActive && control && control->CanFocus() && FHandle && IsWindowVisible(FHandle))
        vx::SetFocus(control->GetHandle());
}

// Records the new focus and sends exit and enter messages along the parent chain. False means that
// a handler moved the focus elsewhere during the change.
bool TCustomForm::SetFocusedControl(TWinControl* control) {
    if (control == FFocusedControl) return true;
    TWinControl* old = FFocusedControl;
    FFocusedControl = control;
    // When the form itself gets the focus, the last active control is kept so that WMSetFocus and
    // Activate can return to it.
    if (control != this) FActiveControl = control;
    if (control) control->FreeNotification(this);
    Screen->SetActive(this, control);
    // The exits from the old control up to the common parent, then the
    // enters from below the common parent down to the new one.
    for (TWinControl* c = old; c && c != this && !c->ContainsControl(control); c = c->GetParent()) {
        c->Perform(CM_EXIT);
        // An exit handler changed the focus, and that nested call sent its own messages. Going on
        // would announce a control that no longer has the focus.
        if (FFocusedControl != control) return false;
    }
    std::vector<TWinControl*> enters;
    for (TWinControl* c = control; c && c != this && !(old && c->ContainsControl(old)); c = c->GetParent())
        enters.push_back(c);
    // The list was gathered from the inside out, so it is walked backwards to enter containers
    // before their contents.
    for (auto it = enters.rbegin(); it != enters.rend(); ++it) {
        (*it)->Perform(CM_ENTER);
        if (FFocusedControl != control) return false;
    }
    return true;
}

void TCustomForm::SetFocus() {
    if (!FVisible || !FEnabled) throw EInvalidOperation("Cannot focus a disabled or invisible window");
    vx::SetFocus(GetHandle());
}

void TCustomForm::Activate() {
    FActive = true;
    Screen->SetActive(this, FActiveControl);
    // With no usable active control the form's own window takes the focus, unless the focus is
    // already on it or on one of its children.
    if (FActiveControl && FActiveControl->CanFocus()) vx::SetFocus(FActiveControl->GetHandle());
    else if (GetFocus() != FHandle && !(GetFocus() && IsChild(FHandle, GetFocus()))) vx::SetFocus(FHandle);
    if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
    FActive = false;
    if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::WMActivate(TMessage& message) {
    // The state sits in the low word; the high word carries the minimized flag and has to be
    // masked off. Activation by click and by other means are treated alike.
    if (LOWORD(message.WParam) != WA_INACTIVE) Activate();
    else Deactivate();
}

void TCustomForm::WMClose(TMessage&) { Close(); }

void TCustomForm::WMSetFocus(TMessage& message) {
    DefaultHandler(message);
    // The form's window passes the focus on to the active control. HandleAllocated keeps this
    // handler from creating a window as a side effect.
    if (FActiveControl && FActiveControl->CanFocus() && FActiveControl->HandleAllocated()) {
        vx::SetFocus(FActiveControl->GetHandle());
        return;
    }
    SetFocusedControl(this);
}

void TCustomForm::WMSize(TMessage& message) { TWinControl::WMSize(message); }
void TCustomForm::WMMove(TMessage& message) { TWinControl::WMMove(message); }

void TCustomForm::CMDialogKey(TMessage& message) {
    int key = message.CharCode();
    TShiftState shift = KeyDataToShiftState(message.KeyData());
    // Handles Tab and Shift+Tab only. Enter and Esc leave the result at zero, so PreProcessMessage
    // lets them travel on as ordinary keys, which the message dialogs depend on.
    if (key == VK_TAB && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt)) {
        SelectNext(FActiveControl, !shift.Contains(ssShift), true);
        message.Result = 1;
    }
}

bool TCustomForm::IsShortCut(int key, TShiftState shift) {
    // Searches from the focused control outwards, so the nearest popup menu that knows the
    // shortcut wins, with the form's own menu last.
    for (TControl* c = FFocusedControl; c; c = c->GetParent())
        if (TPopupMenu* menu = c->GetPopupMenu(); menu && menu->IsShortCut(key, shift)) return true;
    return false;
}

void TCustomForm::Notification(TComponent* component, TOperation operation) {
    TWinControl::Notification(component, operation);
    if (operation != opRemove) return;
    if (component == FActiveControl) FActiveControl = nullptr;
    if (component == FFocusedControl) FFocusedControl = nullptr;
}

// --- TScreen -------------------------------------------------------------------------------

TScreen::TScreen(TComponent* owner) : TComponent(owner) {}
TScreen::~TScreen() = default;

void TScreen::AddForm(TCustomForm* form) {
    if (std::find(FForms.begin(), FForms.end(), form) == FForms.end()) FForms.push_back(form);
}

void TScreen::RemoveForm(TCustomForm* form) {
    FForms.erase(std::remove(FForms.begin(), FForms.end(), form), FForms.end());
    // Clears the active pair together, since the active control belongs to the form that is
    // leaving.
    if (FActiveForm == form) {
        FActiveForm = nullptr;
        FActiveControl = nullptr;
    }
}

void TScreen::SetActive(TCustomForm* form, TWinControl* control) {
    FActiveForm = form;
    FActiveControl = control;
}

HCURSOR TScreen::GetCursors(TCursor index) const {
    // Registered cursors come first and can replace a built-in index. Unknown indexes give the
    // arrow, and crNone gives null, which shows no pointer.
    for (const auto& [i, h] : FCursors)
        if (i == index) return h;
    int id = IDC_ARROW;
    switch (index) {
        case crDefault: case crArrow: id = IDC_ARROW; break;
        case crNone: return nullptr;
        case crCross: id = IDC_CROSS; break;
        case crIBeam: id = IDC_IBEAM; break;
        case crSizeNESW: id = IDC_SIZENESW; break;
        case crSizeNS: id = IDC_SIZENS; break;
        case crSizeNWSE: id = IDC_SIZENWSE; break;
        case crSizeWE: id = IDC_SIZEWE; break;
        case crUpArrow: id = IDC_UPARROW; break;
        case crHourGlass: id = IDC_WAIT; break;
        case crDrag: id = IDC_DRAG; break;
        case crNoDrop: id = IDC_NODROP; break;
        case crHSplit: id = IDC_HSPLIT; break;
        case crVSplit: id = IDC_VSPLIT; break;
        case crMultiDrag: id = IDC_MULTIDRAG; break;
        case crSQLWait: id = IDC_SQLWAIT; break;
        case crNo: id = IDC_NO; break;
        case crAppStart: id = IDC_APPSTARTING; break;
        case crHelp: id = IDC_HELP; break;
        case crHandPoint: id = IDC_HAND; break;
        case crSizeAll: id = IDC_SIZEALL; break;
        default: id = IDC_ARROW; break;
    }
    return LoadCursor(nullptr, id);
}

void TScreen::SetCursors(TCursor index, HCURSOR handle) {
    for (auto& entry : FCursors) {
        if (entry.first == index) {
            // The handle being replaced is not destroyed here.
            entry.second = handle;
            return;
        }
    }
    FCursors.emplace_back(index, handle);
}

void TScreen::SetCursor(TCursor value) {
    if (FCursor == value) return;
    FCursor = value;
    vx::SetCursor(GetCursors(value));
}

int TScreen::GetWidth() const { return GetSystemMetrics(SM_CXSCREEN); }
int TScreen::GetHeight() const { return GetSystemMetrics(SM_CYSCREEN); }

TRect TScreen::GetWorkAreaRect() const {
    TRect r;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0);
    return r;
}

// --- TApplication ---------------------------------------------------------------------------

TApplication::TApplication(TComponent* owner) : TComponent(owner) {}
TApplication::~TApplication() = default;

void TApplication::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == FMainForm) FMainForm = nullptr;
}

void TApplication::Run() {
    FTerminated = false;
    if (FMainForm) FMainForm->Show();
    while (!FTerminated) {
        HandleMessage();
        // Hiding the main form ends the loop. Without a main form it runs until the application is
        // terminated.
        if (FMainForm && !FMainForm->GetVisible()) FTerminated = true;
    }
}

void TApplication::ProcessMessages() {
    if (!WindowManager().ProcessMessages()) FTerminated = true;
}

void TApplication::HandleMessage() {
    // Idle runs once each time the queue is found empty, just before GetMessage waits.
    if (!WindowManager().HasPendingMessages()) Idle();
    MSG msg;
    // A false return means the quit message, which is turned into the flag that Run and ShowModal
    // test.
    if (!GetMessage(msg)) {
        FTerminated = true;
        return;
    }
    ProcessMessage(msg);
}

bool TApplication::ProcessMessage(MSG& msg) {
    if (PreProcessMessage(msg)) return true;
    TranslateMessage(msg);
    DispatchMessage(msg);
    return true;
}

void TApplication::Terminate() {
    // The flag stops the loops, and the posted quit message wakes one that is waiting in
    // GetMessage.
    FTerminated = true;
    PostQuitMessage(0);
}

// Decides whether a message is used up before it reaches its window; true means it must not be
// dispatched. The order sets the priority: OnMessage, an open popup menu, shortcuts, then dialog
// keys.
bool TApplication::PreProcessMessage(MSG& msg) {
    bool handled = false;
    if (OnMessage) OnMessage(msg, handled);
    if (handled) return true;
    // An open popup menu takes the keyboard.
    if (TPopupMenu* menu = TPopupMenu::ActiveMenu()) {
        TPopupMenuWindow* window = menu->GetPopupWindow();
        if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
            TranslateMessage(msg);  // hot keys arrive as characters
            window->HandleKey(int(msg.wParam), KeyDataToShiftState(msg.lParam));
            return true;
        }
        if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
            window->HandleChar(char32_t(msg.wParam));
            return true;
        }
        // Key releases are swallowed too, or the focused control would see a release for a press
        // it never received.
        if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) return true;
    }
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
    TWinControl* control = nullptr;
    // The message may be for a window with no control of its own, so the search climbs the parents
    // to the first one that has one.
    for (HWND h = msg.hwnd; h && !control; h = GetParent(h)) control = FindControl(h);
    if (!control) return false;
    int key = int(msg.wParam);
    TShiftState shift = KeyDataToShiftState(msg.lParam);
    TCustomForm* form = GetParentForm(control);
    if (form && form->IsShortCut(key, shift)) return true;
    // Tab, Enter and Esc are dialog keys unless the control wants them.
    if (form && (key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE)) {
        // The control is asked first. One that answers DLGC_WANTTAB keeps Tab for itself but not
        // Enter or Esc, while DLGC_WANTALLKEYS keeps all three.
        LRESULT code = control->Perform(WM_GETDLGCODE, WPARAM(key), 0);
        bool wanted = (code & DLGC_WANTALLKEYS) || (key == VK_TAB && (code & DLGC_WANTTAB));
        if (!wanted && form->Perform(CM_DIALOGKEY, WPARAM(key), msg.lParam) != 0) return true;
    }
    return false;
}

void TApplication::HandleException(TObject* sender, const std::exception& e) {
    (void)sender;
    // EAbort ends an operation quietly, so neither OnException nor a dialog sees it.
    if (dynamic_cast<const EAbort*>(&e)) return;
    if (OnException) {
        OnException(sender, e);
        return;
    }
    // The error dialog runs its own message loop, where another exception can arise. It is dropped
    // rather than stacking a second dialog on the first.
    if (FHandlingException) return;
    FHandlingException = true;
    TFinally done([this] { FHandlingException = false; });
    // Taken before the try, because inside the catch block the current exception is the dialog's
    // own. It is null when no exception is being handled, and then the dialog's error is thrown
    // on.
    std::exception_ptr original = std::current_exception();
    try {
        ShowException(e);
    } catch (const EInvalidOperation&) {
        // No dialog can be answered here (a window system without input):
        // the error goes on to the caller instead of being lost.
        if (original) std::rethrow_exception(original);
        throw;
    }
}

void TApplication::HandleCurrentException(TObject* sender) {
    try {
        // Call this only from within a catch block: a bare throw with no active exception
        // terminates the program. Exceptions not derived from std::exception pass through to the
        // caller.
        throw;
    } catch (const std::exception& e) {
        HandleException(sender, e);
    }
}

void TApplication::ShowException(const std::exception& e) {
    std::string text = e.what();
    // "Disk full" becomes "Disk full.", while text already ending in a period and empty text stay
    // as they are.
    if (!text.empty() && text.back() != '.') text += '.';
    MessageDlg(text, mtError, {mbOK});
}

void TApplication::Idle() {
    bool done = true;
    if (OnIdle) OnIdle(this, done);
}

// --- published properties ---------------------------------------------------------------

VX_PUBLISHED(TCustomForm, TWinControl) {
    using F = TCustomForm;
    // The client size carries the form's size.
    Property("Width", &F::GetWidth, &F::SetWidth).Stored(false);
    Property("Height", &F::GetHeight, &F::SetHeight).Stored(false);
    // The defaults for colour, ParentColor, ParentFont and Visible repeat the values set in the
    // constructor. Change the two together.
    Property("Color", &F::GetColor, &F::SetColor)
        .Type(ColorTypeInfo())
        .Default(TColor(clBtnFace))
        .Stored(&F::IsColorStored);
    Property("ParentColor", &F::GetParentColor, &F::SetParentColor).Default(false);
    Property("ParentFont", &F::GetParentFont, &F::SetParentFont).Default(false);
    Property("Visible", &F::GetVisible, &F::SetVisible).Default(false);
    Property("ActiveControl", &F::GetActiveControl, &F::SetActiveControl);
    Property("BorderIcons", &F::GetBorderIcons, &F::SetBorderIcons)
        .Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize});
    Property("BorderStyle", &F::GetBorderStyle, &F::SetBorderStyle).Default(bsSizeable);
    Property("ClientHeight", &F::GetClientHeight, &F::SetClientHeight);
    Property("ClientWidth", &F::GetClientWidth, &F::SetClientWidth);
    Property("KeyPreview", &F::GetKeyPreview, &F::SetKeyPreview).Default(false);
    Property("Position", &F::GetPosition, &F::SetPosition).Default(poDesigned);
    Property("WindowState", &F::GetWindowState, &F::SetWindowState).Default(wsNormal);
    Event("OnActivate", &F::OnActivate);
    Event("OnClose", &F::OnClose);
    Event("OnCloseQuery", &F::OnCloseQuery);
    Event("OnCreate", &F::OnCreate);
    Event("OnDeactivate", &F::OnDeactivate);
    Event("OnDestroy", &F::OnDestroy);
    Event("OnHide", &F::OnHide);
    Event("OnShow", &F::OnShow);
}

VX_PUBLISHED(TForm, TCustomForm) {}

}  // namespace vx
