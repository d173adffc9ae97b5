#pragma once

// Forms, the screen and the application.

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/controls/control.h"

namespace vx {

// Results of modal forms and message dialogs.
using TModalResult = int;
enum : TModalResult {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
};

enum TWindowState : std::uint8_t { wsNormal, wsMinimized, wsMaximized };
enum TPosition : std::uint8_t { poDesigned, poDefault, poScreenCenter, poMainFormCenter };
enum TCloseAction : std::uint8_t { caNone, caHide, caFree, caMinimize };
enum TBorderIcon : std::uint8_t { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon>;
VX_ENUM(TWindowState, wsNormal, wsMinimized, wsMaximized)
VX_ENUM(TPosition, poDesigned, poDefault, poScreenCenter, poMainFormCenter)
VX_ENUM(TBorderIcon, biSystemMenu, biMinimize, biMaximize, biHelp)

using TCloseEvent = TEvent<void(TObject* sender, TCloseAction& action)>;
using TCloseQueryEvent = TEvent<void(TObject* sender, bool& canClose)>;

// A top-level window holding controls, with an active control that gets
// the focus whenever the form is activated.
class TCustomForm : public TWinControl {
public:
    // Owned by owner (typically Application); listed in Screen's Forms.
    explicit TCustomForm(TComponent* owner);
    ~TCustomForm() override;

    TWinControl* GetActiveControl() const { return FActiveControl; }
    // Makes control (which must be on this form and able to take the
    // focus) the active control, focusing it when the form is active.
    // While the form is read from a stream, a control on the form is taken
    // as it is (it may still be hidden then).
    void SetActiveControl(TWinControl* control);
    // Moves the focus to control, sending CM_EXIT to the controls left and
    // CM_ENTER to the controls entered.
    bool SetFocusedControl(TWinControl* control);
    void FocusControl(TWinControl* control);
    bool Active() const { return FActive; }

    void Show();
    void Hide() { SetVisible(false); }
    // Shows the form and runs a message loop until ModalResult is set;
    // the other forms are disabled meanwhile. Returns ModalResult.
    virtual TModalResult ShowModal();
    TModalResult GetModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult value) { FModalResult = value; }
    bool IsModal() const { return FModal; }
    // Asks OnCloseQuery, then OnClose decides: hide (the default), free
    // (after the current message), minimize or keep the form.
    void Close();
    // Frees the form once the messages now queued are handled.
    void Release();

    TFormBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle value);
    TBorderIcons GetBorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons value) { FBorderIcons = value; }
    TWindowState GetWindowState() const { return FWindowState; }
    void SetWindowState(TWindowState value);
    TPosition GetPosition() const { return FPosition; }
    void SetPosition(TPosition value) { FPosition = value; }
    bool GetKeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool value) { FKeyPreview = value; }

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TNotifyEvent OnDestroy;

    // Raises OnCreate; the form's Loaded does it after the form was read
    // from a stream, code that builds a form calls it when done.
    void DoCreate();
    void Loaded() override;

    bool Showing() const override { return FVisible && HandleAllocated(); }
    TPoint GetClientOrigin() const override;
    bool CanFocus() const override { return FVisible && FEnabled; }
    void SetFocus() override;
    void Notification(TComponent* component, TOperation operation) override;

    // True when the form handles the key as a shortcut (its controls' popup
    // menus) or dialog key; called for key downs before the focused
    // control sees them.
    virtual bool IsShortCut(int key, TShiftState shift);

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    virtual bool CloseQuery();
    virtual void DoClose(TCloseAction& action);
    void Activate();
    void Deactivate();
    void VisibleChanging() override;

    void WMActivate(TMessage& message);
    void WMClose(TMessage& message);
    void WMSetFocus(TMessage& message);
    void WMSize(TMessage& message);
    void WMMove(TMessage& message);
    void CMRelease(TMessage& message);
    void CMShowingChanged(TMessage& message);
    void CMDialogKey(TMessage& message);

    VX_MESSAGE_MAP(TWinControl)
        VX_MESSAGE(WM_ACTIVATE, WMActivate)
        VX_MESSAGE(WM_CLOSE, WMClose)
        VX_MESSAGE(WM_SETFOCUS, WMSetFocus)
        VX_MESSAGE(WM_SIZE, WMSize)
        VX_MESSAGE(WM_MOVE, WMMove)
        VX_MESSAGE(CM_RELEASE, CMRelease)
        VX_MESSAGE(CM_SHOWINGCHANGED, CMShowingChanged)
        VX_MESSAGE(CM_DIALOGKEY, CMDialogKey)
    VX_END_MESSAGE_MAP

    TWinControl* FActiveControl = nullptr;
    TWinControl* FFocusedControl = nullptr;
    bool FActive = false;
    TModalResult FModalResult = mrNone;
    bool FModal = false;
    TFormBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
    TWindowState FWindowState = wsNormal;
    TPosition FPosition = poDesigned;
    bool FKeyPreview = false;
};

class TForm : public TCustomForm {
public:
    explicit TForm(TComponent* owner) : TCustomForm(owner) {}
};

// The form that holds control (its outermost parent form); nullptr when
// the control is not on a form.
TCustomForm* GetParentForm(const TControl* control);
// GetParentForm, raising EInvalidOperation when there is none.
TCustomForm* ValidParentForm(const TControl* control);

// The desktop as the application sees it: its forms, the active form and
// control, the cursors by number and the screen-wide cursor.
class TScreen : public TComponent {
public:
    explicit TScreen(TComponent* owner);
    ~TScreen() override;

    int GetFormCount() const { return int(FForms.size()); }
    TCustomForm* GetForm(int index) const { return FForms.at(std::size_t(index)); }
    const std::vector<TCustomForm*>& Forms() const { return FForms; }
    TCustomForm* GetActiveForm() const { return FActiveForm; }
    TWinControl* GetActiveControl() const { return FActiveControl; }

    // The cursor handle of a cursor number (crDefault: the arrow).
    HCURSOR GetCursors(TCursor index) const;
    void SetCursors(TCursor index, HCURSOR handle);
    // A cursor shown everywhere while it is not crDefault.
    TCursor GetCursor() const { return FCursor; }
    void SetCursor(TCursor value);

    int GetWidth() const;
    int GetHeight() const;
    TRect GetWorkAreaRect() const;
    const std::string& GetDefaultIme() const { return FDefaultIme; }
    std::uintptr_t GetDefaultKbLayout() const { return FDefaultKbLayout; }

    void AddForm(TCustomForm* form);
    void RemoveForm(TCustomForm* form);
    // Called by forms and controls as the focus moves.
    void SetActive(TCustomForm* form, TWinControl* control);

private:
    std::vector<TCustomForm*> FForms;
    TCustomForm* FActiveForm = nullptr;
    TWinControl* FActiveControl = nullptr;
    std::vector<std::pair<TCursor, HCURSOR>> FCursors;
    TCursor FCursor = crDefault;
    std::string FDefaultIme;
    std::uintptr_t FDefaultKbLayout = 0;
};

using TExceptionEvent = TEvent<void(TObject* sender, const std::exception& e)>;
using TMessageEvent = TEvent<void(MSG& msg, bool& handled)>;
using TIdleEvent = TEvent<void(TObject* sender, bool& done)>;

// The running program: owner of the forms, the message loop and the
// handling of exceptions that escape message handlers.
class TApplication : public TComponent {
public:
    explicit TApplication(TComponent* owner);
    ~TApplication() override;

    // Creates a form owned by the application; the first becomes MainForm.
    template <typename T>
    T* CreateForm() {
        T* form = new T(this);
        if (!FMainForm) FMainForm = form;
        return form;
    }
    TCustomForm* GetMainForm() const { return FMainForm; }
    void SetMainForm(TCustomForm* form) { FMainForm = form; }

    // Shows the main form and runs the message loop until Terminate, the
    // main form closes or WM_QUIT arrives.
    void Run();
    // Handles every message waiting now.
    void ProcessMessages();
    // Handles one message, waiting for it when none is there.
    void HandleMessage();
    void Terminate();
    bool Terminated() const { return FTerminated; }

    // Reports an exception that escaped a handler: OnException when
    // assigned, else a message dialog (an EAbort is silent).
    void HandleException(TObject* sender, const std::exception& e);
    void HandleCurrentException(TObject* sender);
    void ShowException(const std::exception& e);

    const std::string& GetTitle() const { return FTitle; }
    void SetTitle(const std::string& value) { FTitle = value; }
    // Nesting of modal loops.
    int ModalLevel() const { return FModalLevel; }
    void ModalStarted() { ++FModalLevel; }
    void ModalFinished() { --FModalLevel; }

    TExceptionEvent OnException;
    TMessageEvent OnMessage;
    TIdleEvent OnIdle;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;

    void Notification(TComponent* component, TOperation operation) override;

    // The pre-dispatch step of every message the window system's loops
    // retrieve: OnMessage, active popup menus, form shortcuts and dialog
    // keys. True when the message was consumed.
    bool PreProcessMessage(MSG& msg);

private:
    friend void ResetApplication();
    bool ProcessMessage(MSG& msg);
    void Idle();

    TCustomForm* FMainForm = nullptr;
    bool FTerminated = false;
    std::string FTitle;
    int FModalLevel = 0;
    bool FHandlingException = false;
};

// The process-wide instances, made when the program starts. Forms live on
// in Application until freed.
extern TApplication* Application;
extern TScreen* Screen;
// Frees the forms and other components the application owns and clears its
// main form and terminated state (tests call it before their window system
// goes).
void ResetApplication();

}  // namespace vx
