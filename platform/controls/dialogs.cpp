// Message dialogs.

#include "platform/controls/dialogs.h"

#include <algorithm>

#include "platform/rtl/finally.h"

namespace vx {

namespace {

// Builds and runs modal message boxes. MessageDlg creates a form that measures its text and lays
// out a row of buttons in its constructor, then ShowModal loops until a modal result is set. A
// button's Click turns its kind into that result through ModalResultOf, so mouse, keyboard and
// ClickButton end in the same place. The shared DialogHook, when set, is run from a message posted
// before the loop starts and can answer the dialog in the user's place.
TMessageDlgHook DialogHook;

// Runs the test hook once the dialog shows.
constexpr UINT CM_RUNDIALOGHOOK = CM_BASE + 100;

constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;
constexpr int ButtonSpacing = 8;
constexpr int Margin = 12;
constexpr int IconSize = 32;

}  // namespace

// mbHelp falls to the default and gives mrNone, which ShowModal reads as "no answer yet", so
// pressing Help leaves the dialog open.
TModalResult ModalResultOf(TMsgDlgBtn button) {
    switch (button) {
        case mbYes: return mrYes;
        case mbNo: return mrNo;
        case mbOK: return mrOk;
        case mbCancel: return mrCancel;
        case mbAbort: return mrAbort;
        case mbRetry: return mrRetry;
        case mbIgnore: return mrIgnore;
        case mbAll: return mrAll;
        case mbNoToAll: return mrNoToAll;
        case mbYesToAll: return mrYesToAll;
        default: return mrNone;
    }
}

// The ampersand marks the underlined letter, since Paint draws captions without DT_NOPREFIX. "No
// to All" marks its "o" because plain "No" already uses the "N".
std::string ButtonCaption(TMsgDlgBtn button) {
    switch (button) {
        case mbYes: return "&Yes";
        case mbNo: return "&No";
        case mbOK: return "OK";
        case mbCancel: return "Cancel";
        case mbAbort: return "&Abort";
        case mbRetry: return "&Retry";
        case mbIgnore: return "&Ignore";
        case mbAll: return "&All";
        case mbNoToAll: return "N&o to All";
        case mbYesToAll: return "Yes to &All";
        default: return "&Help";
    }
}

// mtCustom takes the application title, or an empty caption when there is no Application.
std::string DialogCaption(TMsgDlgType type) {
    switch (type) {
        case mtWarning: return "Warning";
        case mtError: return "Error";
        case mtInformation: return "Information";
        case mtConfirmation: return "Confirm";
        default: return Application ? Application->GetTitle() : std::string();
    }
}

void SetMessageDlgHook(TMessageDlgHook hook) { DialogHook = std::move(hook); }

// --- TDialogButton ---------------------------------------------------------------------

TDialogButton::TDialogButton(TMessageForm* form, TMsgDlgBtn kind)
    : TCustomControl(form), FForm(form), FKind(kind) {
    SetText(ButtonCaption(kind));
    SetTabStop(true);
    FColor = clBtnFace;
    FParentColor = false;
    FControlStyle += csOpaque;
}

void TDialogButton::Click() {
    TCustomControl::Click();
    // Setting the result closes nothing by itself; the ShowModal loop notices it after the current
    // message and then asks CloseQuery.
    FForm->SetModalResult(ModalResultOf(FKind));
}

void TDialogButton::Paint() {
    TCanvas* canvas = GetCanvas();
    HDC dc = canvas->GetHandle();
    TRect r = GetClientRect();
    FillRect(dc, r, CreateSolidBrush(clBtnFace));
    // The dark frame takes one pixel, so the rectangle shrinks before the edge is drawn inside it;
    // otherwise the edge would paint over the frame.
    if (FDefault || Focused()) {
        FrameRect(dc, r, CreateSolidBrush(clWindowFrame));
        InflateRect(r, -1, -1);
    }
    TRect edge = r;
    DrawEdge(dc, edge, FPressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    SelectObject(dc, GetFont()->GetHandle());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, clBtnText);
    TRect text = r;
    // Moving the caption one pixel right and down goes with the sunken edge and makes the button
    // look pushed in.
    if (FPressed) OffsetRect(text, 1, 1);
    DrawText(dc, GetText(), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (Focused()) {
        TRect focus = r;
        InflateRect(focus, -3, -3);
        DrawFocusRect(dc, focus);
    }
}

void TDialogButton::KeyDown(int& key, TShiftState shift) {
    TCustomControl::KeyDown(key, shift);
    // Enter presses the focused button, which need not be the default one. Zeroing the key marks
    // it as used up.
    if (key == VK_RETURN) {
        key = 0;
        Click();
    }
}

void TDialogButton::KeyPress(char32_t& key) {
    TCustomControl::KeyPress(key);
    if (key == U' ') {
        key = 0;
        Click();
    }
}

void TDialogButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        if (CanFocus()) SetFocus();
        FPressed = true;
        Invalidate();
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TDialogButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // A release counts only after a press that began on this button. The handler just restores the
    // raised look and leaves the rest to the inherited method.
    if (button == mbLeft && FPressed) {
        FPressed = false;
        Invalidate();
    }
    TCustomControl::MouseUp(button, shift, x, y);
}

void TDialogButton::WMSetFocus(TMessage& message) {
    TCustomControl::WMSetFocus(message);
    // Paint draws the frame and dotted rectangle from Focused(), so a focus change needs a repaint
    // here and in WMKillFocus.
    Invalidate();
}

void TDialogButton::WMKillFocus(TMessage& message) {
    TCustomControl::WMKillFocus(message);
    Invalidate();
}

// --- TMessageForm ------------------------------------------------------------------------------

TMessageForm::TMessageForm(TComponent* owner, const std::string& message, TMsgDlgType type,
                           TMsgDlgButtons buttons)
    : TCustomForm(owner), FMessage(message), FType(type) {
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetText(DialogCaption(type));
    // Key preview lets the form's KeyDown see Esc although a button holds the focus.
    SetKeyPreview(true);
    // Lay out: icon, text wrapped at 360 pixels, one row of buttons.
    HDC dc = GetDC(nullptr);
    // The font must be selected before measuring, and the flags match those in PaintWindow, or the
    // text would wrap differently from the space reserved for it.
    SelectObject(dc, GetFont()->GetHandle());
    TRect text = Rect(0, 0, 360, 0);
    DrawText(dc, message, text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    ReleaseDC(nullptr, dc);
    int textLeft = FType == mtCustom ? Margin : Margin + IconSize + Margin;
    // The row is at least as tall as the icon. A 13 pixel line beside an icon gives a height of
    // 32, and the text moves down (32 - 13) / 2 = 9 pixels to sit centred.
    int textHeight = std::max(text.Height(), FType == mtCustom ? 0 : IconSize);
    FTextRect = Bounds(textLeft, Margin, text.Width(), text.Height());
    if (text.Height() < IconSize && FType != mtCustom) OffsetRect(FTextRect, 0, (IconSize - text.Height()) / 2);

    std::vector<TMsgDlgBtn> kinds;
    // Walking the enum fixes the button order whatever order the caller named them in. An empty
    // set gets an OK button, so the dialog can be answered.
    for (int b = mbYes; b <= mbHelp; ++b)
        if (buttons.Contains(TMsgDlgBtn(b))) kinds.push_back(TMsgDlgBtn(b));
    if (kinds.empty()) kinds.push_back(mbOK);
    // Yes and No give 2 * 75 + 8 = 158, so the form is at least 158 + 24 = 182 wide, even for a
    // very short message.
    int rowWidth = int(kinds.size()) * ButtonWidth + int(kinds.size() - 1) * ButtonSpacing;
    int width = std::max(textLeft + text.Width() + Margin, rowWidth + 2 * Margin);
    int buttonsTop = Margin + textHeight + Margin + 4;
    SetBounds(0, 0, width, buttonsTop + ButtonHeight + Margin);

    // The default is OK, then Yes, then the first button; Esc takes Cancel, then No, then the
    // default. Abort, Retry and Ignore therefore make Abort both the default and the Esc button.
    TMsgDlgBtn defaultKind = buttons.Contains(mbOK) ? mbOK : buttons.Contains(mbYes) ? mbYes : kinds.front();
    TMsgDlgBtn cancelKind = buttons.Contains(mbCancel) ? mbCancel : buttons.Contains(mbNo) ? mbNo : defaultKind;
    int x = (width - rowWidth) / 2;
    for (TMsgDlgBtn kind : kinds) {
        auto* b = new TDialogButton(this, kind);
        b->SetBounds(x, buttonsTop, ButtonWidth, ButtonHeight);
        b->SetDefault(kind == defaultKind);
        b->SetCancel(kind == cancelKind);
        b->SetParent(this);
        FButtons.push_back(b);
        x += ButtonWidth + ButtonSpacing;
    }
    // The field is assigned directly because SetActiveControl throws for a control that cannot
    // take the focus, and the form is not shown yet. Activate passes the focus on later.
    SetActiveControl(nullptr);
    for (TDialogButton* b : FButtons)
        if (b->IsDefault()) FActiveControl = b;
}

TDialogButton* TMessageForm::FindButton(TMsgDlgBtn kind) const {
    for (TDialogButton* b : FButtons)
        if (b->Kind() == kind) return b;
    return nullptr;
}

void TMessageForm::ClickButton(TMsgDlgBtn kind) {
    // A kind the dialog does not have is ignored without an error.
    if (TDialogButton* b = FindButton(kind)) b->Click();
}

void TMessageForm::KeyDown(int& key, TShiftState shift) {
    TCustomForm::KeyDown(key, shift);
    if (key == VK_ESCAPE) {
        key = 0;
        for (TDialogButton* b : FButtons)
            if (b->IsCancel()) {
                b->Click();
                return;
            }
        // Reached when no button is marked as the cancel button.
        SetModalResult(mrCancel);
    }
}

void TMessageForm::PaintWindow(HDC dc) {
    TRect client = GetClientRect();
    FillRect(dc, client, CreateSolidBrush(clBtnFace));
    if (FType != mtCustom) {
        // A round sign with its letter: "!" warnings, "x" errors, "i" information, "?" questions.
        TColor fill = FType == mtError ? clRed : FType == mtWarning ? clYellow : clBlue;
        TColor ink = FType == mtWarning ? clBlack : clWhite;
        const char* letter = FType == mtError ? "x" : FType == mtWarning ? "!" : FType == mtInformation ? "i" : "?";
        HBRUSH oldBrush = SelectObject(dc, CreateSolidBrush(fill));
        HPEN oldPen = SelectObject(dc, CreatePen(psSolid, 1, clBlack));
        std::vector<TPoint> pts;
        // An octagon approximates the circle with pixel-exact edges.
        int l = Margin, t = Margin, s = IconSize, c = 9;
        pts = {{l + c, t}, {l + s - c, t}, {l + s, t + c}, {l + s, t + s - c},
               {l + s - c, t + s}, {l + c, t + s}, {l, t + s - c}, {l, t + c}};
        Polygon(dc, pts.data(), int(pts.size()));
        // The old brush and pen go back before the letter and text are drawn.
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        TRect icon = Bounds(l, t, s, s);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, ink);
        SelectObject(dc, GetFont()->GetHandle());
        DrawText(dc, letter, icon, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    SelectObject(dc, GetFont()->GetHandle());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, clWindowText);
    TRect text = FTextRect;
    // DT_NOPREFIX shows an ampersand in the message as it is. The rectangle is copied because
    // DrawText may be handed one it can change.
    DrawText(dc, FMessage, text, DT_WORDBREAK | DT_NOPREFIX);
}

namespace {

class THookedMessageForm : public TMessageForm {
public:
    using TMessageForm::TMessageForm;

protected:
    void RunHook(TMessage&) {
        // The hook is tested again because it may have been cleared between posting and arrival.
        if (!DialogHook) return;
        // Let the dialog paint first, so the hook sees what a user would.
        WindowManager().ProcessMessages();
        TModalResult r = DialogHook(*this);
        if (r != mrNone) SetModalResult(r);
    }
    VX_MESSAGE_MAP(TMessageForm)
        VX_MESSAGE(CM_RUNDIALOGHOOK, RunHook)
    VX_END_MESSAGE_MAP
};

}  // namespace

TModalResult MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons, int) {
    auto* form = new THookedMessageForm(Application, message, type, buttons);
    // Deletes the form when ShowModal throws as well as when it returns.
    TFinally free([form] { delete form; });
    // Posting matters: ShowModal resets the modal result on entry, so an answer given now would be
    // lost. The message waits until the modal loop runs.
    if (DialogHook) PostMessage(form->GetHandle(), CM_RUNDIALOGHOOK, 0, 0);
    return form->ShowModal();
}

void ShowMessage(const std::string& message) { MessageDlg(message, mtCustom, {mbOK}); }

}  // namespace vx
