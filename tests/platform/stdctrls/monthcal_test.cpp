/*
 * Checks a one-month calendar by taking rectangles from its Layout(), clicking or hit-testing
 * points in them, sending keys and messages, and reading back the date and the shown month. The
 * selected date and the shown month are separate state: paging with the buttons moves just the
 * month, while picking a day or using the keys moves the date and the month follows. The fixture
 * counts OnChange calls in Changes, which tells the two apart. Expected dates depend on the fixed
 * clock and on a grid of six rows of seven days.
 */
#include "platform/stdctrls/monthcal.h"

#include <gmock/gmock.h>

#include "tests/support/lists.h"

namespace vx::test {
namespace {

// January 2026 starts on a Thursday; the clock's today is 2026-01-15.
class MonthCalendarTest : public ListsFixture {
protected:
    // The calendar is created with no size and then given the smallest one that shows a whole
    // month, because the points taken from Layout() have to lie within the window. OnChange is
    // hooked up last, so the set-up is not counted.
    TMonthCalendar* MakeCalendar() {
        auto* cal = Make<TMonthCalendar>(Bounds(10, 10, 0, 0));
        TSize size = cal->MinRequiredSize();
        cal->SetBounds(10, 10, size.cx, size.cy);
        cal->OnChange = [this](TObject*) { ++Changes; };
        return cal;
    }
    static TPoint Centre(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }
    // The centre of the grid cell in row, column.
    static TPoint Cell(const TCalendarLayout& l, int row, int column) {
        // Days is the grid without the header and the week numbers, so row 0, column 0 is the
        // first shown date, often a day of the previous month.
        return {l.Days.Left + column * l.CellWidth + l.CellWidth / 2,
                l.Days.Top + row * l.CellHeight + l.CellHeight / 2};
    }
    static std::string Ymd(TDateTime d) { return DateToISO(d); }
    // Number of OnChange calls since the calendar was made, added up over every calendar of the
    // test.
    int Changes = 0;
};

// What a drop-down does with a hit code on release: accept, stay open, or
// cancel (outside the calendar).
std::string Outcome(UINT hit, bool inside) {
    // The test passes codes with bit 0 or bit 17 set, then takes out three that would pass by
    // accident. 0x30000 & 0x20001 is 0x20000, so the today link accepts. 0x1010003 has bit 0 set,
    // so the title buttons need naming, as does the weekday header 0x20002.
    if ((hit & 0x20001) != 0 && hit != 0x20002 && hit != 0x1010003 && hit != 0x2010003) return "accept";
    return inside ? "stay" : "cancel";
}

TEST_F(MonthCalendarTest, HitCodesHaveThePlatformsValues) {
    // Outcome compares with bare numbers, so the constants have to keep exactly these values for
    // its answers to hold.
    EXPECT_EQ(MCHT_CALENDARDAY, 0x20002u);
    EXPECT_EQ(MCHT_TITLEBTNNEXT, 0x1010003u);
    EXPECT_EQ(MCHT_TITLEBTNPREV, 0x2010003u);
    EXPECT_EQ(MCHT_CALENDARDATE, 0x20001u);
    EXPECT_EQ(MCHT_TODAYLINK, 0x30000u);
    EXPECT_EQ(MCHT_NOWHERE, 0u);
}

struct HitCase {
    const char* region;
    UINT hit;
    const char* date;      // "" when the code carries no date
    // The result expected from Outcome: "accept", "stay" or "cancel".
    const char* outcome;
};

TEST_F(MonthCalendarTest, EveryRegionGivesItsHitCodeAndTheDropDownOutcome) {
    auto* cal = MakeCalendar();
    cal->SetWeekNumbers(true);
    TSize size = cal->MinRequiredSize();
    // Week numbers add a column, so the size from MakeCalendar is too small and has to be asked
    // for again before the layout is read.
    cal->SetBounds(10, 10, size.cx, size.cy);
    // A selection other than today makes the today link's date distinguishable from the selected
    // one.
    cal->SetDate(EncodeDate(2026, 1, 20));
    Show();
    TCalendarLayout l = cal->Layout();
    struct Probe {
        HitCase expect;
        TPoint at;
    };
    // Grid dates count from 2025-12-28 in the top left cell: row 4, column 6 is 34 days later,
    // 2026-01-31. A weekday header reports the date in the top row below it, so column 3 gives
    // 2025-12-31, and a week number reports the first day of its row.
    std::vector<Probe> probes = {
        {{"previous button", MCHT_TITLEBTNPREV, "", "stay"}, Centre(l.PrevButton)},
        {{"next button", MCHT_TITLEBTNNEXT, "", "stay"}, Centre(l.NextButton)},
        {{"month name", MCHT_TITLEMONTH, "", "accept"}, Centre(l.TitleMonth)},
        {{"year", MCHT_TITLEYEAR, "", "stay"}, Centre(l.TitleYear)},
        {{"title background", MCHT_TITLEBK, "", "stay"}, {l.PrevButton.Right + 2, l.Title.Top + 2}},
        {{"weekday header", MCHT_CALENDARDAY, "2025-12-31", "stay"},
         {l.Days.Left + 3 * l.CellWidth + 2, Centre(l.DayHeader).Y}},
        {{"day of the previous month", MCHT_CALENDARDATEPREV, "2025-12-28", "accept"}, Cell(l, 0, 0)},
        {{"first of the month", MCHT_CALENDARDATE, "2026-01-01", "accept"}, Cell(l, 0, 4)},
        {{"last of the month", MCHT_CALENDARDATE, "2026-01-31", "accept"}, Cell(l, 4, 6)},
        {{"day of the next month", MCHT_CALENDARDATENEXT, "2026-02-07", "accept"}, Cell(l, 5, 6)},
        {{"week number", MCHT_CALENDARWEEKNUM, "2026-01-04", "accept"},
         {l.Margin + l.WeekNumberWidth / 2, Cell(l, 1, 0).Y}},
        {{"grid margin", MCHT_CALENDARBK, "", "accept"}, {l.Days.Right + 2, Cell(l, 2, 0).Y}},
        {{"today link", MCHT_TODAYLINK, "2026-01-15", "accept"}, Centre(l.TodayLink)},
        {{"left of the calendar", MCHT_NOWHERE, "", "cancel"}, {-4, 20}},
        {{"below the calendar", MCHT_NOWHERE, "", "cancel"}, {20, cal->GetHeight() + 3}},
    };
    HWND wnd = cal->GetHandle();
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.expect.region);
        MCHITTESTINFO info;
        info.pt = p.at;
        // The code comes back twice, as the message result and in uHit, and both have to agree.
        LRESULT hit = SendMessage(wnd, MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(UINT(hit), p.expect.hit);
        EXPECT_EQ(info.uHit, p.expect.hit);
        if (*p.expect.date) {
            EXPECT_EQ(Ymd(info.st), p.expect.date);
        }
        // This matters just for codes that are not accepted: it separates a press on the title,
        // which stays open, from one outside, which cancels.
        bool inside = cal->GetClientRect().Contains(p.at);
        EXPECT_EQ(Outcome(info.uHit, inside), p.expect.outcome);
    }
}

TEST_F(MonthCalendarTest, ButtonsPageTheMonthAndADayClickSelectsIt) {
    auto* cal = MakeCalendar();
    Show();
    HWND wnd = cal->GetHandle();
    TCalendarLayout l = cal->Layout();
    Sim.Click(wnd, Centre(l.NextButton));
    EXPECT_EQ(cal->GetShownMonth(), 2);
    EXPECT_EQ(Ymd(cal->GetDate()), "2026-01-15");   // paging keeps the date
    // Two steps back from February cross the year boundary, so the shown year has to change along
    // with the month.
    Sim.Click(wnd, Centre(l.PrevButton));
    Sim.Click(wnd, Centre(l.PrevButton));
    EXPECT_EQ(cal->GetShownMonth(), 12);
    EXPECT_EQ(cal->GetShownYear(), 2025);
    // Three pages so far and no notification, since the date itself has not moved.
    EXPECT_EQ(Changes, 0);
    // December 2025 starts on a Monday: row 0, column 1 is the 1st.
    Sim.Click(wnd, Cell(cal->Layout(), 2, 3));
    // The grid starts at 2025-11-30, and row 2, column 3 is 17 days later.
    EXPECT_EQ(Ymd(cal->GetDate()), "2025-12-17");
    EXPECT_EQ(Changes, 1);
    // A day of the next month selects it and shows its month.
    Sim.Click(wnd, Cell(cal->Layout(), 5, 0));
    // Row 5, column 0 is 35 days after 2025-11-30, which falls in January.
    EXPECT_EQ(Ymd(cal->GetDate()), "2026-01-04");
    EXPECT_EQ(cal->GetShownMonth(), 1);
    EXPECT_EQ(Changes, 2);
}

TEST_F(MonthCalendarTest, TodayLinkSelectsTheClocksDate) {
    auto* cal = MakeCalendar();
    // Starting in another month and year shows that the link moves the shown month as well as the
    // date.
    cal->SetDate(EncodeDate(2024, 6, 3));
    Show();
    Sim.Click(cal->GetHandle(), Centre(cal->Layout().TodayLink));
    EXPECT_EQ(Ymd(cal->GetDate()), "2026-01-15");
    EXPECT_EQ(cal->GetShownMonth(), 1);
}

TEST_F(MonthCalendarTest, KeysMoveByDaysWeeksMonthsAndYears) {
    auto* cal = MakeCalendar();
    Show();
    cal->SetFocus();
    struct Step {
        int key;
        TShiftState shift;
        const char* date;
    };
    // The steps build on each other, each starting from the date the one before it left. Page Down
    // moves a month, Ctrl+Page Up goes back a year, and a day the target month lacks is cut to its
    // last: 2025-01-31 becomes 2025-02-28.
    std::vector<Step> steps = {
        {VK_RIGHT, {}, "2026-01-16"}, {VK_DOWN, {}, "2026-01-23"},  {VK_UP, {}, "2026-01-16"},
        {VK_LEFT, {}, "2026-01-15"},  {VK_NEXT, {}, "2026-02-15"},  {VK_PRIOR, {ssCtrl}, "2025-02-15"},
        {VK_END, {}, "2025-02-28"},   {VK_HOME, {}, "2025-02-01"},  {VK_LEFT, {}, "2025-01-31"},
        {VK_NEXT, {}, "2025-02-28"},
    };
    for (const Step& s : steps) {
        Sim.PressKey(s.key, s.shift);
        EXPECT_EQ(Ymd(cal->GetDate()), s.date) << "after key " << s.key;
    }
    EXPECT_EQ(cal->GetShownMonth(), 2);
    // Each step lands on a date different from the previous one, so there is one notification per
    // key.
    EXPECT_EQ(Changes, int(steps.size()));
}

TEST_F(MonthCalendarTest, KeysSentFromTheEditorMoveTheDate) {
    auto* editor = MakeCalendar();
    auto* cal = MakeCalendar();
    Show();
    editor->SetFocus();
    HWND wnd = cal->GetHandle();
    // The messages go straight to the second calendar's window, so it handles the keys without
    // having the focus. Right gives 2026-01-16 and Page Down 2026-02-16.
    SendMessage(wnd, WM_KEYDOWN, VK_RIGHT, 0);
    SendMessage(wnd, WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_EQ(Ymd(cal->GetDate()), "2026-02-16");
    EXPECT_EQ(Ymd(editor->GetDate()), "2026-01-15");
}

TEST_F(MonthCalendarTest, KeysStopAtTheEndsOfTheCalendar) {
    auto* cal = MakeCalendar();
    cal->SetDate(EncodeDate(9999, 12, 20));
    Show();
    cal->SetFocus();
    // A year or a month past December 9999 has no date to land on. The key is ignored outright:
    // the day is not moved to the end of the range.
    Sim.PressKey(VK_NEXT, TShiftState{ssCtrl});
    Sim.PressKey(VK_NEXT);
    EXPECT_EQ(Ymd(cal->GetDate()), "9999-12-20");
    Sim.PressKey(VK_END);
    Sim.PressKey(VK_RIGHT);
    EXPECT_EQ(Ymd(cal->GetDate()), "9999-12-31");
    Sim.Click(cal->GetHandle(), Centre(cal->Layout().NextButton));
    EXPECT_EQ(cal->GetShownYear(), 9999);
    cal->SetDate(EncodeDate(1, 1, 5));
    // The same at the lower end: Page Up leaves January 5 of year 1 alone, Home goes to the 1st
    // and Left stays there.
    Sim.PressKey(VK_PRIOR);
    Sim.PressKey(VK_HOME);
    Sim.PressKey(VK_LEFT);
    EXPECT_EQ(Ymd(cal->GetDate()), "0001-01-01");
}

TEST_F(MonthCalendarTest, FirstDayOfTheWeekDecidesTheFirstColumn) {
    auto* cal = MakeCalendar();
    // January 1 is a Thursday, so a Sunday-first grid leads with four December days and a
    // Monday-first one with three.
    EXPECT_EQ(Ymd(cal->FirstShownDate()), "2025-12-28");   // Sunday first by default
    cal->SetFirstDayOfWeek(dowMonday);
    EXPECT_EQ(Ymd(cal->FirstShownDate()), "2025-12-29");
    // The locale is consulted when the date is worked out and not when the property is set, so
    // changing it afterwards still takes effect.
    cal->SetFirstDayOfWeek(dowLocaleDefault);
    SetLocaleFirstWeekday(1);
    EXPECT_EQ(Ymd(cal->FirstShownDate()), "2025-12-29");
    // Back to Sunday first, which the next check relies on: with Monday first, February 1 would
    // sit in the last column behind six January days.
    SetLocaleFirstWeekday(0);
    // A month that starts on the first column shows it in the first row.
    cal->SetDate(EncodeDate(2026, 2, 10));   // 2026-02-01 is a Sunday
    EXPECT_EQ(Ymd(cal->FirstShownDate()), "2026-02-01");
}

TEST_F(MonthCalendarTest, MinimumRectangleShowsOneWholeMonthBorderIncluded) {
    // The border belongs to the window and not to its client area, so this variant needs more than
    // the layout's own size.
    class BorderedCalendar : public TMonthCalendar {
    public:
        using TMonthCalendar::TMonthCalendar;

    protected:
        void CreateParams(TCreateParams& params) override {
            TMonthCalendar::CreateParams(params);
            params.Style |= WS_BORDER;
        }
    };
    auto* plain = MakeCalendar();
    auto* bordered = Make<BorderedCalendar>(Bounds(10, 10, 50, 50));
    Show();
    TRect r;
    ASSERT_EQ(SendMessage(plain->GetHandle(), MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&r)), 1);
    TSize month = plain->Layout().Size;
    EXPECT_EQ(r.Width(), month.cx);
    EXPECT_EQ(r.Height(), month.cy);
    TRect b;
    SendMessage(bordered->GetHandle(), MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&b));
    // One pixel of border on each side adds two to the width and two to the height.
    EXPECT_EQ(b.Width(), month.cx + 2);
    EXPECT_EQ(b.Height(), month.cy + 2);
    // At that size the last day cell and the today link are inside.
    bordered->SetBounds(10, 10, b.Width(), b.Height());
    TCalendarLayout l = bordered->Layout();
    EXPECT_EQ(bordered->GetClientWidth(), l.Size.cx);
    // Right and Bottom lie just past the grid, so one less is its last pixel, in the bottom right
    // cell.
    EXPECT_EQ(bordered->HitTest({l.Days.Right - 1, l.Days.Bottom - 1}), MCHT_CALENDARDATENEXT);
    EXPECT_EQ(bordered->HitTest({l.TodayLink.Left + 3, l.TodayLink.Bottom - 1}), MCHT_TODAYLINK);
    // A larger font needs more room.
    plain->GetFont()->SetSize(14);
    SendMessage(plain->GetHandle(), MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_GT(r.Width(), month.cx);
    // The control has grown by itself to fit the larger font, as nothing here calls SetBounds
    // again.
    EXPECT_GE(plain->GetHeight(), r.Height());
}

TEST_F(MonthCalendarTest, SelectedDayIsHighlightedAndTodayFramed) {
    auto* cal = MakeCalendar();
    cal->SetDate(EncodeDate(2026, 1, 20));
    Show();
    TRect selected = cal->DateRect(EncodeDate(2026, 1, 20));
    TRect today = cal->DateRect(EncodeDate(2026, 1, 15));
    // The points are set just inside the cell's corner, clear of the frame on its edge. The
    // selected day is filled there, while today has a red edge around the plain window colour.
    EXPECT_EQ(PixelAt(cal, {selected.Left + 2, selected.Top + 1}), RGBOf(clHighlight));
    EXPECT_EQ(PixelAt(cal, {today.Left, today.Top + 3}), RGBOf(clRed));
    EXPECT_EQ(PixelAt(cal, {today.Left + 2, today.Top + 1}), RGBOf(clWindow));
}

TEST_F(MonthCalendarTest, DetachedDropDownDrawsItsDayFocusedWhileTheEditorKeepsTheFocus) {
    class PopupCalendar : public TMonthCalendar {
    public:
        using TMonthCalendar::TMonthCalendar;
        // Hands WM_SETFOCUS straight to the window procedure. The control then believes it is
        // focused, but the system's focus does not move.
        void TellFocused() { CallWindowProc(FDefWndProc, GetHandle(), WM_SETFOCUS, 0, 0); }

    protected:
        // A drop-down's window: a border, a topmost tool window.
        void CreateParams(TCreateParams& params) override {
            TMonthCalendar::CreateParams(params);
            params.Style |= WS_BORDER;
            // Assignment drops the extended styles set by the base class, and the next line adds
            // to the new value.
            params.ExStyle = WS_EX_TOOLWINDOW;
            params.ExStyle |= WS_EX_TOPMOST;
            params.WindowClass.style |= CS_SAVEBITS;
        }
    };
    auto* editor = MakeCalendar();
    auto* popup = Make<PopupCalendar>(Bounds(10, 10, 50, 50));
    // Hidden before the form shows, so that it first appears after it has been detached and
    // placed.
    popup->SetVisible(false);
    Show();
    editor->SetFocus();
    HWND wnd = popup->GetHandle();
    // Without a parent the window is placed in screen coordinates, so 400, 300 below is a point on
    // the desktop.
    SetParent(wnd, nullptr);
    EXPECT_FALSE(popup->DrawsFocused());
    popup->TellFocused();
    // SWP_NOACTIVATE matters here: activating the popup could take the focus from the editor.
    SetWindowPos(wnd, nullptr, 400, 300, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    EXPECT_TRUE(popup->DrawsFocused());
    EXPECT_EQ(GetFocus(), editor->GetHandle());
    // Paging by the button keeps the focus with the editor.
    Sim.Click(wnd, {popup->Layout().NextButton.Left + 3, popup->Layout().NextButton.Top + 3});
    EXPECT_EQ(popup->GetShownMonth(), 2);
    EXPECT_EQ(GetFocus(), editor->GetHandle());
}

TEST_F(MonthCalendarTest, CurSelMessagesReadAndSetTheDate) {
    auto* cal = MakeCalendar();
    Show();
    // The fraction is the time of day, here 18:00, and MCM_GETCURSEL must come back without it.
    TDateTime d = EncodeDate(2027, 3, 9) + 0.75;
    SendMessage(cal->GetHandle(), MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&d));
    TDateTime back = 0;
    SendMessage(cal->GetHandle(), MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&back));
    EXPECT_EQ(Ymd(back), "2027-03-09");
    EXPECT_EQ(back, EncodeDate(2027, 3, 9));   // the time is dropped
    EXPECT_EQ(cal->GetShownMonth(), 3);
}

}  // namespace
}  // namespace vx::test
