/*
 * Drives a masked edit with simulated keys, clipboard shortcuts and an exit message, then compares
 * what it displays with what the mask lets through. The displayed text has a fixed length once a
 * mask is set: unfilled positions hold the blank character, and editing fills or blanks them
 * without shifting their neighbours. GetEditText returns that full display, while GetText can
 * leave out literals, depending on the mask.
 */
#include "tests/support/edits.h"

namespace vx::testing_edits {
namespace {

class MaskEdit : public EditFixture {
protected:
    TMaskEdit* MakePhone() {
        TMaskEdit* e = MakeEdit<TMaskEdit>();
        // The mask gives 13 characters: digits at 1-3, 5-7 and 9-12, literals at 0, 4 and 8. The
        // middle field 1 keeps the literals in GetText, and the last field sets the blank
        // character.
        e->SetEditMask("!\\(999\\)000-0000;1;_");
        e->SetSelStart(0);
        return e;
    }
};

TEST_F(MaskEdit, TypingFillsInputPositionsAndSkipsLiterals) {
    TMaskEdit* e = MakePhone();
    EXPECT_EQ(e->GetEditText(), "(___)___-____");
    Sim.TypeText("5551234567");
    EXPECT_EQ(e->GetEditText(), "(555)123-4567");
    EXPECT_EQ(e->GetText(), "(555)123-4567");
    EXPECT_TRUE(e->GetModified());
}

TEST_F(MaskEdit, RejectedCharactersLeaveTheTextAlone) {
    TMaskEdit* e = MakePhone();
    Sim.TypeText("5a5");
    // The rejected "a" does not move the caret, so the second 5 lands at index 2 and not at index
    // 3.
    EXPECT_EQ(e->GetEditText(), "(55_)___-____");
    // Past the last position nothing more is taken.
    Sim.TypeText("51234567890");
    // Eight positions were still open, so 51234567 fills them and 890 is dropped.
    EXPECT_EQ(e->GetEditText(), "(555)123-4567");
}

TEST_F(MaskEdit, BackspaceAndDeleteBlankPositionsInPlace) {
    TMaskEdit* e = MakePhone();
    Sim.TypeText("5551234567");
    Sim.PressKey(VK_BACK);
    EXPECT_EQ(e->GetEditText(), "(555)123-456_");
    Sim.PressKey(VK_HOME);
    Sim.PressKey(VK_DELETE);  // the first input position after the literal
    EXPECT_EQ(e->GetEditText(), "(_55)123-456_");
    e->SetSelStart(5);
    e->SetSelLength(4);        // "123-"
    Sim.PressKey(VK_DELETE);
    // The selection spans indices 5 to 8, but the literal at 8 survives. The digits after it stay
    // where they are.
    EXPECT_EQ(e->GetEditText(), "(_55)___-456_");
}

TEST_F(MaskEdit, TextWithoutLiteralsAndCaseConversion) {
    TMaskEdit* e = MakeEdit<TMaskEdit>();
    // The > turns letters into upper case, and the middle field 0 strips the dash and the blanks
    // from GetText.
    e->SetEditMask(">LL-000;0;*");
    e->SetSelStart(0);
    Sim.TypeText("ab12");
    EXPECT_EQ(e->GetEditText(), "AB-12*");
    EXPECT_EQ(e->GetText(), "AB12");
    e->SetText("xy987");
    EXPECT_EQ(e->GetEditText(), "XY-987");
    EXPECT_FALSE(e->GetModified());
}

TEST_F(MaskEdit, PasteGoesThroughTheMask) {
    TMaskEdit* e = MakePhone();
    SetClipboardText("(555) 12x3");
    Sim.PressKey('V', {ssCtrl});
    // The pasted literals match the mask, while the space and the x are dropped without ending the
    // paste.
    EXPECT_EQ(e->GetEditText(), "(555)123-____");
}

TEST_F(MaskEdit, CutBlanksThePositionsItTakes) {
    TMaskEdit* e = MakePhone();
    e->SetText("5551234567");
    e->SetSelStart(5);
    e->SetSelLength(3);
    Sim.PressKey('X', {ssCtrl});
    EXPECT_EQ(GetClipboardText(), "123");
    EXPECT_EQ(e->GetEditText(), "(555)___-4567");
}

TEST_F(MaskEdit, ValidationNamesTheFirstMissingPositionAndPlacesTheCaret) {
    TMaskEdit* e = MakePhone();
    Sim.TypeText("555123");
    try {
        e->ValidateEdit();
        FAIL() << "an incomplete text passed";
    } catch (const EDBEditError& error) {
        // The first gap is at index 9, and the message counts from one, hence 10. The caret goes
        // to the same gap, so typing can carry on there.
        EXPECT_NE(error.Message().find("position 10"), std::string::npos) << error.Message();
    }
    EXPECT_EQ(e->GetSelStart(), 9);
    Sim.TypeText("4567");
    EXPECT_NO_THROW(e->ValidateEdit());
}

TEST_F(MaskEdit, LeavingAChangedIncompleteFieldRaisesAndKeepsTheFocus) {
    TMaskEdit* e = MakePhone();
    auto* other = new TEdit(Form);
    other->SetParent(Form);
    other->SetBounds(10, 50, 100, 21);
    Sim.ProcessMessages();
    Sim.TypeText("55");
    // CM_EXIT is sent directly, so the check runs without a real focus change to the other edit.
    EXPECT_THROW(e->Perform(CM_EXIT), EDBEditError);
    EXPECT_TRUE(e->Focused());
    // An untouched field leaves without a complaint.
    e->SetText("");
    EXPECT_NO_THROW(e->Perform(CM_EXIT));
}

TEST_F(MaskEdit, EscapeRestoresTheLastValidText) {
    TMaskEdit* e = MakePhone();
    // Text set from code becomes the state that Escape goes back to. The 9 then overwrites the
    // digit at index 1.
    e->SetText("5551234567");
    e->SetSelStart(1);
    Sim.TypeText("9");
    EXPECT_EQ(e->GetEditText(), "(955)123-4567");
    Sim.PressKey(VK_ESCAPE);
    EXPECT_EQ(e->GetEditText(), "(555)123-4567");
    EXPECT_FALSE(e->GetModified());
}

TEST_F(MaskEdit, WithoutAMaskItIsAPlainEdit) {
    TMaskEdit* e = MakeEdit<TMaskEdit>();
    Sim.TypeText("free text");
    EXPECT_EQ(e->GetText(), "free text");
    EXPECT_EQ(e->GetEditText(), "free text");
    // A mask set later formats the text that is there.
    e->SetText("12");
    e->SetEditMask("00:00;1;_");
    EXPECT_EQ(e->GetEditText(), "12:__");
}

}  // namespace
}  // namespace vx::testing_edits
