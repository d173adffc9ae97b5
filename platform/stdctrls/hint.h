#pragma once

// Hints: the small yellow window that shows a control's Hint text after
// the mouse has rested on it for a moment.
//
// The process's hint manager hears of every control's mouse moves through
// the control layer's mouse hook (installed when the program starts; the
// manager is made when the mouse first rests on a control with a hint),
// so any control with ShowHint and a Hint shows it; a control that wants hints for parts of it (a tool bar's
// buttons) tells the manager where the mouse is itself. The manager shows
// the hint after HintPause milliseconds on the same target, hides it
// after HintHidePause, when the mouse leaves the target or a button is
// pressed. A hint shows only for a target whose ShowHint holds (its own,
// or its parent's while ParentShowHint is on) and whose Hint is not empty;
// the text is the Hint up to a '|' (the rest is the long hint).

#include <string>

#include "platform/controls/control.h"

namespace vx {

// The short part of a hint (before '|') and the long part (after it, or
// the whole text without one).
std::string GetShortHint(const std::string& hint);
std::string GetLongHint(const std::string& hint);
// Whether hints show for control: its ShowHint, or its parent's as long
// as ParentShowHint is on.
bool ControlShowsHint(const TControl* control);

// The hint's window: a topmost tool window with a thin border, drawn in
// the hint colours, that never takes the focus.
class THintWindow : public TCustomControl {
public:
    explicit THintWindow(TComponent* owner);
    ~THintWindow() override;

    // The window size the text needs (at most maxWidth wide, wrapped).
    TRect CalcHintRect(int maxWidth, const std::string& text);
    // Shows text in rect (screen coordinates) without activating.
    void ActivateHint(const TRect& rect, const std::string& text);
    void ReleaseHint();
    bool IsShowing() const { return FShowing; }
    const std::string& GetHintText() const { return FHintText; }

protected:
    void CreateParams(TCreateParams& params) override;
    void Paint() override;
    void WMTimer(TMessage& message);
    void WMMouseActivate(TMessage& message);
    VX_MESSAGE_MAP(TCustomControl)
        VX_MESSAGE(WM_TIMER, WMTimer)
        VX_MESSAGE(WM_MOUSEACTIVATE, WMMouseActivate)
    VX_END_MESSAGE_MAP

    std::string FHintText;
    bool FShowing = false;
};

// The process's hint logic (one, owned by Application).
class THintManager : public TComponent {
public:
    explicit THintManager(TComponent* owner);
    ~THintManager() override;

    int GetHintPause() const { return FHintPause; }
    void SetHintPause(int ms) { FHintPause = ms; }
    int GetHintHidePause() const { return FHintHidePause; }
    void SetHintHidePause(int ms) { FHintHidePause = ms; }

    // The mouse is over target (screen point); area is the target's part
    // in screen coordinates the hint belongs to (empty: target's bounds).
    // Starts the wait for a new target; nothing for the same one.
    void MouseOver(TControl* target, TPoint screen, const TRect& area = {});
    // Hides the hint and forgets the target (a press, a key, leaving).
    void Cancel();
    // What the control layer tells the process's manager of every
    // control's mouse messages: a move over a control with ShowHint and a
    // Hint is MouseOver it; a move over another control without a hint
    // ends the current one, and so does a press.
    void ControlMouse(TControl* control, const TMessage& message);

    // The hint shown now ("" when none) and its target.
    bool IsHintShowing() const;
    std::string ShownHint() const;
    TControl* GetTarget() const { return FTarget; }
    THintWindow* GetHintWindow() const { return FWindow; }

    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class THintWindow;
    // hsExpired: the hint was shown and hid itself; it shows again only for
    // another target.
    enum TState : std::uint8_t { hsIdle, hsWaiting, hsShowing, hsExpired };
    void Tick();
    void ShowNow();
    bool CursorOnTarget() const;
    void StartTimer();
    void StopTimer();

    int FHintPause = 500;
    int FHintHidePause = 2500;
    THintWindow* FWindow = nullptr;
    TControl* FTarget = nullptr;
    TRect FArea;
    TPoint FCursor;
    TState FState = hsIdle;
    std::uint64_t FSince = 0;
    bool FTimer = false;
};

// The process's hint manager (made on first use, owned by Application).
THintManager* HintManager();
// The hint manager when one exists (nullptr otherwise); never makes one.
THintManager* ExistingHintManager();

}  // namespace vx
