#pragma once

#include "WeakRef.h"

#include <QCalendarWidget>
#include <QDate>
#include <QList>

class NewspaperCalendarView;

// What the calendar tells the page that shows it.
class NewspaperCalendarViewDelegate : public Referable
{
public:
    // The calendar now shows that month (1 to 12) of that year.
    virtual void calendarViewSwitchedToMonth(NewspaperCalendarView * /*view*/, int /*year*/, int /*month*/) {}
    // The reader chose a day.
    virtual void calendarViewDateSelected(NewspaperCalendarView * /*view*/, const QDate & /*date*/) {}
};

// The month calendar of past issues: a month of days whose page the reader turns, with a few
// days of the shown month marked.
class NewspaperCalendarView : public QCalendarWidget
{
    Q_OBJECT
public:
    static constexpr double Width = 320;
    static constexpr double Height = 330;

    // At (x, y), Width x Height.
    NewspaperCalendarView(double x, double y, NewspaperCalendarViewDelegate *delegate, QWidget *parent);

    // Tells the delegate which month is shown now, as a turn of the page does.
    void reportShownMonth();
    // Marks these days of the shown month; the marks of before go.
    void markDates(const QList<int> &days);
    QList<QDate> markedDates() const { return m_marked; }
    // The marks of the issue calendar: days 1 and 5 when the shown month has the number of the
    // current month (whatever the year), none in any other month.
    void markIssueDays(int month);

    // Chooses a day as a tap on it does.
    void chooseDate(const QDate &date);

private:
    WeakRef<NewspaperCalendarViewDelegate> m_delegate;
    QList<QDate> m_marked;
};
