// Hints of ordinary controls: the control layer tells the hint manager of
// every control's mouse moves, so any control with ShowHint and a Hint
// shows it after the pause.

#include <gtest/gtest.h>

#include "platform/stdctrls/hint.h"
#include "tests/support/lists.h"

namespace vx::test {
namespace {

// Controls that know nothing of hints.
class TPlainControl : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
};

class TPlainGraphic : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
};

class ControlHints : public ListsFixture {
protected:
    ControlHints() {
        Plain = Make<TPlainControl>(Bounds(10, 10, 100, 40));
        Plain->SetHint("Plain control|Its long text");
        Plain->SetShowHint(true);
        Mark = Make<TPlainGraphic>(Bounds(10, 60, 30, 30));
        Mark->SetHint("A mark");
        Silent = Make<TPlainControl>(Bounds(150, 10, 100, 40));
    }
    static TPoint Centre(TControl* c) { return {c->GetWidth() / 2, c->GetHeight() / 2}; }
    // A move over a windowed control, or over the form for a graphic one.
    void MoveOver(TControl* c) {
        if (auto* w = dynamic_cast<TWinControl*>(c)) {
            Sim.MouseMove(w->GetHandle(), Centre(c));
        } else {
            TRect r = c->GetBoundsRect();
            Sim.MouseMove(c->GetParent()->GetHandle(), {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
        }
    }
    TPlainControl* Plain = nullptr;
    TPlainGraphic* Mark = nullptr;
    TPlainControl* Silent = nullptr;
};

TEST_F(ControlHints, AHintShowsOverAnOrdinaryControlAfterThePause) {
    Show();
    MoveOver(Plain);
    THintManager* hints = ExistingHintManager();
    ASSERT_NE(hints, nullptr);   // made by the first move over a control with a hint
    Sim.Advance(300);
    EXPECT_FALSE(hints->IsHintShowing());
    Sim.Advance(300);
    ASSERT_TRUE(hints->IsHintShowing());
    EXPECT_EQ(hints->ShownHint(), "Plain control");
    EXPECT_EQ(hints->GetTarget(), Plain);
    TRect r;
    GetWindowRect(hints->GetHintWindow()->GetHandle(), r);
    EXPECT_GT(r.Top, Plain->ClientToScreen(Centre(Plain)).Y);

    // Moving on over the same control keeps it; leaving the form hides it.
    Sim.MouseMove(Plain->GetHandle(), {20, 10});
    EXPECT_TRUE(hints->IsHintShowing());
    Sim.MouseMoveTo({700, 500});
    Sim.Advance(100);
    EXPECT_FALSE(hints->IsHintShowing());
}

TEST_F(ControlHints, MovingOntoAControlWithoutAHintOrPressingEndsTheHint) {
    Show();
    MoveOver(Plain);
    Sim.Advance(600);
    THintManager* hints = ExistingHintManager();
    ASSERT_TRUE(hints && hints->IsHintShowing());
    MoveOver(Silent);
    EXPECT_FALSE(hints->IsHintShowing());
    EXPECT_EQ(hints->GetTarget(), nullptr);
    Sim.Advance(1000);
    EXPECT_FALSE(hints->IsHintShowing());

    MoveOver(Plain);
    Sim.Advance(600);
    ASSERT_TRUE(hints->IsHintShowing());
    Sim.MouseDown(Plain->GetHandle(), Centre(Plain));
    EXPECT_FALSE(hints->IsHintShowing());
    Sim.MouseUp(Plain->GetHandle(), Centre(Plain));
}

TEST_F(ControlHints, AGraphicControlShowsItsHintWhenItsParentShowsHints) {
    Show();
    MoveOver(Mark);
    Sim.Advance(1000);
    // Neither the mark nor the form shows hints yet.
    EXPECT_TRUE(ExistingHintManager() == nullptr || !ExistingHintManager()->IsHintShowing());
    Form->SetShowHint(true);
    MoveOver(Mark);
    Sim.Advance(600);
    THintManager* hints = ExistingHintManager();
    ASSERT_NE(hints, nullptr);
    EXPECT_EQ(hints->ShownHint(), "A mark");
    EXPECT_EQ(hints->GetTarget(), Mark);
}

TEST_F(ControlHints, NoHintWithoutShowHintOrWithoutText) {
    Plain->SetShowHint(false);
    Silent->SetShowHint(true);
    Show();
    MoveOver(Plain);
    Sim.Advance(1000);
    MoveOver(Silent);
    Sim.Advance(1000);
    EXPECT_TRUE(ExistingHintManager() == nullptr || !ExistingHintManager()->IsHintShowing());
}

}  // namespace
}  // namespace vx::test
