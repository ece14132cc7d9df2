#include "platform/vcl/Calendar.h"

#include <QtGui/QTextCharFormat>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>

#include <cmath>

#include "platform/vcl/QtPeer.h"

namespace {

const QDate Epoch(1899, 12, 30);

QDate ToQDate(TDateTime V) { return Epoch.addDays(qint64(std::floor(V))); }
TDateTime FromQDate(const QDate& D) { return TDateTime(Epoch.daysTo(D)); }

// Qt's calendar with today circled the platform's way and a today line below.
class TCalendarWidget : public QCalendarWidget {
public:
    bool TodayCircle = true;
    QLabel* TodayLine = nullptr;

protected:
    void paintCell(QPainter* P, const QRect& R, QDate D) const override
    {
        QCalendarWidget::paintCell(P, R, D);
        if (TodayCircle && D == ToQDate(::Date())) {
            P->save();
            P->setPen(QPen(QColor(Qt::red), 1));
            P->setBrush(Qt::NoBrush);
            P->drawRect(R.adjusted(1, 1, -2, -2));
            P->restore();
        }
    }
};

}  // namespace

struct TCalendarAccess {
    static TCalendarWidget* Widget(const TMonthCalendar* C)
    {
        return static_cast<TCalendarWidget*>(vclqt::WidgetOf(C));
    }
    static QTableView* Days(const TMonthCalendar* C)
    {
        return Widget(C)->findChild<QTableView*>("qt_calendar_calendarview");
    }
};

TMonthCalendar::TMonthCalendar(TComponent* AOwner) : TWinControl(AOwner)
{
    auto* C = new vclqt::TPeer<TCalendarWidget>(this);
    SetWidget(C);
    FTabStop = true;
    C->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    C->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    C->setSelectionMode(QCalendarWidget::SingleSelection);
    C->setSelectedDate(ToQDate(::Date()));
    C->TodayLine = new QLabel(C);
    C->TodayLine->setObjectName("hlv_today");
    if (auto* Box = qobject_cast<QBoxLayout*>(C->layout()))
        Box->addWidget(C->TodayLine);
    RefreshBoldDays();
    if (QTableView* Days = TCalendarAccess::Days(this))
        vclqt::ForwardViewportMouse(Days->viewport(), true);
    vclqt::ForwardViewportMouse(C->TodayLine, true);
    QObject::connect(C, &QCalendarWidget::clicked, [this](QDate) {
        if (!FInternalChange && OnClick)
            vclqt::Guard([this] { OnClick(this); });
    });
    QObject::connect(C, &QCalendarWidget::currentPageChanged, [this](int, int) { RefreshBoldDays(); });
    SetFirstDayOfWeek(dowLocaleDefault);
    FWidth = 191;
    FHeight = 154;
    ApplyGeometry();
}

TMonthCalendar::~TMonthCalendar() = default;

TDateTime TMonthCalendar::Date() const { return FromQDate(TCalendarAccess::Widget(this)->selectedDate()); }

void TMonthCalendar::SetDate(TDateTime Value)
{
    CheckValidDate(Value);
    TCalendarWidget* C = TCalendarAccess::Widget(this);
    QSignalBlocker Block(C);
    C->setSelectedDate(ToQDate(Value));
    RefreshBoldDays();
}

void TMonthCalendar::CheckValidDate(TDateTime Value)
{
    if (FMaxDate != 0 && std::floor(Value) > std::floor(FMaxDate))
        throw ECommonCalendarError("Data przekracza maksimum " + DateToStr(FMaxDate));
    if (FMinDate != 0 && std::floor(Value) < std::floor(FMinDate))
        throw ECommonCalendarError("Data jest mniejsza od minimum " + DateToStr(FMinDate));
}

void TMonthCalendar::SetMinDate(TDateTime Value)
{
    FMinDate = Value;
    ApplyLimits();
}

void TMonthCalendar::SetMaxDate(TDateTime Value)
{
    FMaxDate = Value;
    ApplyLimits();
}

void TMonthCalendar::ApplyLimits()
{
    TCalendarWidget* C = TCalendarAccess::Widget(this);
    QSignalBlocker Block(C);
    C->setDateRange(FMinDate != 0 ? ToQDate(FMinDate) : QDate(1752, 9, 14),
                    FMaxDate != 0 ? ToQDate(FMaxDate) : QDate(9999, 12, 31));
}

void TMonthCalendar::SetFirstDayOfWeek(TCalDayOfWeek Value)
{
    FFirstDayOfWeek = Value;
    // The locale's first day: Monday, as in Poland.
    int Day = Value == dowLocaleDefault ? 0 : int(Value);
    TCalendarAccess::Widget(this)->setFirstDayOfWeek(Qt::DayOfWeek(Day + 1));
}

void TMonthCalendar::SetShowToday(bool Value)
{
    FShowToday = Value;
    TCalendarAccess::Widget(this)->TodayLine->setVisible(Value);
    ApplySize();
}

void TMonthCalendar::SetShowTodayCircle(bool Value)
{
    FShowTodayCircle = Value;
    TCalendarAccess::Widget(this)->TodayCircle = Value;
    TCalendarAccess::Widget(this)->update();
    if (QTableView* Days = TCalendarAccess::Days(this))
        Days->viewport()->update();
}

void TMonthCalendar::SetWeekNumbers(bool Value)
{
    FWeekNumbers = Value;
    TCalendarAccess::Widget(this)->setVerticalHeaderFormat(Value ? QCalendarWidget::ISOWeekNumbers
                                                                 : QCalendarWidget::NoVerticalHeader);
    ApplySize();
}

void TMonthCalendar::SetAutoSize(bool Value)
{
    FAutoSize = Value;
    ApplySize();
}

bool TMonthCalendar::CanAutoSize(int& NewWidth, int& NewHeight) const
{
    TCalendarWidget* C = TCalendarAccess::Widget(this);
    QSize S = C->sizeHint();
    if (!S.isValid())
        return false;
    // Qt's own measure leaves out the today line.
    NewWidth = S.width();
    NewHeight = S.height() + (FShowToday ? C->TodayLine->sizeHint().height() : 0);
    return true;
}

void TMonthCalendar::ApplySize()
{
    int W = 0, H = 0;
    if (FAutoSize && CanAutoSize(W, H))
        SetBounds(FLeft, FTop, W, H);
}

void TMonthCalendar::FontChanged()
{
    TWinControl::FontChanged();
    ApplySize();
}

void TMonthCalendar::ShownMonth(int& Year, int& Month) const
{
    TCalendarWidget* C = TCalendarAccess::Widget(this);
    Year = C->yearShown();
    Month = C->monthShown();
}

void TMonthCalendar::GetMonthBoldInfo(int Year, int Month, unsigned& BoldDays)
{
    if (OnGetMonthBoldInfo)
        OnGetMonthBoldInfo(this, Year, Month, BoldDays);
}

void TMonthCalendar::RefreshBoldDays()
{
    TCalendarWidget* C = TCalendarAccess::Widget(this);
    C->TodayLine->setText(vclqt::ToQ("Dzisiaj: " + DateToStr(::Date())));
    C->setDateTextFormat(QDate(), QTextCharFormat());
    // The month shown and the two whose days show at its edges, in order.
    QDate First = QDate(C->yearShown(), C->monthShown(), 1).addMonths(-1);
    for (int i = 0; i < 3; ++i) {
        QDate M = First.addMonths(i);
        unsigned Mask = 0;
        vclqt::Guard([&] { GetMonthBoldInfo(M.year(), M.month(), Mask); });
        QTextCharFormat Bold;
        Bold.setFontWeight(QFont::Bold);
        for (int D = 1; D <= M.daysInMonth(); ++D)
            if (Mask & (1u << (D - 1)))
                C->setDateTextFormat(QDate(M.year(), M.month(), D), Bold);
    }
}

TCalHitTestInfo TMonthCalendar::HitTest(int X, int Y) const
{
    TCalendarWidget* C = TCalendarAccess::Widget(this);
    TCalHitTestInfo Info;
    QPoint P(X, Y);
    if (!C->rect().contains(P))
        return Info;
    Info.Hit = mchtCalendarBk;
    QWidget* Child = C->childAt(P);
    if (!Child)
        return Info;
    if (Child == C->TodayLine) {
        Info.Hit = mchtTodayLink;
        Info.Date = ::Date();
        return Info;
    }
    for (QWidget* W = Child; W && W != C; W = W->parentWidget()) {
        if (W->objectName() == "qt_calendar_prevmonth") {
            Info.Hit = mchtTitleBtnPrev;
            return Info;
        }
        if (W->objectName() == "qt_calendar_nextmonth") {
            Info.Hit = mchtTitleBtnNext;
            return Info;
        }
        if (W->objectName() == "qt_calendar_navigationbar") {
            Info.Hit = mchtTitle;
            return Info;
        }
    }
    QTableView* Days = TCalendarAccess::Days(this);
    if (!Days || !(Child == Days->viewport() || Days->isAncestorOf(Child)))
        return Info;
    QModelIndex I = Days->indexAt(Days->viewport()->mapFrom(C, P));
    if (!I.isValid())
        return Info;
    int Row = I.row(), Col = I.column();
    if (C->horizontalHeaderFormat() != QCalendarWidget::NoHorizontalHeader) {
        if (Row == 0) {
            Info.Hit = mchtCalendarDay;
            return Info;
        }
        --Row;
    }
    if (C->verticalHeaderFormat() != QCalendarWidget::NoVerticalHeader && Col == 0) {
        Info.Hit = mchtCalendarWeekNum;
        return Info;
    }
    int Day = I.data(Qt::DisplayRole).toInt();
    if (Day <= 0)
        return Info;
    // Six weeks show: days late in a month on the first rows belong to the
    // month before, early ones on the last rows to the month after.
    QDate Month(C->yearShown(), C->monthShown(), 1);
    if (Row <= 1 && Day > 20) {
        Month = Month.addMonths(-1);
        Info.Hit = mchtCalendarDatePrev;
    } else if (Row >= 4 && Day < 15) {
        Month = Month.addMonths(1);
        Info.Hit = mchtCalendarDateNext;
    } else {
        Info.Hit = mchtCalendarDate;
    }
    Info.Date = FromQDate(QDate(Month.year(), Month.month(), Day));
    return Info;
}

void TMonthCalendar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TWinControl::MouseUp(Button, Shift, X, Y);
    if (Button == mbLeft && FShowToday && HitTest(X, Y).Hit == mchtTodayLink) {
        TDateTime Today = ::Date();
        if ((FMinDate == 0 || Today >= std::floor(FMinDate)) && (FMaxDate == 0 || Today <= std::floor(FMaxDate))) {
            SetDate(Today);
            if (OnClick)
                OnClick(this);
        }
    }
}
