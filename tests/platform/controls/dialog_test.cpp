/*
 * Tests message dialogs and the error dialogs that exceptions in handlers lead to. A hook set
 * beforehand receives the dialog once it is on the screen and either returns the answer itself or
 * returns mrNone after sending input, in which case the dialog's own modal loop yields the result.
 * The hook is also where a dialog must be inspected, since it is gone when MessageDlg returns.
 * With no hook set, the call fails with an exception.
 */
#include "tests/support/controls.h"

namespace vx::test {
namespace {

class Dialogs : public ControlsFixture {};

TEST_F(Dialogs, HookAnswersTheShownDialog) {
    std::string seen;
    bool painted = false;
    int buttons = 0;
    SetMessageDlgHook([&](TMessageForm& dlg) {
        seen = dlg.GetMessage();
        buttons = int(dlg.Buttons().size());
        // An empty update region means that no painting is outstanding, so the dialog was drawn
        // and not merely made visible before the hook ran.
        painted = IsWindowVisible(dlg.GetHandle()) && GetUpdateRgn(dlg.GetHandle()).IsEmpty();
        return mrCancel;
    });
    EXPECT_EQ(MessageDlg("Delete record?", mtConfirmation, {mbOK, mbCancel}), mrCancel);
    EXPECT_EQ(seen, "Delete record?");
    EXPECT_EQ(buttons, 2);
    EXPECT_TRUE(painted);
    EXPECT_EQ(Screen->GetFormCount(), 0);  // the dialog is gone again
}

TEST_F(Dialogs, ClickingAButtonThroughTheSimulatorEndsTheModalLoop) {
    TForm* main = MakeForm();
    ShowForm(main);
    bool mainDisabled = false;
    SetMessageDlgHook([&](TMessageForm& dlg) {
        // Must be read inside the hook: the main form is disabled only while the dialog runs, and
        // is enabled again when MessageDlg returns.
        mainDisabled = !IsWindowEnabled(main->GetHandle());
        TDialogButton* no = dlg.FindButton(mbNo);
        Sim.Click(no->GetHandle(), {10, 10});
        // Gives no answer of its own, so the result has to come from the click on No.
        return mrNone;
    });
    EXPECT_EQ(MessageDlg("Save changes?", mtConfirmation, {mbYes, mbNo, mbCancel}), mrNo);
    EXPECT_TRUE(mainDisabled);
    EXPECT_TRUE(IsWindowEnabled(main->GetHandle()));
}

TEST_F(Dialogs, EnterPressesTheDefaultButtonAndEscTheCancelButton) {
    SetMessageDlgHook([&](TMessageForm& dlg) {
        EXPECT_TRUE(dlg.FindButton(mbYes)->IsDefault());
        EXPECT_TRUE(dlg.FindButton(mbYes)->Focused());
        Sim.PressKey(VK_RETURN);
        return mrNone;
    });
    EXPECT_EQ(MessageDlg("Go on?", mtConfirmation, {mbYes, mbNo}), mrYes);
    SetMessageDlgHook([&](TMessageForm&) {
        Sim.PressKey(VK_ESCAPE);
        return mrNone;
    });
    EXPECT_EQ(MessageDlg("Go on?", mtConfirmation, {mbOK, mbCancel}), mrCancel);
    SetMessageDlgHook([&](TMessageForm&) {
        // The focus starts on the default button OK; Tab moves it to Cancel and Space presses it
        // there.
        Sim.PressKey(VK_TAB);
        Sim.PressKey(VK_SPACE);
        return mrNone;
    });
    EXPECT_EQ(MessageDlg("Go on?", mtConfirmation, {mbOK, mbCancel}), mrCancel);
}

TEST_F(Dialogs, DialogShowsTheMessageAndItsButtons) {
    std::unique_ptr<TSurface> shot;
    TRect bounds;
    SetMessageDlgHook([&](TMessageForm& dlg) {
        // The picture and the button's position are copied out here, while the dialog still
        // exists.
        shot = Sim.Screenshot(dlg.GetHandle());
        bounds = dlg.FindButton(mbOK)->GetBoundsRect();
        return mrOk;
    });
    MessageDlg("A rather long message that has to wrap onto more than one line of the dialog box.",
               mtInformation, {mbOK});
    ASSERT_TRUE(shot);
    // Some dark text pixels in the message area, the button's raised edge.
    int dark = 0;
    // The ranges leave out the margins and the left strip, so the count comes from the text area.
    for (int y = 12; y < 60; ++y)
        for (int x = 56; x < shot->Width() - 12; ++x)
            if (shot->PixelColor(x, y) == clBlack) ++dark;
    EXPECT_GT(dark, 50);
    // The default button: a frame, then a raised edge, light above and dark below.
    EXPECT_EQ(shot->PixelColor(bounds.Left, bounds.Top), TColor(ColorToRGB(clWindowFrame)));
    // One pixel inside the frame. Right and Bottom lie just past the button, so its last pixel is
    // at -1 and the dark edge at -2.
    EXPECT_EQ(shot->PixelColor(bounds.Left + 1, bounds.Top + 1), TColor(ColorToRGB(cl3DLight)));
    EXPECT_EQ(shot->PixelColor(bounds.Right - 2, bounds.Bottom - 2), TColor(ColorToRGB(cl3DDkShadow)));
}

TEST_F(Dialogs, WithoutAHookAHeadlessDialogFailsInsteadOfHanging) {
    // Relies on no hook being set at this point.
    EXPECT_THROW(MessageDlg("Nobody answers", mtWarning, {mbOK}), EInvalidOperation);
    EXPECT_EQ(Screen->GetFormCount(), 0);
}

}  // namespace
}  // namespace vx::test

namespace vx::test {
namespace {

class Errors : public ControlsFixture {};

TEST_F(Errors, AnErrorInAHandlerIsShownInAnErrorDialog) {
    TForm* form = MakeForm();
    TProbe* a = MakeProbe(form, "A", Bounds(10, 10, 50, 50));
    ShowForm(form);
    std::string shown;
    // Starts with a value other than mtError, so the last check can't pass unless the hook ran.
    TMsgDlgType type = mtCustom;
    SetMessageDlgHook([&](TMessageForm& dlg) {
        shown = dlg.GetMessage();
        type = dlg.GetDialogType();
        return mrOk;
    });
    a->OnMouseDown = [](TObject*, TMouseButton, TShiftState, int, int) { throw EConvertError("'abc' is not a number"); };
    Sim.Click(a->GetHandle(), {5, 5});
    // The dialog adds a full stop that the exception's text doesn't have.
    EXPECT_EQ(shown, "'abc' is not a number.");
    EXPECT_EQ(type, mtError);
}

TEST_F(Errors, WithoutAnyoneToAnswerTheErrorReachesTheCaller) {
    TForm* form = MakeForm();
    TProbe* a = MakeProbe(form, "A", Bounds(10, 10, 50, 50));
    ShowForm(form);
    a->OnMouseDown = [](TObject*, TMouseButton, TShiftState, int, int) { throw EConvertError("bad"); };
    // No hook is set, so the exception travels out through the simulated click to the test.
    EXPECT_THROW(Sim.Click(a->GetHandle(), {5, 5}), EConvertError);
}

}  // namespace
}  // namespace vx::test
