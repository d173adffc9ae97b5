/*
 * Drives single-line and wrapping edit controls through simulated keys, mouse input, window
 * messages and the clipboard, then compares the text, selection, caret and painted pixels with
 * fixed results. Each test makes its own edit through the fixture and sends input that depends on
 * the caret or selection left by the step before, so the order of steps within a test matters.
 * Positions are counted in characters from 0, with CR and LF as two. Pixel checks rest on a fixed
 * font of 7 by 13 pixels, with text starting at 1,1.
 */
#include "tests/support/edits.h"

namespace vx::testing_edits {
namespace {

using Edit = EditFixture;

// The caret goes from 4 to 3 with the left arrow, and the inserted "l" brings it back to 4. Four
// typed letters plus one make 5 changes, so the arrow key must raise none.
TEST_F(Edit, TypingInsertsAtTheCaretAndRaisesOnChange) {
    TEdit* e = MakeEdit();
    int changes = 0;
    e->OnChange = [&](TObject*) { ++changes; };
    Sim.TypeText("helo");
    Sim.PressKey(VK_LEFT);
    Sim.TypeText("l");
    EXPECT_EQ(e->GetText(), "hello");
    EXPECT_EQ(e->GetSelStart(), 4);
    EXPECT_EQ(changes, 5);
    EXPECT_TRUE(e->GetModified());
    // Setting the text is no user modification.
    e->SetText("new");
    // SetText clears the modified flag but still raises OnChange, which makes the sixth change.
    EXPECT_FALSE(e->GetModified());
    EXPECT_EQ(changes, 6);
}

TEST_F(Edit, TextBeyondTheKeyboardArrivesAsCharacters) {
    TEdit* e = MakeEdit();
    Sim.TypeText("\xC3\xA4\xE2\x82\xAC");  // a-umlaut, euro sign
    EXPECT_EQ(e->GetText(), "\xC3\xA4\xE2\x82\xAC");
    // The five UTF-8 bytes, two for the umlaut and three for the euro sign, count as two
    // characters. Backspace must therefore remove all three bytes of the last one.
    EXPECT_EQ(e->GetTextLen(), 2);
    Sim.PressKey(VK_BACK);
    EXPECT_EQ(e->GetText(), "\xC3\xA4");
}

TEST_F(Edit, ShiftArrowsSelectAndTypingReplacesTheSelection) {
    TEdit* e = MakeEdit();
    Sim.TypeText("abcdef");
    Sim.PressKey(VK_HOME);
    // Home has put the caret at 0, so two extending steps select positions 0 to 2.
    Sim.PressKey(VK_RIGHT, {ssShift});
    Sim.PressKey(VK_RIGHT, {ssShift});
    EXPECT_EQ(e->GetSelText(), "ab");
    Sim.TypeText("X");
    EXPECT_EQ(e->GetText(), "Xcdef");
    // Typing "X" over "ab" leaves the caret at 1, which is where this selection starts.
    Sim.PressKey(VK_END, {ssShift});
    EXPECT_EQ(e->GetSelText(), "cdef");
    Sim.PressKey(VK_DELETE);
    EXPECT_EQ(e->GetText(), "X");
    Sim.PressKey(VK_BACK);
    EXPECT_EQ(e->GetText(), "");
}

// The words begin at 0, 4 and 9. The second step right crosses both blanks at 7 and 8 in one go,
// and the step left returns to the start of a word, not to its end.
TEST_F(Edit, CtrlArrowsMoveByWords) {
    TEdit* e = MakeEdit();
    e->SetText("one two  three");
    e->SetSelStart(0);
    Sim.PressKey(VK_RIGHT, {ssCtrl});
    EXPECT_EQ(e->GetSelStart(), 4);
    Sim.PressKey(VK_RIGHT, {ssCtrl});
    EXPECT_EQ(e->GetSelStart(), 9);
    Sim.PressKey(VK_LEFT, {ssCtrl});
    EXPECT_EQ(e->GetSelStart(), 4);
}

TEST_F(Edit, SelectionProperties) {
    TEdit* e = MakeEdit();
    e->SetText("completion");
    e->SetSelStart(3);
    e->SetSelLength(4);
    EXPECT_EQ(e->GetSelText(), "plet");
    // A negative length runs back from SelStart.
    e->SetSelStart(10);
    // The length is -6, so the selection covers positions 4 to 10: SelStart becomes 4 and the
    // length is reported as a positive 6.
    e->SetSelLength(4 - 10);
    EXPECT_EQ(e->GetSelStart(), 4);
    EXPECT_EQ(e->GetSelLength(), 6);
    EXPECT_EQ(e->GetSelText(), "letion");
    // Replacing "letion" leaves "comp" in front of the new "ete".
    e->SetSelText("ete");
    EXPECT_EQ(e->GetText(), "compete");
    // Positions count characters, not bytes.
    e->SetText("\xC3\xA4\xC3\xB6x");
    e->SetSelStart(1);
    e->SetSelLength(1);
    EXPECT_EQ(e->GetSelText(), "\xC3\xB6");
}

TEST_F(Edit, MaxLengthAndReadOnly) {
    TEdit* e = MakeEdit();
    e->SetMaxLength(3);
    // The fourth letter is dropped once three are in; the text already typed stays.
    Sim.TypeText("abcd");
    EXPECT_EQ(e->GetText(), "abc");
    e->SetReadOnly(true);
    // Both kinds of user change, deleting and typing, have to be refused while the edit is
    // read-only.
    Sim.PressKey(VK_BACK);
    Sim.TypeText("z");
    EXPECT_EQ(e->GetText(), "abc");
    Sim.PressKey(VK_HOME);  // the caret still moves
    EXPECT_EQ(e->GetSelStart(), 0);
    // A text set by the program is kept whole.
    e->SetText("longer than three");
    EXPECT_EQ(e->GetText(), "longer than three");
}

TEST_F(Edit, ClipboardThroughTheWindowSystem) {
    TEdit* e = MakeEdit();
    e->SetText("copy me");
    e->SelectAll();
    Sim.PressKey('C', {ssCtrl});
    EXPECT_EQ(GetClipboardText(), "copy me");
    // Position 4 is the blank after "copy", so the cut takes " me" with its leading blank.
    e->SetSelStart(4);
    e->SetSelLength(3);
    Sim.PressKey('X', {ssCtrl});
    EXPECT_EQ(GetClipboardText(), " me");
    EXPECT_EQ(e->GetText(), "copy");
    // The cut leaves the caret at the end of "copy"; without Home the paste would simply restore
    // the old text.
    Sim.PressKey(VK_HOME);
    Sim.PressKey('V', {ssCtrl});
    EXPECT_EQ(e->GetText(), " mecopy");
    // A single line takes a pasted text up to its first line break.
    SetClipboardText("a\r\nb");
    Sim.PressKey('V', {ssCtrl});
    EXPECT_EQ(e->GetText(), " mea" "copy");
    // Undo takes back just the last paste. The earlier paste of " me" stays in the text.
    Sim.PressKey('Z', {ssCtrl});
    EXPECT_EQ(e->GetText(), " mecopy");
}

// The expected caret positions follow from (x - 1) / 7 rounded to the nearest boundary. The fourth
// character spans 22 to 29 with its middle at 25.5, so x = 23 gives 3 and x = 26 gives 4.
TEST_F(Edit, MousePlacesTheCaretDragsSelectAndDoubleClickSelectsAWord) {
    TEdit* e = MakeEdit();
    e->SetText("alpha beta");
    HWND wnd = e->GetHandle();
    // Characters are 7 pixels wide from x = 1: the boundary after the
    // third character is at 22; a click past a character's middle lands
    // after it.
    Sim.Click(wnd, {23, 5});
    EXPECT_EQ(e->GetSelStart(), 3);
    EXPECT_EQ(e->GetSelLength(), 0);
    Sim.Click(wnd, {26, 5});
    EXPECT_EQ(e->GetSelStart(), 4);
    Sim.MouseDown(wnd, {1, 5});
    // 36 is 1 + 5 * 7, the boundary after the fifth character, so the drag covers exactly "alpha".
    Sim.MouseMove(wnd, {36, 5});
    Sim.MouseUp(wnd, {36, 5});
    EXPECT_EQ(e->GetSelText(), "alpha");
    // Time has to pass so that the drag's press is not counted towards the double-click that
    // follows.
    Clock.Advance(1000);
    // x = 50 falls in character 7, the "e" of "beta"; the selection must grow from there to both
    // ends of the word.
    Sim.DoubleClick(wnd, {50, 5});
    EXPECT_EQ(e->GetSelText(), "beta");
}

TEST_F(Edit, EditMessages) {
    TEdit* e = MakeEdit();
    e->SetText("message");
    HWND wnd = e->GetHandle();
    SendMessage(wnd, EM_SETSEL, 2, 5);
    DWORD start = 0, end = 0;
    // The range comes back twice, through the two pointers and packed into the result, and the two
    // must agree.
    const LRESULT r = SendMessage(wnd, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    EXPECT_EQ(start, 2u);
    EXPECT_EQ(end, 5u);
    EXPECT_EQ(LOWORD(std::uintptr_t(r)), 2);
    EXPECT_EQ(HIWORD(std::uintptr_t(r)), 5);
    // An end of -1 stands for the end of the text, while a start of -1 in the next call removes
    // the selection.
    SendMessage(wnd, EM_SETSEL, 0, LPARAM(-1));
    EXPECT_EQ(e->GetSelLength(), 7);
    SendMessage(wnd, EM_SETSEL, WPARAM(-1), 0);
    EXPECT_EQ(e->GetSelLength(), 0);
    TRect fr = Rect(4, 2, 150, 14);
    SendMessage(wnd, EM_SETRECTNP, 0, LPARAM(&fr));
    EXPECT_EQ(e->GetFormatRect(), fr);
    EXPECT_EQ(SendMessage(wnd, EM_GETLINECOUNT), 1);
    EXPECT_EQ(SendMessage(wnd, EM_LINEFROMCHAR, 5), 0);
}

TEST_F(Edit, LongTextScrollsToKeepTheCaretVisible) {
    TEdit* e = MakeEdit(50);
    Sim.TypeText("0123456789");
    // 10 characters need 70 pixels; the caret's position stays inside.
    const TPoint p = e->PosFromChar(10);
    EXPECT_GE(p.X, e->GetFormatRect().Left);
    EXPECT_LT(p.X, e->GetFormatRect().Right);
    // Going back to the start must undo the scrolling completely, so that the first character sits
    // on the left edge again.
    Sim.PressKey(VK_HOME);
    EXPECT_EQ(e->PosFromChar(0).X, e->GetFormatRect().Left);
}

TEST_F(Edit, MultiLineWrapsAtBlanksAndCountsLines) {
    auto* e = MakeEdit<TWrapEdit>(100);
    e->SetBounds(10, 10, 100, 60);
    // The format rectangle is 98 pixels wide: 14 characters a line.
    e->SetText("the quick brown fox jumps\r\nover");
    // Lines: "the quick ", "brown fox ", "jumps", "over".
    HWND wnd = e->GetHandle();
    // "the quick brown" would need 15 characters and only 14 fit, so the line breaks after the
    // blank at 9. The blank stays on the first line and the second starts at 10.
    EXPECT_EQ(SendMessage(wnd, EM_GETLINECOUNT), 4);
    EXPECT_EQ(e->LineIndex(1), 10);
    EXPECT_EQ(SendMessage(wnd, EM_LINEFROMCHAR, 12), 1);
    EXPECT_EQ(e->LineIndex(2), 20);
    // "jumps" fills 20 to 24 and CR LF take 25 and 26, which puts "over" at 27.
    EXPECT_EQ(SendMessage(wnd, EM_LINEFROMCHAR, 27), 3);  // after CR LF
    EXPECT_EQ(e->LineIndex(3), 27);
    // A word longer than a line is cut between characters.
    e->SetText("abcdefghijklmnopqrstuvwxyz");
    // 26 letters without a blank give a line of 14 and one of 12.
    EXPECT_EQ(e->GetLineCount(), 2);
    EXPECT_EQ(e->LineIndex(1), 14);
}

TEST_F(Edit, MultiLineUpDownAndEnter) {
    auto* e = MakeEdit<TWrapEdit>(100);
    e->SetBounds(10, 10, 100, 60);
    e->SetSelStart(0);
    Sim.TypeText("first");
    Sim.PressKey(VK_RETURN);
    Sim.TypeText("second");
    EXPECT_EQ(e->GetText(), "first\r\nsecond");
    Sim.PressKey(VK_UP);
    EXPECT_EQ(e->LineFromChar(e->GetSelStart()), 0);
    // The caret was in column 6 after "second", but "first" has just five characters, so it stops
    // at the line's end.
    EXPECT_EQ(e->GetSelStart(), 5);
    Sim.PressKey(VK_DOWN);
    EXPECT_EQ(e->GetSelStart(), 12);
    // Backspace after a line break removes CR and LF together.
    Sim.PressKey(VK_HOME);
    Sim.PressKey(VK_BACK);
    EXPECT_EQ(e->GetText(), "firstsecond");
}

TEST_F(Edit, MultiLineScrollsLinesToKeepTheCaretVisible) {
    auto* e = MakeEdit<TWrapEdit>(100);
    e->SetBounds(10, 10, 100, 28);  // the format rectangle holds two lines of 13
    e->SetText("1\r\n2\r\n3\r\n4\r\n5");
    HWND wnd = e->GetHandle();
    EXPECT_EQ(SendMessage(wnd, EM_GETFIRSTVISIBLELINE), 0);
    e->SetSelStart(e->GetTextLen());
    SendMessage(wnd, EM_SCROLLCARET);
    EXPECT_EQ(SendMessage(wnd, EM_GETFIRSTVISIBLELINE), 3);
    EXPECT_EQ(e->PosFromChar(e->GetTextLen()).Y, 1 + 13);
    Sim.PressKey(VK_HOME, {ssCtrl});
    EXPECT_EQ(SendMessage(wnd, EM_GETFIRSTVISIBLELINE), 0);
    // A click on the second visible line lands on it.
    Sim.PressKey(VK_END, {ssCtrl});
    Sim.Click(wnd, {2, 16});
    EXPECT_EQ(e->LineFromChar(e->GetSelStart()), 4);
}

TEST_F(Edit, PaintsTextSelectionAndCaret) {
    TEdit* e = MakeEdit();
    e->SetColor(clWhite);
    e->GetFont()->SetColor(clBlack);
    e->SetText("WWW");
    e->SetSelStart(1);
    e->SetSelLength(1);
    // Pending paint messages have to be handled before the picture is taken.
    Sim.ProcessMessages();
    auto shot = Sim.Screenshot(Form->GetHandle());
    const TPoint o = e->ClientToScreen({0, 0});
    TRect fw;
    GetWindowRect(Form->GetHandle(), fw);
    // The screenshot starts at the form's window corner, frame included, so the edit's client
    // origin is converted to an offset from that corner.
    const int dx = o.X - fw.Left, dy = o.Y - fw.Top;
    // The selected character's cell is in the highlight colour.
    bool highlight = false, dark = false;
    // The selected second character covers x from 8 to 14. One highlight pixel is enough, because
    // the glyph covers part of the cell.
    for (int x = 8; x < 15; ++x)
        for (int y = 1; y < 14; ++y) {
            const TColor c = shot->PixelColor(dx + x, dy + y);
            if (c == TColor(ColorToRGB(clHighlight))) highlight = true;
        }
    for (int x = 1; x < 8; ++x)
        for (int y = 1; y < 14; ++y)
            if (shot->PixelColor(dx + x, dy + y) != TColor(clWhite)) dark = true;
    EXPECT_TRUE(highlight);
    EXPECT_TRUE(dark);  // glyph pixels of the first character
    // Three characters end at x = 22, so a pixel at 150 must show the plain background.
    EXPECT_EQ(shot->PixelColor(dx + 150, dy + 7), TColor(clWhite));
}

}  // namespace
}  // namespace vx::testing_edits
