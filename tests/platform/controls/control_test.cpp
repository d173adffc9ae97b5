/*
 * Drives a control library through a simulated desktop and checks how controls react to messages,
 * focus changes, keys, mouse input, painting and alignment. Probe controls write what reaches them
 * as text lines such as "A:exit" into the fixture's shared Log, so the order of calls can be
 * compared as a list of strings. A typical test builds a form with probes, shows it, sends input
 * through Sim and then filters the log or asks the controls for their state. Where showing the
 * form would add lines of its own, the log is cleared before the step under test. Further groups
 * cover deletion, the end of the message loop and a drop-down window detached from its form.
 */
#include <algorithm>

#include "tests/support/controls.h"

namespace vx::test {
namespace {

class Controls : public ControlsFixture {
protected:
    // Matches by substring and keeps the log's order. A short needle catches more than one kind of
    // line: "down" finds "A:down ..." and would find "A:keydown ..." as well.
    std::vector<std::string> Only(const std::string& needle) const {
        std::vector<std::string> out;
        for (const auto& l : Log)
            if (l.find(needle) != std::string::npos) out.push_back(l);
        return out;
    }
    // Gathers all four kinds of focus line in one pass, since "focus" matches both killfocus and
    // setfocus. Separate calls of Only would lose the order between the kinds.
    std::vector<std::string> Focus() const {
        std::vector<std::string> out;
        for (const auto& l : Log)
            if (l.find("focus") != std::string::npos || l.find("enter") != std::string::npos ||
                l.find("exit") != std::string::npos)
                out.push_back(l);
        return out;
    }
};

// A base and a derived control with handlers for the same message.
constexpr UINT MSG_A = WM_USER + 10;
// The offsets from WM_USER show up in the expected text: DefaultHandler subtracts WM_USER, so this
// message is recorded as "default 11".
constexpr UINT MSG_B = WM_USER + 11;

// The base half of the pair. MsgA ends the chain by setting a result, while MsgB passes its
// message on, so the two show both ways a handler can finish.
class TBase : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    // Handlers of both classes append to this one list, which makes the order across the class
    // boundary visible.
    std::vector<std::string> Seen;
    void MsgA(TMessage& m) {
        Seen.push_back("base A");
        m.Result = 7;
    }
    // No map above this class handles MSG_B, so the inherited call ends in DefaultHandler and adds
    // "default 11" after "base B".
    void MsgB(TMessage& m) { Seen.push_back("base B"); VX_INHERITED(m); }
    // Gets the messages that no map entry took and those a handler passed on past the last entry.
    void DefaultHandler(TMessage& m) override {
        Seen.push_back("default " + std::to_string(m.Msg - WM_USER));
        TCustomControl::DefaultHandler(m);
    }
    VX_MESSAGE_MAP(TCustomControl)
        VX_MESSAGE(MSG_A, MsgA)
        VX_MESSAGE(MSG_B, MsgB)
    VX_END_MESSAGE_MAP
};

class TDerived : public TBase {
public:
    using TBase::TBase;
    // The inherited call has to come first, because the base handler assigns Result. It sets 7 and
    // the line after it makes 8; in the other order the added 1 would be overwritten.
    void MsgA(TMessage& m) {
        Seen.push_back("derived A");
        VX_INHERITED(m);
        m.Result += 1;
    }
    // The macro's argument names the class whose map is searched next. MSG_B has no entry here and
    // is therefore found in TBase.
    VX_MESSAGE_MAP(TBase)
        VX_MESSAGE(MSG_A, MsgA)
    VX_END_MESSAGE_MAP
};

TEST_F(Controls, MessageMapsAreSearchedFromTheMostDerivedClass) {
    TDerived d(nullptr);
    // 8 proves that both handlers ran: 7 from the base plus 1 from the derived class.
    EXPECT_EQ(d.Perform(MSG_A), 8);
    d.Perform(MSG_B);
    // No map has an entry for this number, so it goes straight to DefaultHandler.
    d.Perform(WM_USER + 12);
    EXPECT_EQ(d.Seen, (std::vector<std::string>{"derived A", "base A", "base B", "default 11", "default 12"}));
}

TEST_F(Controls, FocusMovesWithKillSetExitEnterInThatOrder) {
    TForm* form = MakeForm();
    TProbe* a = MakeProbe(form, "A", Bounds(10, 10, 50, 30));
    TProbe* b = MakeProbe(form, "B", Bounds(70, 10, 50, 30));
    std::vector<std::string> events;
    a->OnExit = [&](TObject*) { events.push_back("A OnExit"); };
    b->OnEnter = [&](TObject*) { events.push_back("B OnEnter"); };
    form->SetActiveControl(a);
    ShowForm(form);
    EXPECT_TRUE(a->Focused());
    // Showing the form already gave A the focus, and those lines must not mix with the ones
    // checked below.
    Log.clear();
    Sim.Click(b->GetHandle(), {5, 5});
    // A press does not move the focus by itself; the control asks for it.
    EXPECT_TRUE(Focus().empty());
    b->SetFocus();
    // The window messages for both controls come before the exit and enter notices, so by the time
    // A hears of its exit the focus has already moved.
    EXPECT_EQ(Focus(), (std::vector<std::string>{"A:killfocus", "B:setfocus", "A:exit", "B:enter"}));
    EXPECT_EQ(events, (std::vector<std::string>{"A OnExit", "B OnEnter"}));
    EXPECT_EQ(form->GetActiveControl(), b);
    EXPECT_EQ(Screen->GetActiveControl(), b);
    EXPECT_EQ(GetParentForm(b), form);
}

TEST_F(Controls, ExitAndEnterStopAtTheCommonParent) {
    TForm* form = MakeForm();
    TProbe* panel = MakeProbe(form, "Panel", Bounds(0, 0, 200, 100));
    panel->SetTabStop(false);
    TProbe* inner1 = MakeProbe(panel, "In1", Bounds(10, 10, 40, 20));
    TProbe* inner2 = MakeProbe(panel, "In2", Bounds(60, 10, 40, 20));
    TProbe* outside = MakeProbe(form, "Out", Bounds(10, 120, 40, 20));
    form->SetActiveControl(inner1);
    ShowForm(form);
    Log.clear();
    inner2->SetFocus();
    // Panel holds both inner controls, so moving between them neither leaves nor enters it, and
    // only the inner control reports an exit.
    EXPECT_EQ(Only("xit"), std::vector<std::string>{"In1:exit"});
    EXPECT_EQ(Only("enter"), std::vector<std::string>{"In2:enter"});
    Log.clear();
    outside->SetFocus();
    // Leaving the panel altogether reports from the inside out: first the control that had the
    // focus, then its container.
    EXPECT_EQ(Only("xit"), (std::vector<std::string>{"In2:exit", "Panel:exit"}));
    EXPECT_EQ(Only("enter"), std::vector<std::string>{"Out:enter"});
}

TEST_F(Controls, TabWalksTheTabOrderAndSkipsControlsWithoutTabStop) {
    TForm* form = MakeForm();
    TProbe* a = MakeProbe(form, "A", Bounds(0, 0, 20, 20));
    TProbe* b = MakeProbe(form, "B", Bounds(30, 0, 20, 20));
    TProbe* c = MakeProbe(form, "C", Bounds(60, 0, 20, 20));
    b->SetTabStop(false);
    // Moving C to the front pushes the others back, giving C 0, A 1 and B 2.
    c->SetTabOrder(0);
    EXPECT_EQ(c->GetTabOrder(), 0);
    EXPECT_EQ(a->GetTabOrder(), 1);
    form->SetActiveControl(c);
    ShowForm(form);
    Sim.PressKey(VK_TAB);
    EXPECT_TRUE(a->Focused());
    // B comes after A but has no tab stop, so the walk passes over it and wraps round to C.
    Sim.PressKey(VK_TAB);
    EXPECT_TRUE(c->Focused());
    // Backwards from C the walk wraps to the end, passes over B again and stops at A.
    Sim.PressKey(VK_TAB, {ssShift});
    EXPECT_TRUE(a->Focused());
    // Tab is a dialog key: the control itself never saw it.
    EXPECT_TRUE(Only("keydown 9").empty());
}

TEST_F(Controls, KeyEventsCanChangeOrSwallowTheKey) {
    TForm* form = MakeForm();
    TProbe* a = MakeProbe(form, "A", Bounds(0, 0, 20, 20));
    form->SetActiveControl(a);
    ShowForm(form);
    // The key is passed by reference, so a handler can replace it; zero means the key is
    // swallowed.
    a->OnKeyPress = [](TObject*, char32_t& key) {
        if (key == U'a') key = U'b';
        if (key == U'x') key = 0;
    };
    int keyDowns = 0;
    a->OnKeyDown = [&](TObject*, int& key, TShiftState shift) {
        ++keyDowns;
        // Reads as "if the key is Q, then Shift and Ctrl must be down"; other keys pass without a
        // check.
        EXPECT_TRUE(key != 'Q' || (shift == TShiftState{ssShift, ssCtrl}));
    };
    Sim.TypeText("ax");
    Sim.PressKey('Q', {ssShift, ssCtrl});
    // The probe logs the character after the handler has changed it: 'a' became 'b', which is 98,
    // and 'x' became 0. Ctrl turns Q, the 17th letter, into control character 17.
    EXPECT_EQ(Only("char"), (std::vector<std::string>{"A:char 98", "A:char 0", "A:char 17"}));
    // Two typed characters and Q make three; the lower bound leaves room for further key-downs,
    // such as those of the modifier keys.
    EXPECT_GE(keyDowns, 3);
}

TEST_F(Controls, MouseEventsCarryButtonsShiftStateAndDoubleClicks) {
    TForm* form = MakeForm();
    TProbe* a = MakeProbe(form, "A", Bounds(10, 20, 100, 50));
    ShowForm(form);
    Sim.Click(a->GetHandle(), {5, 6}, mbLeft, {ssShift});
    Sim.DoubleClick(a->GetHandle(), {7, 8});
    auto downs = Only("down");
    // One press from the click and two from the double click. The assertion guards the indexing
    // below, which would otherwise run past the end.
    ASSERT_EQ(downs.size(), 3u);
    // The pressed button is itself part of the shift state, so a Shift+left press carries both
    // flags.
    TShiftState first{ssShift, ssLeft};
    TShiftState dbl{ssLeft, ssDouble};
    EXPECT_EQ(downs[0], "A:down 0 " + std::to_string(first.Bits()) + " 5,6");
    EXPECT_EQ(downs[2], "A:down 0 " + std::to_string(dbl.Bits()) + " 7,8");
    EXPECT_EQ(Only("click").size(), 2u);  // the second press of the double click gives no click
    // The expected point puts the form's client origin at 100,100; adding the probe's position
    // 10,20 gives 110,120.
    EXPECT_EQ(a->ClientToScreen({0, 0}), (TPoint{110, 120}));
    EXPECT_EQ(a->ScreenToClient({115, 130}), (TPoint{5, 10}));
}

TEST_F(Controls, MouseCaptureKeepsTheMoveAndReleaseAfterLeavingTheControl) {
    TForm* form = MakeForm();
    TProbe* a = MakeProbe(form, "A", Bounds(10, 20, 100, 50));
    ShowForm(form);
    // The press takes the capture, which is what sends the later move and release to A although
    // the mouse is elsewhere.
    Sim.MouseDown(a->GetHandle(), {50, 25});
    EXPECT_TRUE(a->GetMouseCapture());
    Sim.MouseMoveTo({50, 60}, {ssLeft});  // outside the form too
    Sim.MouseUpAt({50, 60});
    EXPECT_FALSE(a->GetMouseCapture());
    // Positions stay relative to A and may be negative. A's origin is at 110,120 on the screen, so
    // the screen point 50,60 becomes -60,-60.
    EXPECT_EQ(Only("move").back(), "A:move -60,-60");
    EXPECT_EQ(Only("up").back(), "A:up 0 -60,-60");
    EXPECT_TRUE(Only("click").empty());  // released outside
}

TEST_F(Controls, DisabledAndHiddenControlsGetNoMouseInput) {
    TForm* form = MakeForm();
    TProbe* a = MakeProbe(form, "A", Bounds(10, 10, 50, 50));
    TProbe* b = MakeProbe(form, "B", Bounds(100, 10, 50, 50));
    ShowForm(form);
    a->SetEnabled(false);
    b->SetVisible(false);
    // The clicks go to the form's window at points inside the children, so it is the search for
    // the control under the mouse that has to pass over them: 20,20 lies in A and 110,20 in B.
    Sim.Click(form->GetHandle(), {20, 20});
    Sim.Click(form->GetHandle(), {110, 20});
    EXPECT_TRUE(Only("down").empty());
    a->SetEnabled(true);
    // The same click now arrives, which shows that the empty log above was due to the disabled
    // state and not to a missed position.
    Sim.Click(form->GetHandle(), {20, 20});
    EXPECT_EQ(Only("down").size(), 1u);
}

TEST_F(Controls, ParentFontFollowsTheParentUntilTheFontIsSetDirectly) {
    TForm* form = MakeForm();
    TProbe* a = MakeProbe(form, "A", Bounds(10, 10, 50, 50));
    ShowForm(form);
    EXPECT_TRUE(a->GetParentFont());
    Log.clear();
    // Changes the parent's font object in place, so the change has to travel from the font to the
    // form and on to its children.
    form->GetFont()->SetSize(14);
    EXPECT_EQ(a->GetFont()->GetSize(), 14);
    EXPECT_TRUE(a->GetParentFont());
    EXPECT_EQ(Only("fontchanged").size(), 1u);
    // Touching the control's own font cuts the link to the parent, as the next check shows.
    a->GetFont()->SetSize(9);
    EXPECT_FALSE(a->GetParentFont());
    form->GetFont()->SetSize(20);
    EXPECT_EQ(a->GetFont()->GetSize(), 9);
    a->SetParentFont(true);
    // Linking again takes the parent's present size, 20, and not the 14 that was inherited before.
    EXPECT_EQ(a->GetFont()->GetSize(), 20);
}

TEST_F(Controls, ParentColorFollowsTheParent) {
    TForm* form = MakeForm();
    TProbe* a = MakeProbe(form, "A", Bounds(10, 10, 50, 50));
    EXPECT_EQ(a->GetColor(), form->GetColor());
    form->SetColor(clRed);
    EXPECT_EQ(a->GetColor(), clRed);
    a->SetColor(clBlue);
    form->SetColor(clGreen);
    EXPECT_EQ(a->GetColor(), clBlue);
    EXPECT_FALSE(a->GetParentColor());
}

class TStyled : public TProbe {
public:
    using TProbe::TProbe;
    // Only read in CreateParams, so changing it has no effect on a window that already exists
    // until RecreateWnd runs.
    bool Multi = false;
    using TWinControl::RecreateWnd;

protected:
    void CreateParams(TCreateParams& params) override {
        // The base class fills in the parameters first; the border flag is then added to its
        // style.
        TProbe::CreateParams(params);
        if (Multi) params.Style |= WS_BORDER;
    }
};

TEST_F(Controls, RecreateWndTakesNewParamsAndKeepsTheState) {
    TForm* form = MakeForm();
    auto* s = new TStyled(form);
    s->SetBoundsRect(Bounds(10, 10, 80, 40));
    s->SetParent(form);
    s->SetText("kept");
    form->SetActiveControl(s);
    ShowForm(form);
    // Kept so that the old window can be told from the new one and checked to be gone.
    HWND before = s->GetHandle();
    EXPECT_EQ(GetWindowLong(before, GWL_STYLE) & WS_BORDER, 0);
    s->Multi = true;
    s->RecreateWnd();
    HWND after = s->GetHandle();
    EXPECT_NE(after, before);
    EXPECT_FALSE(IsWindow(before));
    EXPECT_NE(GetWindowLong(after, GWL_STYLE) & WS_BORDER, 0);
    EXPECT_EQ(s->GetText(), "kept");
    EXPECT_EQ(s->GetBoundsRect(), Bounds(10, 10, 80, 40));
    EXPECT_TRUE(s->Focused());
    // The outer width stays 80, and the new border takes one pixel on each side.
    EXPECT_EQ(s->GetClientWidth(), 78);
}

TEST_F(Controls, CustomControlsPaintClippedToThemselves) {
    TForm* form = MakeForm(Bounds(0, 0, 200, 100));
    form->SetColor(clWhite);
    MakeProbe(form, "A", Bounds(10, 10, 50, 30), clRed);
    MakeProbe(form, "B", Bounds(40, 20, 50, 30), clBlue);  // above A where they overlap
    ShowForm(form);
    // A covers x 10 to 60 and y 10 to 40, B covers x 40 to 90 and y 20 to 50. So 15,15 lies in A
    // alone, 45,25 in both, and 95,25 just right of B, where spilled paint would show.
    auto shot = Sim.Screenshot(form->GetHandle());
    EXPECT_EQ(shot->PixelColor(15, 15), clRed);
    EXPECT_EQ(shot->PixelColor(45, 25), clBlue);
    EXPECT_EQ(shot->PixelColor(95, 25), clWhite);
    EXPECT_EQ(shot->PixelColor(5, 5), clWhite);
}

TEST_F(Controls, AlignedChildrenShareTheClientArea) {
    TForm* form = MakeForm(Bounds(0, 0, 200, 100));
    TProbe* top = MakeProbe(form, "T", Bounds(0, 0, 10, 20));
    TProbe* rest = MakeProbe(form, "R", Bounds(0, 0, 10, 10));
    top->SetAlign(alTop);
    rest->SetAlign(alClient);
    ShowForm(form);
    // The top control keeps its height of 20 and gets the full width; the client control takes
    // what is left, 100 - 20 = 80, and after the resize 150 - 20 = 130.
    EXPECT_EQ(top->GetBoundsRect(), Bounds(0, 0, 200, 20));
    EXPECT_EQ(rest->GetBoundsRect(), Bounds(0, 20, 200, 80));
    form->SetBounds(0, 0, 300, 150);
    Sim.ProcessMessages();
    EXPECT_EQ(rest->GetBoundsRect(), Bounds(0, 20, 300, 130));
}

TEST_F(Controls, ExceptionsInHandlersReachHandleException) {
    TForm* form = MakeForm();
    TProbe* a = MakeProbe(form, "A", Bounds(10, 10, 50, 50));
    ShowForm(form);
    std::string reported;
    Application->OnException = [&](TObject*, const std::exception& e) { reported = e.what(); };
    a->OnMouseDown = [](TObject*, TMouseButton, TShiftState, int, int) { throw EConvertError("bad value"); };
    Sim.Click(a->GetHandle(), {5, 5});
    EXPECT_EQ(reported, "bad value");
    // The handler refers to the local string, so it must be removed before this function returns.
    Application->OnException = nullptr;
}

}  // namespace
}  // namespace vx::test

namespace vx::test {
namespace {

class Lifetime : public ControlsFixture {};

TEST_F(Lifetime, DeletingTheFocusedControlLeavesNoReferenceBehind) {
    TForm* form = MakeForm();
    TProbe* a = MakeProbe(form, "A", Bounds(0, 0, 20, 20));
    TProbe* b = MakeProbe(form, "B", Bounds(30, 0, 20, 20));
    form->SetActiveControl(a);
    ShowForm(form);
    // Read before the deletion, since the control can't be asked for its handle afterwards.
    HWND h = a->GetHandle();
    delete a;
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(form->GetActiveControl(), nullptr);
    EXPECT_EQ(form->GetControlCount(), 1);
    // With no active control left, Tab must still find a place to start and lands on B.
    Sim.PressKey(VK_TAB);
    EXPECT_TRUE(b->Focused());
}

TEST_F(Lifetime, ClosingTheMainFormEndsRun) {
    TForm* form = MakeForm();
    TProbe* a = MakeProbe(form, "A", Bounds(0, 0, 20, 20));
    bool closed = false;
    form->OnClose = [&](TObject*, TCloseAction&) { closed = true; };
    a->OnClick = [form](TObject*) { form->Close(); };
    form->Show();
    // Keeps the click queued until Run takes it, so that Close is called from inside the message
    // loop that it has to end.
    Sim.SetAutoProcess(false);
    Sim.Click(a->GetHandle(), {5, 5});
    Application->Run();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_FALSE(form->GetVisible());
}

TEST_F(Lifetime, CursorsByNumberAndTheControlCursorUnderTheMouse) {
    EXPECT_EQ(Screen->GetCursors(crVSplit), LoadCursor(nullptr, IDC_VSPLIT));
    EXPECT_NE(Screen->GetCursors(crVSplit), Screen->GetCursors(crSizeNS));
    EXPECT_EQ(Screen->GetCursors(crDefault), LoadCursor(nullptr, IDC_ARROW));
    TForm* form = MakeForm();
    TProbe* a = MakeProbe(form, "A", Bounds(0, 0, 50, 50));
    a->SetCursor(crHandPoint);
    ShowForm(form);
    Sim.MouseMove(a->GetHandle(), {10, 10});
    EXPECT_EQ(GetCursor(), Screen->GetCursors(crHandPoint));
    // The screen's cursor overrides the one set on the control for as long as it isn't crDefault.
    Screen->SetCursor(crHourGlass);
    Sim.MouseMove(a->GetHandle(), {12, 12});
    EXPECT_EQ(GetCursor(), Screen->GetCursors(crHourGlass));
    // Screen is shared, so the override is taken back at the end.
    Screen->SetCursor(crDefault);
}

TEST_F(Lifetime, CompositionStartReachesTheFocusedControl) {
    TForm* form = MakeForm();
    TProbe* a = MakeProbe(form, "A", Bounds(0, 0, 50, 50));
    form->SetActiveControl(a);
    ShowForm(form);
    int starts = 0;
    // Called first only to obtain the present procedure, which the wrapper needs for passing
    // messages on. No message may reach the window until the wrapper is in place.
    auto old = SetWindowProc(a->GetHandle(), nullptr);
    SetWindowProc(a->GetHandle(), [&](HWND w, UINT m, WPARAM wp, LPARAM lp) {
        if (m == WM_IME_STARTCOMPOSITION) ++starts;
        return old(w, m, wp, lp);
    });
    Sim.Manager().InputCompositionStart();
    Sim.ProcessMessages();
    // The wrapper holds references to locals of this test, so the original procedure goes back
    // before they end.
    SetWindowProc(a->GetHandle(), old);
    EXPECT_EQ(starts, 1);
}

}  // namespace
}  // namespace vx::test

namespace vx::test {
namespace {

// A drop-down list the way editors make them: created as a child of the
// editor, detached to the desktop, shown without activation.
class TDropDown : public TProbe {
public:
    using TProbe::TProbe;

protected:
    // The flags are added after the base call, so they extend its values and don't replace them.
    void CreateParams(TCreateParams& params) override {
        TProbe::CreateParams(params);
        params.Style |= WS_BORDER;
        params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
        params.WindowClass.style |= CS_SAVEBITS;
    }
    // Detaching has to wait until the base class has created the window, because it needs FHandle.
    // The vx:: prefix picks the window function over the control's own SetParent.
    void CreateWnd() override {
        TProbe::CreateWnd();
        vx::SetParent(FHandle, nullptr);
    }
};

class Popups : public ControlsFixture {};

TEST_F(Popups, DetachedListShowsInScreenCoordinatesAndLeavesTheFocusInTheEditor) {
    TForm* form = MakeForm(Bounds(100, 100, 300, 200));
    TProbe* editor = MakeProbe(form, "Editor", Bounds(10, 10, 100, 20));
    auto* list = new TDropDown(editor, clRed);
    list->SetName("List");
    // This control is not made by MakeProbe, so it is joined to the shared log by hand.
    list->Log = &Log;
    // Hidden before it gets a parent, so that showing the form doesn't show the list too.
    list->SetVisible(false);
    list->SetBounds(0, 0, 120, 60);
    list->SetParent(editor);
    form->SetActiveControl(editor);
    ShowForm(form);
    EXPECT_EQ(GetParent(list->GetHandle()), nullptr);
    // The editor's lower left corner on the screen: 100 + 10 across and 100 + 10 + 20 down, which
    // is 110,130.
    TPoint p = editor->ClientToScreen({0, editor->GetHeight()});
    SetWindowPos(list->GetHandle(), nullptr, p.X, p.Y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    Sim.ProcessMessages();
    TRect r;
    GetWindowRect(list->GetHandle(), r);
    EXPECT_EQ(r, Bounds(110, 130, 120, 60));
    // One pixel further in than the window's corner on both axes, because of the border.
    EXPECT_EQ(list->ClientToScreen({0, 0}), (TPoint{111, 131}));
    // It covers the form and takes clicks, but not the focus.
    EXPECT_EQ(Sim.ScreenshotDesktop()->PixelColor(150, 150), clRed);
    Log.clear();
    Sim.Click(list->GetHandle(), {5, 5});
    EXPECT_EQ(Log.front(), "List:down 0 " + std::to_string(TShiftState{ssLeft}.Bits()) + " 5,5");
    EXPECT_TRUE(editor->Focused());
    EXPECT_EQ(GetActiveWindow(), form->GetHandle());
    SetWindowPos(list->GetHandle(), nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    EXPECT_FALSE(IsWindowVisible(list->GetHandle()));
    // With the list hidden, the form's own background shows again at this point, which lies below
    // the editor.
    EXPECT_EQ(Sim.ScreenshotDesktop()->PixelColor(150, 150), TColor(ColorToRGB(clBtnFace)));
}

}  // namespace
}  // namespace vx::test
