#pragma once
// The month calendar: one month of days to choose a date from, with limits,
// bold days, the first day of the week, week numbers, today's circle and
// line, and a hit test of its parts.

#include <functional>

#include "platform/rtl/DateTime.h"
#include "platform/vcl/Controls.h"

// Raised when a date is set outside MinDate..MaxDate.
class ECommonCalendarError : public Exception {
    HLV_CLASS(ECommonCalendarError, Exception)
public:
    using Exception::Exception;
};

enum TCalDayOfWeek { dowMonday, dowTuesday, dowWednesday, dowThursday, dowFriday, dowSaturday, dowSunday,
                     dowLocaleDefault };

// What lies under a point of the calendar.
enum TCalHitTest {
    mchtNowhere,          // outside the calendar
    mchtCalendarBk,       // the calendar's background
    mchtCalendarDate,     // a day of the month shown
    mchtCalendarDatePrev, // a day of the month before, shown at the start
    mchtCalendarDateNext, // a day of the month after, shown at the end
    mchtCalendarDay,      // the row of weekday names
    mchtCalendarWeekNum,  // a week number
    mchtTitle,            // the month and year title
    mchtTitleBtnPrev,     // the arrow to the month before
    mchtTitleBtnNext,     // the arrow to the month after
    mchtTodayLink         // the today line
};
struct TCalHitTestInfo {
    TCalHitTest Hit = mchtNowhere;
    TDateTime Date = 0;  // the day, for the day parts
};

// Bold days of a month: bit (d - 1) set makes day d bold.
using TGetMonthBoldInfoEvent = std::function<void(TObject* Sender, int Year, int Month, unsigned& BoldDays)>;

class TMonthCalendar : public TWinControl {
    HLV_CLASS(TMonthCalendar, TWinControl)
public:
    explicit TMonthCalendar(TComponent* AOwner);
    ~TMonthCalendar() override;

    // The chosen day (whole days); setting it checks it with CheckValidDate.
    TDateTime Date() const;
    void SetDate(TDateTime Value);
    // 0: no limit. A limit moves the chosen day inside it.
    TDateTime MinDate() const { return FMinDate; }
    void SetMinDate(TDateTime Value);
    TDateTime MaxDate() const { return FMaxDate; }
    void SetMaxDate(TDateTime Value);
    TCalDayOfWeek FirstDayOfWeek() const { return FFirstDayOfWeek; }
    void SetFirstDayOfWeek(TCalDayOfWeek Value);
    // The line under the days naming today's date; choosing it chooses today.
    bool ShowToday() const { return FShowToday; }
    void SetShowToday(bool Value);
    bool ShowTodayCircle() const { return FShowTodayCircle; }
    void SetShowTodayCircle(bool Value);
    bool WeekNumbers() const { return FWeekNumbers; }
    void SetWeekNumbers(bool Value);
    // The calendar takes the smallest size that shows it whole.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    // That size; false before the calendar can tell.
    bool CanAutoSize(int& NewWidth, int& NewHeight) const;
    // The month shown.
    void ShownMonth(int& Year, int& Month) const;
    TCalHitTestInfo HitTest(int X, int Y) const;
    // Asks for the bold days of the months on show again.
    void RefreshBoldDays();

    // The user chose a day.
    TNotifyEvent OnClick;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    TGetMonthBoldInfoEvent OnGetMonthBoldInfo;

protected:
    // Raises ECommonCalendarError for a date outside the limits.
    virtual void CheckValidDate(TDateTime Value);
    // OnGetMonthBoldInfo.
    virtual void GetMonthBoldInfo(int Year, int Month, unsigned& BoldDays);
    void FontChanged() override;

private:
    friend struct TCalendarAccess;
    void ApplyLimits();
    void ApplySize();
    TDateTime FMinDate = 0;
    TDateTime FMaxDate = 0;
    TCalDayOfWeek FFirstDayOfWeek = dowLocaleDefault;
    bool FShowToday = true;
    bool FShowTodayCircle = true;
    bool FWeekNumbers = false;
    bool FAutoSize = false;
};
