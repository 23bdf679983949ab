#include "NewspaperCalendarView.h"

#include "Clock.h"
#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"

#include <QTextCharFormat>

NewspaperCalendarView::NewspaperCalendarView(double x, double y, NewspaperCalendarViewDelegate *delegate,
                                             QWidget *parent)
    : QCalendarWidget(parent)
    , m_delegate(delegate)
{
    setObjectName(QStringLiteral("calendarView"));
    setFrame(this, QRectF(x, y, Width, Height));
    setFont(Fonts::named(QStringLiteral("Arial"), 15));
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setGridVisible(false);
    setLocale(QLocale(QLocale::Chinese, QLocale::China));
    setFirstDayOfWeek(Qt::Sunday);
    // The calendar chose its day from the system's date when it was made and, once the locale
    // has moved the first day of the week, marks the cell where that day stood (the day
    // before). Choosing the program's today again marks the right cell and the right day.
    setSelectedDate(Clock::now().toLocalTime().date());
    connect(this, &QCalendarWidget::currentPageChanged, this, [this](int year, int month) {
        if (NewspaperCalendarViewDelegate *d = m_delegate.get())
            d->calendarViewSwitchedToMonth(this, year, month);
    });
    connect(this, &QCalendarWidget::clicked, this, &NewspaperCalendarView::chooseDate);
    show();
}

void NewspaperCalendarView::reportShownMonth()
{
    if (NewspaperCalendarViewDelegate *d = m_delegate.get())
        d->calendarViewSwitchedToMonth(this, yearShown(), monthShown());
}

void NewspaperCalendarView::markDates(const QList<int> &days)
{
    for (const QDate &date : std::as_const(m_marked))
        setDateTextFormat(date, QTextCharFormat());
    m_marked.clear();
    QTextCharFormat mark;
    mark.setForeground(Qt::white);
    mark.setBackground(Format::GetColorWithHex(0xFC4400));
    mark.setFontWeight(QFont::Bold);
    for (int day : days) {
        const QDate date(yearShown(), monthShown(), day);
        if (!date.isValid())
            continue;
        setDateTextFormat(date, mark);
        m_marked.append(date);
    }
}

void NewspaperCalendarView::chooseDate(const QDate &date)
{
    if (!date.isValid())
        return;
    if (NewspaperCalendarViewDelegate *d = m_delegate.get())
        d->calendarViewDateSelected(this, date);
}

void NewspaperCalendarView::markIssueDays(int month)
{
    if (month == Clock::now().toLocalTime().date().month())
        markDates({1, 5});
    else
        markDates({});
}
