/*
 * Draws a one-month date picker and turns mouse, keyboard and window messages into a selected
 * date. Two pieces of state drive it: the selected day, and the year and month on view, which
 * paging moves on its own. Layout derives the geometry afresh from the font, the options and the
 * month on view; Paint, HitTest and DateRect all use it with Origin, so what is drawn and what is
 * clicked agree. User input goes through UserSelect, which raises OnChange when the date differs,
 * while code and messages call SetDate, which doesn't raise it.
 */
#include "platform/stdctrls/monthcal.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/formatting.h"
#include "platform/stdctrls/ctl_support.h"

namespace vx {

namespace {

// Shared by the calendars whose FirstDayOfWeek is dowLocaleDefault. FirstWeekday reads it on each
// call, so a new value shows at a calendar's next paint.
int GLocaleFirstWeekday = 0;   // Sunday, as the default (English) settings have it

// Six rows are needed for the worst case: a 31-day month that starts in the last column fills 6 +
// 31 = 37 cells, more than five rows (35) hold.
constexpr int kRows = 6;
constexpr int kColumns = 7;

// 0 (Sunday) .. 6 (Saturday).
int Weekday(TDateTime date) { return DayOfWeek(date) - 1; }

// The ISO 8601 week number of the week holding date.
int IsoWeekNumber(TDateTime date) {
    // Adding 6 moves Sunday from first to last: Sunday 0 becomes 6 and Monday 1 becomes 0.
    int isoDay = (Weekday(date) + 6) % 7;           // Monday 0 .. Sunday 6
    // An ISO week belongs to the year that holds its Thursday, so the year is decoded from that
    // day and not from date. Monday 29 December 2025 has its Thursday on 1 January 2026: zero days
    // after jan1, 0 / 7 + 1 = week 1. For Sunday 28 December 2025 the Thursday is 25 December, 358
    // days after 1 January: 358 / 7 + 1 = 52.
    TDateTime thursday = date - isoDay + 3;
    int year, month, day;
    DecodeDate(thursday, year, month, day);
    TDateTime jan1 = EncodeDate(year, 1, 1);
    return int(std::floor(thursday - jan1)) / 7 + 1;
}

}  // namespace

int LocaleFirstWeekday() { return GLocaleFirstWeekday; }
// The % operator keeps the sign of a negative number, so 7 is added before the second one. -1
// gives 6 (Saturday) and 9 gives 2 (Tuesday).
void SetLocaleFirstWeekday(int weekday) { GLocaleFirstWeekday = ((weekday % 7) + 7) % 7; }

// --- TCommonCalendar -----------------------------------------------------------

TCommonCalendar::TCommonCalendar(TComponent* owner) : TCustomControl(owner) {
    FControlStyle = TControlStyle{csCaptureMouse, csSetCaption, csOpaque, csDoubleClicks};
    FColor = clWindow;
    FParentColor = false;
    FTabStop = true;
    SetDate(Today());
    // A first size from the font alone; CreateWnd measures again once there is a window and grows
    // the control if it is too small.
    TSize size = MinRequiredSize();
    SetBounds(0, 0, size.cx, size.cy);
}

TCommonCalendar::~TCommonCalendar() = default;

// Reads the clock on each call, so after midnight the today mark moves at the next repaint.
TDateTime TCommonCalendar::Today() const { return DateOf(vx::Date()); }

void TCommonCalendar::SetDate(TDateTime value) {
    // FDate must be a whole day: Paint finds the selected cell by comparing it for equality with
    // the grid's dates.
    value = std::floor(value);
    int year, month, day;
    DecodeDate(value, year, month, day);
    // The month on view counts too. If 15 January is selected and the user has paged to March,
    // setting 15 January again leaves FDate alone but must bring January back and repaint.
    bool same = value == FDate && year == FShownYear && month == FShownMonth;
    FDate = value;
    FShownYear = year;
    FShownMonth = month;
    if (!same) Changed();
}

void TCommonCalendar::SetShownMonth(int year, int month) {
    // An invalid month is ignored, leaving the view as it was. This keeps FShownMonth usable as an
    // index into the month names and stops paging at both ends of the year range.
    if (month < 1 || month > 12 || year < 1 || year > 9999) return;
    if (year == FShownYear && month == FShownMonth) return;
    FShownYear = year;
    FShownMonth = month;
    Changed();
}

void TCommonCalendar::PageMonths(int months) {
    // Counts months from year 0 so that a step carries across years. One back from January 2026 is
    // 2026 * 12 + 0 - 1 = 24311, which splits into year 2025 and 11 + 1 = December. A step beyond
    // year 1 or 9999 yields a year that SetShownMonth refuses.
    int index = FShownYear * 12 + (FShownMonth - 1) + months;
    SetShownMonth(index / 12, index % 12 + 1);
}

void TCommonCalendar::SetFirstDayOfWeek(TCalDayOfWeek value) {
    if (value == FFirstDayOfWeek) return;
    FFirstDayOfWeek = value;
    Changed();
}

void TCommonCalendar::SetShowToday(bool value) {
    if (value == FShowToday) return;
    FShowToday = value;
    Changed();
}

void TCommonCalendar::SetShowTodayCircle(bool value) {
    if (value == FShowTodayCircle) return;
    FShowTodayCircle = value;
    Changed();
}

void TCommonCalendar::SetWeekNumbers(bool value) {
    if (value == FWeekNumbers) return;
    FWeekNumbers = value;
    Changed();
}

// A repaint is all a change needs, because no geometry is stored between calls.
void TCommonCalendar::Changed() { Invalidate(); }

int TCommonCalendar::FirstWeekday() const {
    // The locale's value already counts from Sunday 0, so it must not get the shift that the
    // enum's Monday-first values need below.
    if (FFirstDayOfWeek == dowLocaleDefault) return LocaleFirstWeekday();
    return (int(FFirstDayOfWeek) + 1) % 7;   // dowMonday is 1 in Sunday-first counting
}

TDateTime TCommonCalendar::FirstShownDate() const {
    TDateTime first = EncodeDate(FShownYear, FShownMonth, 1);
    // The days of the previous month that come before the 1st; adding 7 keeps the difference from
    // going negative. 1 January 2026 is a Thursday (4): with Sunday first the offset is 4 and the
    // grid starts on 28 December, with Monday first it is (4 - 1 + 7) % 7 = 3 and it starts on the
    // 29th. A month that begins in the first column has offset 0.
    int offset = (Weekday(first) - FirstWeekday() + 7) % 7;
    return first - offset;
}

// --- geometry ------------------------------------------------------------------

TCalendarLayout TCommonCalendar::Layout() const {
    TMeasureCanvas measure(GetFont());
    int textHeight = measure.TextHeight("Wg");
    // All columns share one width, that of the widest text they hold: two digits or the longest
    // short day name.
    int cell = measure.TextWidth("00");
    for (const std::string& name : FormatSettings.ShortDayNames) cell = std::max(cell, measure.TextWidth(name));
    TCalendarLayout l;
    l.CellWidth = cell + 8;
    l.CellHeight = textHeight + 4;
    l.Margin = 6;
    l.WeekNumberWidth = FWeekNumbers ? measure.TextWidth("00") + 8 : 0;
    int width = 2 * l.Margin + l.WeekNumberWidth + kColumns * l.CellWidth;
    int titleHeight = textHeight + 10;
    l.Title = TRect{0, 0, width, titleHeight};
    {
        // The title reads "Month Year" in bold, centred.
        TMeasureCanvas bold(GetFont());
        // Paint draws the title in bold, so it must be measured in bold as well, or the month and
        // year areas would not lie under their words. A second canvas leaves the plain font in
        // measure untouched.
        bold.GetFont()->SetStyle(TFontStyles{fsBold});
        int monthWidth = bold.TextWidth(FormatSettings.LongMonthNames[std::size_t(FShownMonth - 1)]);
        int gap = bold.TextWidth(" ");
        int yearWidth = bold.TextWidth(std::to_string(FShownYear));
        // Centres month, gap and year as one text. With width 300 and parts of 60, 5 and 35, left
        // is 100, the month covers 100 to 160 and the year 165 to 200.
        int left = (width - (monthWidth + gap + yearWidth)) / 2;
        l.TitleMonth = TRect{left, 0, left + monthWidth, titleHeight};
        l.TitleYear = TRect{left + monthWidth + gap, 0, left + monthWidth + gap + yearWidth, titleHeight};
    }
    // A square with 3 pixels free above and below it in the title.
    int button = titleHeight - 6;
    l.PrevButton = Bounds(l.Margin, 3, button, button);
    l.NextButton = Bounds(width - l.Margin - button, 3, button, button);
    int gridLeft = l.Margin + l.WeekNumberWidth;
    l.DayHeader = Bounds(gridLeft, titleHeight + 2, kColumns * l.CellWidth, l.CellHeight);
    // The 3 pixels leave room for the line Paint draws one pixel below the header.
    l.Days = Bounds(gridLeft, l.DayHeader.Bottom + 3, kColumns * l.CellWidth, kRows * l.CellHeight);
    int bottom = l.Days.Bottom + 2;
    if (FShowToday) {
        l.TodayLink = TRect{0, bottom + 2, width, bottom + 2 + l.CellHeight + 2};
        bottom = l.TodayLink.Bottom;
    }
    l.Size = {width, bottom + 4};
    return l;
}

TPoint TCommonCalendar::Origin() const {
    TCalendarLayout l = Layout();
    TRect client = GetClientRect();
    // Spare room is split evenly. When the client area is too small the offset stays 0, so the
    // month is cut off at the right and bottom and the title stays in view.
    return {std::max(0, (client.Width() - l.Size.cx) / 2), std::max(0, (client.Height() - l.Size.cy) / 2)};
}

TSize TCommonCalendar::MinRequiredSize() const {
    TSize size = Layout().Size;
    // The window's frame: what the border and bars take around the client.
    TRect client = GetClientRect();
    // The frame is the difference between the outer and the client size: 204 outside and 200
    // inside adds 4.
    int frameX = FWidth - client.Width();
    int frameY = FHeight - client.Height();
    // Without bounds there is no frame to measure yet, so the result is the bare month.
    if (FWidth == 0 && FHeight == 0) frameX = frameY = 0;
    return {size.cx + std::max(0, frameX), size.cy + std::max(0, frameY)};
}

TRect TCommonCalendar::DateRect(TDateTime date) const {
    // Cells count row by row from the top left: index 9 is row 1, column 2. A date before the grid
    // gives a negative index, one after it 42 or more.
    int index = int(std::floor(date) - FirstShownDate());
    if (index < 0 || index >= kRows * kColumns) return {};
    TCalendarLayout l = Layout();
    TPoint o = Origin();
    int left = o.X + l.Days.Left + (index % kColumns) * l.CellWidth;
    int top = o.Y + l.Days.Top + (index / kColumns) * l.CellHeight;
    return TRect{left, top, left + l.CellWidth, top + l.CellHeight};
}

UINT TCommonCalendar::HitTest(TPoint client, TDateTime* date) const {
    // Cleared first, so that each result without a date leaves 0 in the caller's variable.
    if (date) *date = 0;
    if (!GetClientRect().Contains(client)) return MCHT_NOWHERE;
    TCalendarLayout l = Layout();
    TPoint o = Origin();
    // Layout's rectangles start at 0, 0, so the centring offset comes off the point before any
    // comparison.
    TPoint p{client.X - o.X, client.Y - o.Y};
    if (!TRect{0, 0, l.Size.cx, l.Size.cy}.Contains(p)) return MCHT_NOWHERE;

    if (p.Y < l.Title.Bottom) {
        // The buttons are tested before the texts, so a button wins where a long month name
        // reaches under it.
        if (l.PrevButton.Contains(p)) return MCHT_TITLEBTNPREV;
        if (l.NextButton.Contains(p)) return MCHT_TITLEBTNNEXT;
        if (l.TitleMonth.Contains(p)) return MCHT_TITLEMONTH;
        if (l.TitleYear.Contains(p)) return MCHT_TITLEYEAR;
        return MCHT_TITLEBK;
    }
    int gridLeft = l.Days.Left;
    int gridRight = l.Days.Right;
    if (p.Y >= l.DayHeader.Top && p.Y < l.DayHeader.Bottom) {
        if (p.X >= gridLeft && p.X < gridRight) {
            if (date) *date = FirstShownDate() + (p.X - gridLeft) / l.CellWidth;
            return MCHT_CALENDARDAY;
        }
        return MCHT_CALENDARBK;
    }
    if (p.Y >= l.Days.Top && p.Y < l.Days.Bottom) {
        // Stays within 0 to 5, because the test above limits p.Y to the six rows of Days.
        int row = (p.Y - l.Days.Top) / l.CellHeight;
        if (FWeekNumbers && p.X >= l.Margin && p.X < gridLeft) {
            if (date) *date = FirstShownDate() + row * kColumns;
            return MCHT_CALENDARWEEKNUM;
        }
        if (p.X >= gridLeft && p.X < gridRight) {
            TDateTime d = FirstShownDate() + row * kColumns + (p.X - gridLeft) / l.CellWidth;
            if (date) *date = d;
            int year, month, day;
            DecodeDate(d, year, month, day);
            // Year and month make one number, so the turn of the year compares correctly: with
            // January 2026 on view (24313), December 2025 (24312) is the previous month, though 12
            // is greater than 1.
            if (year * 12 + month < FShownYear * 12 + FShownMonth) return MCHT_CALENDARDATEPREV;
            if (year * 12 + month > FShownYear * 12 + FShownMonth) return MCHT_CALENDARDATENEXT;
            return MCHT_CALENDARDATE;
        }
        return MCHT_CALENDARBK;
    }
    if (FShowToday && l.TodayLink.Contains(p)) {
        if (date) *date = Today();
        return MCHT_TODAYLINK;
    }
    return MCHT_CALENDARBK;
}

// --- window ------------------------------------------------------------------

void TCommonCalendar::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    // Windows sends double-click messages only to windows whose class has this style.
    params.WindowClass.style |= CS_DBLCLKS;
}

void TCommonCalendar::CreateWnd() {
    TCustomControl::CreateWnd();
    // The callback sets FFocusLook, which makes DrawsFocused true even while another window holds
    // the keyboard focus.
    FDefWndProc = FocusLookProc(FDefWndProc, [this](bool look) { FFocusLook = look; });
    // A calendar smaller than one month grows to show it whole.
    TSize size = MinRequiredSize();
    if (FWidth < size.cx || FHeight < size.cy)
        SetBounds(FLeft, FTop, std::max(FWidth, size.cx), std::max(FHeight, size.cy));
}

void TCommonCalendar::CMFontChanged(TMessage& message) {
    VX_INHERITED(message);
    TSize size = MinRequiredSize();
    // The height only grows. After a change to a smaller font the spare room stays, and Origin
    // centres the month in it.
    if (FHeight < size.cy) SetHeight(size.cy);
    Invalidate();
}

// Without this answer a dialog would use the arrow keys to move between controls, and KeyDown
// would not get them.
void TCommonCalendar::WMGetDlgCode(TMessage& message) { message.Result = DLGC_WANTARROWS; }

void TCommonCalendar::MCMGetCurSel(TMessage& message) {
    if (auto* d = reinterpret_cast<TDateTime*>(message.LParam)) *d = FDate;
    message.Result = 1;
}

void TCommonCalendar::MCMSetCurSel(TMessage& message) {
    // Selects without raising OnChange, as SetDate does. A null pointer changes nothing, yet the
    // result is still 1.
    if (auto* d = reinterpret_cast<const TDateTime*>(message.LParam)) SetDate(*d);
    message.Result = 1;
}

void TCommonCalendar::MCMGetToday(TMessage& message) {
    if (auto* d = reinterpret_cast<TDateTime*>(message.LParam)) *d = Today();
    message.Result = 1;
}

void TCommonCalendar::MCMGetMinReqRect(TMessage& message) {
    auto* r = reinterpret_cast<TRect*>(message.LParam);
    if (!r) {
        message.Result = 0;
        return;
    }
    TSize size = MinRequiredSize();
    *r = TRect{0, 0, size.cx, size.cy};
    message.Result = 1;
}

void TCommonCalendar::MCMHitTest(TMessage& message) {
    auto* info = reinterpret_cast<MCHITTESTINFO*>(message.LParam);
    if (!info) {
        message.Result = LRESULT(MCHT_NOWHERE);
        return;
    }
    // The code goes both into the record and into the result; st becomes 0 where the point has no
    // date.
    info->uHit = HitTest(info->pt, &info->st);
    message.Result = LRESULT(info->uHit);
}

// --- user input ----------------------------------------------------------------

void TCommonCalendar::Change() {
    if (OnChange) OnChange(this);
}

void TCommonCalendar::UserSelect(TDateTime date) {
    date = std::floor(date);
    int year, month, day;
    DecodeDate(date, year, month, day);
    if (year < 1 || year > 9999) return;
    // Must be worked out before SetDate overwrites FDate. SetDate runs even for an unchanged date,
    // because it also brings that date's month back into view after paging. Change comes last, so
    // a handler already reads the new date.
    bool changed = date != FDate;
    SetDate(date);
    if (changed) Change();
}

void TCommonCalendar::KeyDown(int& key, TShiftState shift) {
    // The inherited call takes key by reference, so the switch below acts on whatever value it
    // leaves there.
    TCustomControl::KeyDown(key, shift);
    int year, month, day;
    DecodeDate(FDate, year, month, day);
    bool ctrl = shift.Contains(ssCtrl);
    // Months away, staying inside years 1 .. 9999.
    auto months = [&](int count) {
        int index = year * 12 + (month - 1) + count;
        // Year 1 starts at index 12 and year 10000 at 120000. A step outside returns FDate itself,
        // so no date changes and OnChange stays quiet: from January of year 1, one month back
        // gives 11.
        if (index < 12 || index >= 10000 * 12) return FDate;
        return IncMonth(FDate, count);
    };
    switch (key) {
        case VK_LEFT: UserSelect(FDate - 1); break;
        case VK_RIGHT: UserSelect(FDate + 1); break;
        case VK_UP: UserSelect(FDate - 7); break;
        case VK_DOWN: UserSelect(FDate + 7); break;
        case VK_PRIOR: UserSelect(months(ctrl ? -12 : -1)); break;
        case VK_NEXT: UserSelect(months(ctrl ? 12 : 1)); break;
        case VK_HOME: UserSelect(EncodeDate(year, month, 1)); break;
        case VK_END: UserSelect(EncodeDate(year, month, DaysInMonth(year, month))); break;
        default: return;
    }
}

void TCommonCalendar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        TakeFocusOnPress(this);
        TDateTime date = 0;
        UINT hit = HitTest({x, y}, &date);
        switch (hit) {
            // Paging moves only the view; the selected date stays and OnChange is not raised.
            case MCHT_TITLEBTNPREV: PageMonths(-1); break;
            case MCHT_TITLEBTNNEXT: PageMonths(1); break;
            case MCHT_CALENDARDATE:
            case MCHT_CALENDARDATEPREV:
            case MCHT_CALENDARDATENEXT:
                // Starts a drag that MouseMove follows until the left button is released. A press
                // on a neighbouring month's day also turns to that month, since SetDate shows the
                // month of its date.
                FSelecting = true;
                UserSelect(date);
                break;
            case MCHT_TODAYLINK: UserSelect(Today()); break;
            default: break;
        }
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TCommonCalendar::MouseMove(TShiftState shift, int x, int y) {
    if (FSelecting && shift.Contains(ssLeft)) {
        TDateTime date = 0;
        // Only days of the month on view are taken while dragging. Accepting a neighbour's day
        // would turn the page under the pointer, and each further move could turn it again.
        if (HitTest({x, y}, &date) == MCHT_CALENDARDATE) UserSelect(date);
    }
    TCustomControl::MouseMove(shift, x, y);
}

void TCommonCalendar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) FSelecting = false;
    TCustomControl::MouseUp(button, shift, x, y);
}

// --- painting ----------------------------------------------------------------

void TCommonCalendar::Paint() {
    TCanvas* canvas = GetCanvas();
    TCalendarLayout l = Layout();
    TPoint o = Origin();
    auto at = [&](TRect r) {
        OffsetRect(r, o.X, o.Y);
        return r;
    };
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(FColor);
    canvas->FillRect(GetClientRect());
    canvas->GetFont()->Assign(GetFont());
    TColor textColor = GetFont()->GetColor();

    // Title: the month and year between the paging buttons.
    TRect title = at(l.Title);
    canvas->GetBrush()->SetColor(clActiveCaption);
    canvas->FillRect(title);
    HDC dc = canvas->GetHandle();
    for (auto [rect, kind] : {std::pair{at(l.PrevButton), DFCS_SCROLLLEFT}, std::pair{at(l.NextButton), DFCS_SCROLLRIGHT}}) {
        TRect r = rect;
        DrawFrameControl(dc, r, DFC_SCROLL, kind | DFCS_FLAT);
    }
    canvas->GetFont()->SetStyle(TFontStyles{fsBold});
    canvas->GetFont()->SetColor(clCaptionText);
    canvas->GetBrush()->SetStyle(bsClear);
    std::string caption = FormatSettings.LongMonthNames[std::size_t(FShownMonth - 1)] + " " +
                          std::to_string(FShownYear);
    TSize extent = canvas->TextExtent(caption);
    // Month and year are drawn as one text starting at TitleMonth. Layout measured the same parts
    // in the same bold style, so the year falls on TitleYear, where HitTest looks for it.
    canvas->TextOut(o.X + l.TitleMonth.Left, title.Top + (title.Height() - extent.cy) / 2, caption);
    canvas->GetFont()->SetStyle(TFontStyles{});

    // Weekday names and the line under them.
    TRect header = at(l.DayHeader);
    int first = FirstWeekday();
    canvas->GetFont()->SetColor(clActiveCaption);
    for (int c = 0; c < kColumns; ++c) {
        // The names start with Sunday at 0, so the index wraps: with Monday first, the last column
        // is (1 + 6) % 7 = 0, Sunday.
        const std::string& name = FormatSettings.ShortDayNames[std::size_t((first + c) % 7)];
        int w = canvas->TextWidth(name);
        canvas->TextOut(header.Left + c * l.CellWidth + (l.CellWidth - w) / 2,
                        header.Top + 2, name);
    }
    canvas->GetPen()->SetColor(clBtnShadow);
    canvas->MoveTo(header.Left, header.Bottom + 1);
    canvas->LineTo(header.Right, header.Bottom + 1);

    // Six weeks of days.
    TDateTime start = FirstShownDate();
    TDateTime today = Today();
    TRect days = at(l.Days);
    for (int i = 0; i < kRows * kColumns; ++i) {
        TDateTime d = start + i;
        int year, month, day;
        DecodeDate(d, year, month, day);
        TRect cell = Bounds(days.Left + (i % kColumns) * l.CellWidth, days.Top + (i / kColumns) * l.CellHeight,
                            l.CellWidth, l.CellHeight);
        bool inMonth = month == FShownMonth && year == FShownYear;
        bool selected = d == FDate;
        // The order within a cell matters: the highlight goes first, as it would cover the number,
        // the today frame and the focus rectangle.
        if (selected) {
            TRect r = cell;
            InflateRect(r, -1, 0);
            canvas->GetBrush()->SetStyle(bsSolid);
            canvas->GetBrush()->SetColor(clHighlight);
            canvas->FillRect(r);
        }
        // A clear brush keeps the text from filling its background over the highlight.
        canvas->GetBrush()->SetStyle(bsClear);
        canvas->GetFont()->SetColor(selected ? clHighlightText : inMonth ? textColor : clGrayText);
        std::string text = std::to_string(day);
        int w = canvas->TextWidth(text);
        canvas->TextOut(cell.Left + (l.CellWidth - w) / 2, cell.Top + 2, text);
        if (FShowTodayCircle && d == today) {
            // FrameRect draws with the brush, so it has to be solid again after the text.
            canvas->GetBrush()->SetStyle(bsSolid);
            canvas->GetBrush()->SetColor(clRed);
            canvas->FrameRect(cell);
        }
        if (selected && DrawsFocused()) {
            TRect r = cell;
            InflateRect(r, -1, 0);
            canvas->DrawFocusRect(r);
        }
    }
    if (FWeekNumbers) {
        canvas->GetFont()->SetColor(clGrayText);
        canvas->GetBrush()->SetStyle(bsClear);
        for (int row = 0; row < kRows; ++row) {
            // The number is that of the ISO week holding the row's first day, the same day HitTest
            // reports for the week number.
            std::string text = std::to_string(IsoWeekNumber(start + row * kColumns));
            int w = canvas->TextWidth(text);
            canvas->TextOut(o.X + l.Margin + (l.WeekNumberWidth - w) / 2, days.Top + row * l.CellHeight + 2, text);
        }
        canvas->MoveTo(days.Left - 2, days.Top);
        canvas->LineTo(days.Left - 2, days.Bottom);
    }

    // The today link.
    if (FShowToday) {
        TRect band = at(l.TodayLink);
        // Leaves room for the sample of the today frame. With a margin of 6 and cells 30 wide, the
        // frame covers 6 to 21 and the text starts at 27, or at 21 when the frame is off.
        int x = band.Left + l.Margin + l.CellWidth / 2;
        if (FShowTodayCircle) {
            canvas->GetBrush()->SetStyle(bsSolid);
            canvas->GetBrush()->SetColor(clRed);
            canvas->FrameRect(Bounds(band.Left + l.Margin, band.Top + 1, l.CellWidth / 2, band.Height() - 2));
            x += 6;
        }
        canvas->GetBrush()->SetStyle(bsClear);
        canvas->GetFont()->SetColor(textColor);
        canvas->GetFont()->SetStyle(TFontStyles{fsBold});
        std::string text = "Today: " + DateToStr(today);
        canvas->TextOut(x, band.Top + (band.Height() - canvas->TextHeight(text)) / 2, text);
        canvas->GetFont()->SetStyle(TFontStyles{});
    }
    canvas->GetBrush()->SetStyle(bsSolid);
}

// --- TMonthCalendar -------------------------------------------------------------

TMonthCalendar::TMonthCalendar(TComponent* owner) : TCommonCalendar(owner) {}

// --- published properties (after those of the control layer's classes) ----------

VX_PUBLISHED(TCommonCalendar, TCustomControl) {
    // What the constructor sets, unlike the control layer's defaults.
    Property("ParentColor", &TControl::GetParentColor, &TControl::SetParentColor).Default(false);
    Property("TabStop", &TWinControl::GetTabStop, &TWinControl::SetTabStop).Default(true);
    Property("Date", &TCommonCalendar::GetDate, &TCommonCalendar::SetDate).Type(DateTimeTypeInfo());
    // The defaults given here and below must match the initial values of the fields in the class,
    // because a property equal to its default is taken as not needing to be stored.
    Property("FirstDayOfWeek", &TCommonCalendar::GetFirstDayOfWeek, &TCommonCalendar::SetFirstDayOfWeek)
        .Default(dowLocaleDefault);
    Property("ShowToday", &TCommonCalendar::GetShowToday, &TCommonCalendar::SetShowToday).Default(true);
    Property("ShowTodayCircle", &TCommonCalendar::GetShowTodayCircle, &TCommonCalendar::SetShowTodayCircle)
        .Default(true);
    Property("WeekNumbers", &TCommonCalendar::GetWeekNumbers, &TCommonCalendar::SetWeekNumbers).Default(false);
    Event("OnChange", &TCommonCalendar::OnChange);
}

VX_PUBLISHED(TMonthCalendar, TCommonCalendar) {}

}  // namespace vx
