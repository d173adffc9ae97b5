/*
 * Exercises a flat toolbar: button layout, clicks, painting, hot tracking and hints. The fixture
 * builds the bar with solid-coloured images, so painting can be checked by reading a single pixel,
 * and each button appends its index to Clicks when clicked. Mouse tests show the form first and
 * then aim at button centres through the bar's window. Hints and hot tracking depend on elapsed
 * time, which Sim.Advance supplies without real waiting.
 */
#include "platform/stdctrls/toolbar.h"

#include <gmock/gmock.h>

#include "platform/graphics/bitmap.h"
#include "platform/stdctrls/hint.h"
#include "tests/support/lists.h"

namespace vx::test {
namespace {

using testing::ElementsAre;

// The columns editor's bar: two buttons, a separator of 8, two buttons.
class ToolBarTest : public ListsFixture {
protected:
    ToolBarTest() {
        Images = new TImageList(16, 16, Form);
        // The image index picks the colour: 0 red, 1 green, 2 blue, 3 yellow. Button 0 is
        // therefore red at its centre.
        for (TColor c : {clRed, clGreen, clBlue, clYellow}) {
            TBitmap bitmap;
            bitmap.SetWidth(16);
            bitmap.SetHeight(16);
            bitmap.GetCanvas()->GetBrush()->SetColor(c);
            bitmap.GetCanvas()->FillRect(Rect(0, 0, 16, 16));
            Images->Add(&bitmap);
        }
        Bar = Make<TToolBar>(Bounds(0, 0, 400, 30));
        Bar->SetHeight(30);
        Bar->SetBorderWidth(1);
        Bar->SetEdgeBorders(TEdgeBorders{ebTop, ebBottom});
        Bar->SetFlat(true);
        Bar->SetImages(Images);
        Bar->SetIndent(4);
        Bar->SetShowHint(true);
        Add("Add New (Ins)", 0);
        Add("Delete Selected (Del)", 1);
        // The separator takes index 2 in the bar, so the last two buttons are 3 and 4 although
        // their images are 2 and 3.
        auto* sep = Add("", -1);
        sep->SetStyle(tbsSeparator);
        Add("Move Up", 2);
        Add("Move Down|Moves the selected columns down", 3);
    }
    TToolButton* Add(const std::string& hint, int image) {
        auto* b = new TToolButton(Form);
        b->SetHint(hint);
        b->SetImageIndex(image);
        b->SetParent(Bar);
        // Read after SetParent, which is what puts the button on the bar. The handler keeps this
        // number even if buttons are removed later.
        int index = Bar->GetButtonCount() - 1;
        b->OnClick = [this, index](TObject*) { Clicks.push_back(index); };
        return b;
    }
    // The bounds are relative to the bar, which is what the simulator expects along with the bar's
    // window handle.
    TPoint Centre(TToolButton* b) {
        TRect r = b->GetBoundsRect();
        return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }
    TImageList* Images = nullptr;
    TToolBar* Bar = nullptr;
    // Indices of the clicked buttons in the order of the clicks.
    std::vector<int> Clicks;
};

TEST_F(ToolBarTest, ButtonsAreLaidOutLeftToRightWithTheSeparatorsWidth) {
    ASSERT_EQ(Bar->GetButtonCount(), 5);
    std::vector<int> lefts;
    for (int i = 0; i < Bar->GetButtonCount(); ++i) lefts.push_back(Bar->GetButton(i)->GetLeft());
    // Border 1 + indent 4, buttons 23 wide, the separator 8.
    EXPECT_THAT(lefts, ElementsAre(5, 28, 51, 59, 82));
    EXPECT_EQ(Bar->GetButton(0)->GetTop(), 3);   // border 1 + the top edge's 2
    EXPECT_EQ(Bar->GetButton(2)->GetWidth(), 8);
    EXPECT_EQ(Bar->GetButton(0)->GetHeight(), 22);
    // Moving a button or widening the separator lays the bar out again.
    Bar->GetButton(3)->SetLeft(300);
    // The bar owns the positions: the 300 is overridden and the button returns to its slot.
    EXPECT_EQ(Bar->GetButton(3)->GetLeft(), 59);
    Bar->GetButton(2)->SetWidth(12);
    // The separator starts at 51, and 51 + 12 is 63.
    EXPECT_EQ(Bar->GetButton(3)->GetLeft(), 63);
    Bar->GetButton(2)->SetWidth(8);
    // Removing a button closes the gap.
    delete Bar->GetButton(1);
    // Index 1 is now the separator, moved from 51 to 28. The last button is now index 3, at 28 + 8
    // + 23 = 59.
    EXPECT_EQ(Bar->GetButton(1)->GetLeft(), 28);
    EXPECT_EQ(Bar->GetButton(3)->GetLeft(), 59);
}

TEST_F(ToolBarTest, ClickRaisesOnClickOnlyForEnabledButtonsReleasedOverThem) {
    Show();
    HWND wnd = Bar->GetHandle();
    Sim.Click(wnd, Centre(Bar->GetButton(0)));
    Sim.Click(wnd, Centre(Bar->GetButton(3)));
    Sim.Click(wnd, Centre(Bar->GetButton(2)));   // the separator
    Bar->GetButton(1)->SetEnabled(false);
    Sim.Click(wnd, Centre(Bar->GetButton(1)));
    // Pressed, dragged off and released elsewhere: no click.
    Sim.MouseDown(wnd, Centre(Bar->GetButton(4)));
    EXPECT_TRUE(Bar->GetButton(4)->IsPressed());
    // The buttons end at 105, so this point is still on the bar but over none of them.
    Sim.MouseMove(wnd, {300, 10});
    Sim.MouseUp(wnd, {300, 10});
    EXPECT_FALSE(Bar->GetButton(4)->IsPressed());
    // The separator, the disabled button and the abandoned press left no entry.
    EXPECT_THAT(Clicks, ElementsAre(0, 3));
    Bar->GetButton(1)->SetEnabled(true);
    Sim.Click(wnd, Centre(Bar->GetButton(1)));
    EXPECT_THAT(Clicks, ElementsAre(0, 3, 1));
}

TEST_F(ToolBarTest, DisabledButtonsDrawTheirImageGreyed) {
    Show();
    TToolButton* b = Bar->GetButton(0);
    TPoint c = Centre(b);
    EXPECT_EQ(PixelAt(Bar, c), RGBOf(clRed));
    b->SetEnabled(false);
    TColor grey = PixelAt(Bar, c);
    EXPECT_NE(grey, RGBOf(clRed));
    // Equal red and green rule out the image's red, where one channel is full and the other is
    // zero.
    EXPECT_EQ(GetRValue(std::uint32_t(grey)), GetGValue(std::uint32_t(grey)));   // no colour left
}

TEST_F(ToolBarTest, CheckButtonsToggleDown) {
    TToolButton* b = Bar->GetButton(3);
    // With this style a click flips Down and leaves it there, where a plain button would just
    // spring back.
    b->SetStyle(tbsCheck);
    Show();
    Sim.Click(Bar->GetHandle(), Centre(b));
    EXPECT_TRUE(b->GetDown());
    Sim.Click(Bar->GetHandle(), Centre(b));
    EXPECT_FALSE(b->GetDown());
}

TEST_F(ToolBarTest, HoverMakesAFlatButtonHotUntilTheMouseLeaves) {
    Show();
    HWND wnd = Bar->GetHandle();
    Sim.MouseMove(wnd, Centre(Bar->GetButton(0)));
    EXPECT_EQ(Bar->GetHotButton(), Bar->GetButton(0));
    EXPECT_TRUE(Bar->GetButton(0)->IsHot());
    Sim.MouseMove(wnd, Centre(Bar->GetButton(2)));   // separators are never hot
    EXPECT_EQ(Bar->GetHotButton(), nullptr);
    Sim.MouseMove(wnd, Centre(Bar->GetButton(3)));
    EXPECT_EQ(Bar->GetHotButton(), Bar->GetButton(3));
    // Leaving the bar altogether: the bar notices on its next check.
    Sim.MouseMoveTo({700, 500});
    // The bar gets no mouse message once the cursor is elsewhere, so clearing the hot button takes
    // elapsed time, not just the move.
    Sim.Advance(150);
    EXPECT_EQ(Bar->GetHotButton(), nullptr);
}

TEST_F(ToolBarTest, HintShowsAfterThePauseAndHidesOnLeaving) {
    Show();
    HWND wnd = Bar->GetHandle();
    THintManager* hints = HintManager();
    Sim.MouseMove(wnd, Centre(Bar->GetButton(0)));
    // The two steps bracket the pause: no hint after 300 ms, a hint by 600 ms.
    Sim.Advance(300);
    EXPECT_FALSE(hints->IsHintShowing());
    Sim.Advance(300);
    ASSERT_TRUE(hints->IsHintShowing());
    EXPECT_EQ(hints->ShownHint(), "Add New (Ins)");
    // The hint window floats below the cursor, on top, without the focus.
    HWND hintWnd = hints->GetHintWindow()->GetHandle();
    EXPECT_TRUE(IsWindowVisible(hintWnd));
    TRect r;
    GetWindowRect(hintWnd, r);
    TPoint cursor = Bar->ClientToScreen(Centre(Bar->GetButton(0)));
    EXPECT_GT(r.Top, cursor.Y);
    EXPECT_NE(GetFocus(), hintWnd);

    // Moving to another button starts a new wait with its own text; only
    // the short part of a "short|long" hint shows.
    Sim.MouseMove(wnd, Centre(Bar->GetButton(4)));
    // The old hint goes at once on the move, before any time has passed.
    EXPECT_FALSE(hints->IsHintShowing());
    Sim.Advance(600);
    EXPECT_EQ(hints->ShownHint(), "Move Down");

    Sim.MouseMoveTo({700, 500});
    // Leaving the bar is noticed after a short delay, so the clock has to move before the hint is
    // gone.
    Sim.Advance(100);
    EXPECT_FALSE(hints->IsHintShowing());
    EXPECT_FALSE(IsWindowVisible(hintWnd));
}

TEST_F(ToolBarTest, HintHidesItselfAfterAWhileAndOnAPress) {
    Show();
    HWND wnd = Bar->GetHandle();
    THintManager* hints = HintManager();
    Sim.MouseMove(wnd, Centre(Bar->GetButton(1)));
    Sim.Advance(600);
    ASSERT_TRUE(hints->IsHintShowing());
    // The pause is read from the manager, with 100 ms on top so that the hide is due for certain.
    Sim.Advance(hints->GetHintHidePause() + 100);
    EXPECT_FALSE(hints->IsHintShowing());
    Sim.MouseMove(wnd, Centre(Bar->GetButton(1)));   // the same button: not again
    Sim.Advance(600);
    EXPECT_FALSE(hints->IsHintShowing());

    Sim.MouseMove(wnd, Centre(Bar->GetButton(3)));
    Sim.Advance(600);
    ASSERT_TRUE(hints->IsHintShowing());
    Sim.MouseDown(wnd, Centre(Bar->GetButton(3)));
    // No time is advanced here: the press itself hides the hint.
    EXPECT_FALSE(hints->IsHintShowing());
    Sim.MouseUp(wnd, Centre(Bar->GetButton(3)));
}

TEST_F(ToolBarTest, NoHintWithoutShowHint) {
    Bar->SetShowHint(false);
    Show();
    Sim.MouseMove(Bar->GetHandle(), Centre(Bar->GetButton(0)));
    Sim.Advance(1000);
    EXPECT_FALSE(HintManager()->IsHintShowing());
}

TEST_F(ToolBarTest, ShowHintIsInheritedThroughParentShowHint) {
    Bar->SetShowHint(false);
    EXPECT_FALSE(ControlShowsHint(Bar->GetButton(0)));
    Form->SetShowHint(true);
    // The bar now takes the form's value in place of its own false, and the button takes the
    // bar's.
    Bar->SetParentShowHint(true);
    EXPECT_TRUE(ControlShowsHint(Bar->GetButton(0)));
    // A value set on the button itself outweighs the inherited one.
    Bar->GetButton(0)->SetShowHint(false);
    EXPECT_FALSE(ControlShowsHint(Bar->GetButton(0)));
    EXPECT_EQ(GetShortHint("Short|Long"), "Short");
    EXPECT_EQ(GetLongHint("Short|Long"), "Long");
    // Without a bar character the whole text serves as the long hint too.
    EXPECT_EQ(GetLongHint("Only"), "Only");
}

TEST_F(ToolBarTest, FreeingTheImageListLeavesButtonsWithoutImages) {
    Show();
    // The bar has to drop its reference when the list goes, or the repaint below would use a
    // deleted object.
    delete Images;
    EXPECT_EQ(Bar->GetImages(), nullptr);
    Sim.ProcessMessages();   // paints without the list
    // The button face shows where the red image used to be.
    EXPECT_EQ(PixelAt(Bar, Centre(Bar->GetButton(0))), RGBOf(clBtnFace));
}

}  // namespace
}  // namespace vx::test
