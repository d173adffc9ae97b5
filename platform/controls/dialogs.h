#pragma once

// Message dialogs: a real modal form with an icon, the message and buttons.

#include <functional>
#include <string>
#include <vector>

#include "platform/controls/forms.h"

namespace vx {

enum TMsgDlgType : std::uint8_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : std::uint8_t {
    mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp
};
using TMsgDlgButtons = TSet<TMsgDlgBtn>;

// The modal result a button gives, and its caption ("&Yes", "OK", ...).
TModalResult ModalResultOf(TMsgDlgBtn button);
std::string ButtonCaption(TMsgDlgBtn button);
// "Warning", "Error", "Information", "Confirm", or the application title.
std::string DialogCaption(TMsgDlgType type);

class TMessageForm;

// A button of a message form.
class TDialogButton : public TCustomControl {
public:
    TDialogButton(TMessageForm* form, TMsgDlgBtn kind);
    TMsgDlgBtn Kind() const { return FKind; }
    bool IsDefault() const { return FDefault; }
    void SetDefault(bool value) { FDefault = value; }
    bool IsCancel() const { return FCancel; }
    void SetCancel(bool value) { FCancel = value; }
    void Click() override;

protected:
    void Paint() override;
    void KeyDown(int& key, TShiftState shift) override;
    void KeyPress(char32_t& key) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void WMSetFocus(TMessage& message);
    void WMKillFocus(TMessage& message);

    VX_MESSAGE_MAP(TCustomControl)
        VX_MESSAGE(WM_SETFOCUS, WMSetFocus)
        VX_MESSAGE(WM_KILLFOCUS, WMKillFocus)
    VX_END_MESSAGE_MAP

private:
    TMessageForm* FForm;
    TMsgDlgBtn FKind;
    bool FDefault = false;
    bool FCancel = false;
    bool FPressed = false;
};

// The dialog MessageDlg shows: the message, a type icon and one button per
// requested button, the first default (Enter) and Cancel/No the Esc button.
class TMessageForm : public TCustomForm {
public:
    TMessageForm(TComponent* owner, const std::string& message, TMsgDlgType type,
                 TMsgDlgButtons buttons);

    const std::string& GetMessage() const { return FMessage; }
    TMsgDlgType GetDialogType() const { return FType; }
    const std::vector<TDialogButton*>& Buttons() const { return FButtons; }
    TDialogButton* FindButton(TMsgDlgBtn kind) const;
    // Presses a button as a click would.
    void ClickButton(TMsgDlgBtn kind);

protected:
    void PaintWindow(HDC dc) override;
    void KeyDown(int& key, TShiftState shift) override;

private:
    std::string FMessage;
    TMsgDlgType FType;
    std::vector<TDialogButton*> FButtons;
    TRect FTextRect;
};

// Shows a modal message dialog and returns the modal result of the button
// chosen (mrCancel when the dialog is closed otherwise).
TModalResult MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons,
                        int helpContext = 0);
void ShowMessage(const std::string& message);

// Tests answer dialogs through a hook, called once the dialog is shown and
// painted: a result other than mrNone closes it with that result; mrNone
// leaves it open (the hook may have pressed a button itself, e.g. through
// the Simulator or ClickButton).
using TMessageDlgHook = std::function<TModalResult(TMessageForm& dialog)>;
void SetMessageDlgHook(TMessageDlgHook hook);

}  // namespace vx
