#pragma once

// The month calendar: one month as a grid of six weeks (with the days of
// the neighbouring months), a title with the month and year and buttons
// that page to the previous and next month, a header of weekday names and
// a link to today at the bottom. Day and month names and the first day of
// the week come from the format settings unless set on the control.
//
//   +-------------------------------+
//   | <       January 2026        > |  title: prev button, month, year, next button
//   |  Sun Mon Tue Wed Thu Fri Sat  |  weekday header
//   |   28  29  30  31   1   2   3  |  six weeks of days
//   |  ...                          |
//   |     Today: 1/30/2026          |  today link
//   +-------------------------------+

#include <cstdint>
#include <string>

#include "platform/classes/typinfo.h"
#include "platform/controls/control.h"
#include "platform/rtl/datetime.h"

namespace vx {

// Month calendar messages beyond those of platform/win/messages.h.
enum : UINT {
    // LParam: TDateTime* that receives the selected date; Result 1.
    MCM_GETCURSEL = 0x1001,
    // LParam: const TDateTime* with the date to select; Result 1.
    MCM_SETCURSEL = 0x1002,
    // LParam: TDateTime* that receives today's date as the control shows it.
    MCM_GETTODAY = 0x100D,
    // MCM_GETMINREQRECT (0x1009): LParam TRect* that receives the size
    // (0, 0, width, height) of the window that shows one whole month, its
    // border included. Result 1.
    // MCM_HITTEST (0x100E): LParam MCHITTESTINFO*; Result the hit code.
};

// Hit codes of MCM_HITTEST: a region in the high word, details below.
enum : UINT {
    MCHT_TITLE = 0x00010000,
    MCHT_CALENDAR = 0x00020000,
    MCHT_TODAYLINK = 0x00030000,
    MCHT_NEXT = 0x01000000,
    MCHT_PREV = 0x02000000,
    MCHT_NOWHERE = 0x00000000,
    MCHT_TITLEBK = MCHT_TITLE,
    MCHT_TITLEMONTH = MCHT_TITLE | 0x0001,
    MCHT_TITLEYEAR = MCHT_TITLE | 0x0002,
    MCHT_TITLEBTNNEXT = MCHT_TITLE | MCHT_NEXT | 0x0003,
    MCHT_TITLEBTNPREV = MCHT_TITLE | MCHT_PREV | 0x0003,
    MCHT_CALENDARBK = MCHT_CALENDAR,
    MCHT_CALENDARDATE = MCHT_CALENDAR | 0x0001,
    MCHT_CALENDARDATENEXT = MCHT_CALENDARDATE | MCHT_NEXT,
    MCHT_CALENDARDATEPREV = MCHT_CALENDARDATE | MCHT_PREV,
    MCHT_CALENDARDAY = MCHT_CALENDAR | 0x0002,
    MCHT_CALENDARWEEKNUM = MCHT_CALENDAR | 0x0003,
};

// MCM_HITTEST's record: pt in, uHit and the date under the point out (the
// day for dates, the weekday's date of the first shown week for the
// weekday header, the first day of the week for week numbers).
struct MCHITTESTINFO {
    UINT cbSize = sizeof(MCHITTESTINFO);
    TPoint pt;
    UINT uHit = MCHT_NOWHERE;
    TDateTime st = 0;
};

// The first day of the week: Monday .. Sunday, or the format settings'.
enum TCalDayOfWeek : std::uint8_t {
    dowMonday, dowTuesday, dowWednesday, dowThursday, dowFriday, dowSaturday, dowSunday,
    dowLocaleDefault
};
VX_ENUM(TCalDayOfWeek, dowMonday, dowTuesday, dowWednesday, dowThursday, dowFriday, dowSaturday, dowSunday,
        dowLocaleDefault)

// The calendar's geometry for a font (client coordinates of the month's
// top-left corner at 0, 0).
struct TCalendarLayout {
    int CellWidth = 0;
    int CellHeight = 0;
    int Margin = 0;
    int WeekNumberWidth = 0;   // 0 without week numbers
    TRect Title;
    TRect TitleMonth;          // the month's name in the title
    TRect TitleYear;           // the year in the title
    TRect PrevButton;
    TRect NextButton;
    TRect DayHeader;           // the weekday names
    TRect Days;                // the six weeks
    TRect TodayLink;           // the whole bottom band (empty without it)
    TSize Size;                // the month's client size
};

class TCommonCalendar : public TCustomControl {
public:
    explicit TCommonCalendar(TComponent* owner);
    ~TCommonCalendar() override;

    // The selected date (its time part is dropped). Setting it shows its month.
    TDateTime GetDate() const { return FDate; }
    void SetDate(TDateTime value);
    // The month shown (1 .. 12) and its year; paging changes them, not Date.
    int GetShownMonth() const { return FShownMonth; }
    int GetShownYear() const { return FShownYear; }
    void SetShownMonth(int year, int month);
    // Pages by months (negative: back).
    void PageMonths(int months);

    TCalDayOfWeek GetFirstDayOfWeek() const { return FFirstDayOfWeek; }
    void SetFirstDayOfWeek(TCalDayOfWeek value);
    bool GetShowToday() const { return FShowToday; }
    void SetShowToday(bool value);
    bool GetShowTodayCircle() const { return FShowTodayCircle; }
    void SetShowTodayCircle(bool value);
    bool GetWeekNumbers() const { return FWeekNumbers; }
    void SetWeekNumbers(bool value);

    // Today as the calendar shows it (the clock's date).
    TDateTime Today() const;
    // 0 (Sunday) .. 6 (Saturday): the weekday of the first column.
    int FirstWeekday() const;
    // The date in the first cell of the grid.
    TDateTime FirstShownDate() const;

    // The hit code for a client point (the date under it in date).
    UINT HitTest(TPoint client, TDateTime* date = nullptr) const;
    // The size a window needs to show one whole month (border included).
    TSize MinRequiredSize() const;
    // The geometry in client coordinates.
    TCalendarLayout Layout() const;
    // The cell of a date of the grid (empty when it is not shown).
    TRect DateRect(TDateTime date) const;
    // True when the calendar draws its selected day as focused: it has the
    // keyboard focus, or its window procedure was told it has (a drop-down
    // whose editor keeps the focus).
    bool DrawsFocused() const { return FFocusLook || Focused(); }

    TNotifyEvent OnChange;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void Paint() override;
    void KeyDown(int& key, TShiftState shift) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    // The user changed the date: raises OnChange.
    virtual void Change();
    // Selects a date as the user did.
    void UserSelect(TDateTime date);

    void WMGetDlgCode(TMessage& message);
    void CMFontChanged(TMessage& message);
    void MCMGetCurSel(TMessage& message);
    void MCMSetCurSel(TMessage& message);
    void MCMGetToday(TMessage& message);
    void MCMGetMinReqRect(TMessage& message);
    void MCMHitTest(TMessage& message);

    VX_MESSAGE_MAP(TCustomControl)
        VX_MESSAGE(WM_GETDLGCODE, WMGetDlgCode)
        VX_MESSAGE(CM_FONTCHANGED, CMFontChanged)
        VX_MESSAGE(MCM_GETCURSEL, MCMGetCurSel)
        VX_MESSAGE(MCM_SETCURSEL, MCMSetCurSel)
        VX_MESSAGE(MCM_GETTODAY, MCMGetToday)
        VX_MESSAGE(MCM_GETMINREQRECT, MCMGetMinReqRect)
        VX_MESSAGE(MCM_HITTEST, MCMHitTest)
    VX_END_MESSAGE_MAP

    TDateTime FDate = 0;
    int FShownYear = 1899;
    int FShownMonth = 12;
    TCalDayOfWeek FFirstDayOfWeek = dowLocaleDefault;
    bool FShowToday = true;
    bool FShowTodayCircle = true;
    bool FWeekNumbers = false;
    bool FSelecting = false;   // the left button went down on a day
    bool FFocusLook = false;

private:
    // The month's offset inside a client area larger than it needs.
    TPoint Origin() const;
    void Changed();
};

// The published month calendar.
class TMonthCalendar : public TCommonCalendar {
public:
    explicit TMonthCalendar(TComponent* owner);
};

// The first day of the week the format settings ask for (0 Sunday .. 6).
// The default settings start weeks on Sunday.
int LocaleFirstWeekday();
void SetLocaleFirstWeekday(int weekday);

}  // namespace vx
