#pragma once

#include "ListPage.h"
#include "NewspaperCalendarView.h"

#include <QPointer>

// The calendar of past issues as a page of its own; a chosen day only goes to the log.
class NewspaperSelectDateGen : public ListPage, public NewspaperCalendarViewDelegate
{
    Q_OBJECT
public:
    explicit NewspaperSelectDateGen(QWidget *parent = nullptr);
    ~NewspaperSelectDateGen() override;

    QPointer<NewspaperCalendarView> calendarView;

    void viewDidLoad() override;
    void calendarViewSwitchedToMonth(NewspaperCalendarView *view, int year, int month) override;
    void calendarViewDateSelected(NewspaperCalendarView *view, const QDate &date) override;
};
