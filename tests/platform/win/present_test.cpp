// What the window system hands the backend after a paint cycle: only the
// rectangles that changed, scrolls as moves of pixels, once per cycle.

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tests/platform/win/win_fixture.h"

namespace vx::test {
namespace {

// The cast is unchecked, so it holds only while the current window system runs on a
// THeadlessBackend or a class derived from it.
THeadlessBackend& Headless() { return static_cast<THeadlessBackend&>(WindowManager().Backend()); }

std::vector<TRect> RectsOf(const TRegion& r) { return r.Rects(); }

// A top-level window 300 × 200 without a frame, with a child 200 × 100 at
// (50, 60), both filled with a colour where they paint.
class Present : public WinFixture {
protected:
    // The first paint cycle runs before recording starts, so the initial paint of both windows
    // never counts as a frame of the test that follows.
    void SetUp() override {
        Top = Make(nullptr, Rect(0, 0, 300, 200), WS_VISIBLE, Painter(clWhite));
        Child = Make(Top, Bounds(50, 60, 200, 100), WS_VISIBLE, Painter(clYellow));
        Sim.ProcessMessages();
        Headless().SetRecording(true);
    }
    // The hand-overs of the top-level window since SetUp.
    std::vector<THeadlessBackend::TPresented> Frames() const {
        // The backend's record covers every window, so it is filtered by handle. The entries are
        // copied and do not change when the record grows or is cleared later.
        std::vector<THeadlessBackend::TPresented> out;
        for (const auto& p : Headless().Presented())
            if (p.Wnd == Top) out.push_back(p);
        return out;
    }
    HWND Top = nullptr;
    HWND Child = nullptr;
};

struct TPresentCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits only.
    const char* Name;
    // With false, a scroll has to arrive as dirty rectangles, because the backend cannot shift
    // pixels it already shows.
    bool BackendMoves;
    std::function<void(HWND top, HWND child)> Change;
    std::vector<TRect> Dirty;  // top-level surface coordinates
    // To is where the pixels land; each comes from its own position minus (DX, DY).
    std::vector<TPixelMove> Moves;
};

class PresentCases : public Present, public testing::WithParamInterface<TPresentCase> {};

// Runs one change and one message cycle, then compares the single frame with the case. Dirty is
// compared as an ordered list, so a case must name its rectangles in the order the window system
// delivers them.
TEST_P(PresentCases, HandsOverOnlyWhatChangedOncePerCycle) {
    const TPresentCase& c = GetParam();
    Headless().SetMovesPixels(c.BackendMoves);
    c.Change(Top, Child);
    Sim.ProcessMessages();
    auto frames = Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].Dirty, c.Dirty);
    // Must stop the test on a mismatch, since the loop below indexes both lists with the same
    // counter.
    ASSERT_EQ(frames[0].Moves.size(), c.Moves.size());
    for (std::size_t i = 0; i < c.Moves.size(); ++i) {
        EXPECT_EQ(RectsOf(frames[0].Moves[i].To), RectsOf(c.Moves[i].To)) << i;
        EXPECT_EQ(frames[0].Moves[i].DX, c.Moves[i].DX) << i;
        EXPECT_EQ(frames[0].Moves[i].DY, c.Moves[i].DY) << i;
    }
    // Nothing changed since: the next cycle hands nothing over.
    Sim.ProcessMessages();
    // Frames() accumulates from SetUp on, so a count that is still 1 means the second cycle added
    // nothing.
    EXPECT_EQ(Frames().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PresentCases,
    testing::Values(
        TPresentCase{"PartOfAChild", true,
                     [](HWND, HWND child) {
                         // In client coordinates of the child, whose origin is (50, 60) on the
                         // surface: 10..60 by 20..50 becomes 60..110 by 80..110.
                         TRect r = Rect(10, 20, 60, 50);
                         InvalidateRect(child, &r, true);
                     },
                     {Rect(60, 80, 110, 110)}, {}},
        TPresentCase{"TwoPartsInOneCycle", true,
                     [](HWND top, HWND child) {
                         TRect a = Rect(0, 0, 20, 10);
                         InvalidateRect(top, &a, true);
                         // The child's last ten rows: y 90..100 plus 60 gives 150..160 on the
                         // surface.
                         TRect b = Rect(0, 90, 200, 100);
                         InvalidateRect(child, &b, true);
                         UpdateWindow(child);  // painted now, still handed over with the rest
                     },
                     {Rect(0, 0, 20, 10), Rect(50, 150, 250, 160)}, {}},
        TPresentCase{"ScrollByOneRow", true,
                     [](HWND, HWND child) {
                         // The child is 100 high, so its rows 20..100 land on 0..80, which is y
                         // 60..140 on the surface and travels as a move. Rows 80..100 are
                         // uncovered and painted anew, hence the dirty y 140..160.
                         ScrollWindowEx(child, 0, -20, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
                     },
                     {Rect(50, 140, 250, 160)}, {TPixelMove{TRegion(Rect(50, 60, 250, 140)), 0, -20}}},
        TPresentCase{"ScrollWithoutMovesHandsTheMovedPixels", false,
                     [](HWND, HWND child) {
                         // The same scroll as above, but the moved part 60..140 and the uncovered
                         // part 140..160 now arrive as one dirty rectangle, with no moves.
                         ScrollWindowEx(child, 0, -20, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
                     },
                     {Rect(50, 60, 250, 160)}, {}},
        TPresentCase{"ScrollCarriesPixelsPaintedBeforeIt", true,
                     [](HWND, HWND child) {
                         // Painted but not yet shown: the OS window has old
                         // pixels there, so where they move to stays dirty.
                         TRect r = Rect(0, 40, 200, 50);
                         // Rows 40..50 are at y 100..110 on the surface and move up to 80..90.
                         // That strip is cut out of the move, which leaves 60..80 and 90..140, and
                         // is listed as dirty instead.
                         InvalidateRect(child, &r, true);
                         UpdateWindow(child);
                         ScrollWindowEx(child, 0, -20, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
                     },
                     {Rect(50, 80, 250, 90), Rect(50, 140, 250, 160)},
                     {TPixelMove{TRegion(Rect(50, 60, 250, 80)) + TRegion(Rect(50, 90, 250, 140)), 0, -20}}},
        TPresentCase{"FullRepaint", true,
                     [](HWND top, HWND) { RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN); },
                     {Rect(0, 0, 300, 200)}, {}}),
    [](const testing::TestParamInfo<TPresentCase>& info) { return std::string(info.param.Name); });

// The key handler scrolls, paints at once and then invalidates again. Each of these could cause a
// hand-over of its own, yet the whole key press may produce only one.
TEST_F(Present, AKeyThatScrollsAndRepaintsIsHandedOverOnce) {
    Handlers[Child] = [](HWND w, UINT m, WPARAM wp, LPARAM lp, LRESULT& r) {
        if (m == WM_KEYDOWN) {
            ScrollWindowEx(w, 0, -20, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
            UpdateWindow(w);
            TRect row = Rect(0, 0, 200, 20);
            InvalidateRect(w, &row, false);
            return true;
        }
        // Everything except the key goes to the usual painter, so the child still answers
        // WM_PAINT, including the one that UpdateWindow forces above.
        return Painter(clYellow)(w, m, wp, lp, r);
    };
    SetFocus(Child);
    Sim.ProcessMessages();
    // Setting the focus may already have caused frames. They are handled and dropped here, so that
    // only the key press is counted.
    Headless().ClearPresented();
    Sim.KeyDown(VK_NEXT);
    Sim.KeyUp(VK_NEXT);
    EXPECT_EQ(Frames().size(), 1u);
}

// A backend that keeps what the OS window would show: it applies each
// hand-over's moves and copies its dirty rectangles.
class TMirrorBackend : public THeadlessBackend {
public:
    TMirrorBackend() : THeadlessBackend(800, 600) {}
    std::unique_ptr<TSurface> Shown;

protected:
    // Moves are applied before the dirty rectangles. The dirty pixels are copied from the finished
    // surface and are already in their final place, so a move applied after them would shift them
    // away.
    void DoPresent(HWND, const TFrameUpdate& frame) override {
        const TSurface& s = *frame.Surface;
        if (!Shown || Shown->Width() != s.Width() || Shown->Height() != s.Height())
            Shown = std::make_unique<TSurface>(s.Width(), s.Height());
        for (const TPixelMove& m : frame.Moves) {
            // Source and target of a move can overlap, so pixels are read from a copy. With DY =
            // 20, going down the rows in place would read rows already overwritten. The copy is
            // taken anew for each move, so a later move sees the result of an earlier one. It
            // treats the surface as one block, with rows following each other without gaps.
            std::vector<std::uint32_t> before(Shown->Row(0), Shown->Row(0) + std::size_t(s.Width()) * s.Height());
            for (const TRect& r : m.To.Rects())
                for (int y = r.Top; y < r.Bottom; ++y)
                    for (int x = r.Left; x < r.Right; ++x)
                        Shown->Row(y)[x] = before[std::size_t(y - m.DY) * s.Width() + std::size_t(x - m.DX)];
        }
        for (const TRect& r : frame.Dirty)
            for (int y = r.Top; y < r.Bottom; ++y)
                for (int x = r.Left; x < r.Right; ++x) Shown->Row(y)[x] = s.Row(y)[x];
    }
};

// Applies random scrolls, invalidations and immediate paints, and after each cycle compares the
// mirror with the real surface pixel by pixel. It builds its own window system, because it needs
// its own backend.
TEST(PresentMirror, TheOsWindowShowsTheSurfaceAfterScrollsAndPaintsInAnyOrder) {
    TManualClock clock;
    TClockScope clockScope(clock);
    auto backend = std::make_unique<TMirrorBackend>();
    // Ownership passes to the window system scope below; this pointer is valid only as long as
    // that scope lives.
    TMirrorBackend* mirror = backend.get();
    TWindowSystemScope system(std::move(backend));
    // Rows of a colour that changes with every paint, so a stale pixel shows.
    int generation = 0;
    auto rows = [&generation](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m != WM_PAINT) return DefWindowProc(w, m, wp, lp);
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, ps);
        // Counted once per paint, so two paints of the same row differ. For y = 10 the first paint
        // gives RGB(101, 53, 10) and the second RGB(132, 106, 10).
        ++generation;
        for (int y = ps.rcPaint.Top; y < ps.rcPaint.Bottom; ++y) {
            TRect line = Rect(ps.rcPaint.Left, y, ps.rcPaint.Right, y + 1);
            FillRect(dc, line, CreateSolidBrush(RGB((y * 7 + generation * 31) & 0xFF, (generation * 53) & 0xFF, y & 0xFF)));
        }
        EndPaint(w, ps);
        return 0;
    };
    TCreateWindow top;
    top.Style = WS_POPUP | WS_VISIBLE;
    top.Width = 320;
    top.Height = 240;
    top.WndProc = rows;
    HWND h = CreateWindowEx(top);
    TCreateWindow child;
    child.Parent = h;
    child.Style = WS_CHILD | WS_VISIBLE | WS_BORDER;
    child.X = 20;
    child.Y = 30;
    child.Width = 250;
    child.Height = 180;
    child.WndProc = rows;
    HWND c = CreateWindowEx(child);
    // A sibling above part of the child clips what it scrolls.
    TCreateWindow cover = child;
    // Covers x 200..270 and y 150..210 of the child, which spans 20..270 by 30..210. Parent, style
    // and window procedure come from the copied structure.
    cover.X = 200;
    cover.Y = 150;
    cover.Width = 100;
    cover.Height = 80;
    HWND over = CreateWindowEx(cover);
    WindowManager().ProcessMessages();

    // The fixed seed repeats the same number sequence in each run, so a step reported as failing
    // can be reached again.
    std::mt19937 random(7);
    for (int step = 0; step < 60; ++step) {
        // One to four operations share a cycle, so that scrolls and paints have to be combined
        // into one frame.
        int ops = 1 + int(random() % 4);
        for (int i = 0; i < ops; ++i) {
            HWND target = random() % 3 == 0 ? over : c;
            switch (random() % 3) {
                case 0: {
                    // dy lies in -20..20 and dx in -5..5, so scrolls by zero and diagonal ones
                    // occur too.
                    int dy = int(random() % 41) - 20, dx = int(random() % 11) - 5;
                    ScrollWindowEx(target, dx, dy, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
                    break;
                }
                case 1: {
                    // The rectangle may reach past the target, with a right edge of up to 259, so
                    // clipping is exercised as well.
                    TRect r = Bounds(int(random() % 200), int(random() % 150), 1 + int(random() % 60), 1 + int(random() % 40));
                    InvalidateRect(target, &r, false);
                    break;
                }
                // Paints in the middle of a cycle, so a scroll that follows moves pixels the
                // mirror has not received yet.
                default: UpdateWindow(target); break;
            }
        }
        WindowManager().ProcessMessages();
        ASSERT_TRUE(mirror->Shown);
        auto surface = WindowManager().Snapshot(h);
        int differ = 0;
        for (int y = 0; y < surface->Height(); ++y)
            for (int x = 0; x < surface->Width(); ++x)
                if (surface->Pixel(x, y) != mirror->Shown->Pixel(x, y)) ++differ;
        ASSERT_EQ(differ, 0) << "step " << step;
    }
    // Guards the test itself: if scrolls were handed over as dirty rectangles only, the comparison
    // would pass without testing a single move.
    EXPECT_GT(mirror->PresentStats().MovedBytes, 0u);
    // The window procedures hold a reference to generation, which goes out of scope before the
    // window system does, so the windows are destroyed while it still exists.
    DestroyWindow(h);
}

// Notes when the window system asks the backend for the OS's events and
// when it hands it a frame.
class TOrderBackend : public THeadlessBackend {
public:
    // Both overrides append to this one list, which is what makes their relative order visible.
    std::vector<std::string> Calls;
    bool PumpEvents(int) override {
        Calls.push_back("pump");
        return false;
    }

protected:
    void DoPresent(HWND wnd, const TFrameUpdate& frame) override {
        Calls.push_back("present");
        THeadlessBackend::DoPresent(wnd, frame);
    }
};

// A window just shown is handed over before the OS is asked what it did
// with it; after that the OS is asked once a pass, once the posted
// messages are handled, not once for each of them.
TEST(PresentOrder, AWindowJustShownIsHandedOverBeforeTheOsIsAskedForEvents) {
    TManualClock clock;
    TClockScope clockScope(clock);
    auto backend = std::make_unique<TOrderBackend>();
    TOrderBackend* order = backend.get();
    TWindowSystemScope system(std::move(backend));
    int posted = 0;
    TCreateWindow top;
    top.Style = WS_POPUP | WS_VISIBLE;
    top.Width = 120;
    top.Height = 80;
    top.WndProc = [&posted](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_USER + 1) ++posted;
        if (m != WM_PAINT) return DefWindowProc(w, m, wp, lp);
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, ps);
        FillRect(dc, ps.rcPaint, CreateSolidBrush(clTeal));
        EndPaint(w, ps);
        return 0;
    };
    HWND h = CreateWindowEx(top);
    // Posted before the first pass, so that pass has both a message and the first paint to deal
    // with.
    PostMessage(h, WM_USER + 1, 0, 0);
    WindowManager().ProcessMessages();
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(order->Calls, (std::vector<std::string>{"present"}));
    EXPECT_EQ(WindowManager().Snapshot(h)->PixelColor(60, 40), clTeal);

    WindowManager().ProcessMessages();
    // The list was not cleared, so it still begins with the first pass's present; the second pass
    // added only the pump.
    EXPECT_EQ(order->Calls, (std::vector<std::string>{"present", "pump"}));

    order->Calls.clear();
    for (int i = 0; i < 3; ++i) PostMessage(h, WM_USER + 1, 0, 0);
    WindowManager().ProcessMessages();
    EXPECT_EQ(posted, 4);
    // Three messages handled in one pass cause a single pump, and no present since nothing was
    // repainted.
    EXPECT_EQ(order->Calls, (std::vector<std::string>{"pump"}));
    DestroyWindow(h);
}

}  // namespace
}  // namespace vx::test
