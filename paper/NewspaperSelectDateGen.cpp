/*
 * Shows the past-issue calendar as a page of its own under the title bar, marks issue days when
 * the shown month changes and writes a chosen date to the log.
 */
#include "NewspaperSelectDateGen.h"

#include "Log.h"
#include "Screen.h"

NewspaperSelectDateGen::NewspaperSelectDateGen(QWidget *parent)
    : ListPage(parent)
{
    setObjectName(QStringLiteral("NewspaperSelectDateGen"));
}

NewspaperSelectDateGen::~NewspaperSelectDateGen()
{
    delete calendarView.data();
}

void NewspaperSelectDateGen::viewDidLoad()
{
    ListPage::viewDidLoad();
    buildTitleBar(QStringLiteral("往期"));
    const double T = Screen::titleBarHeight();
    // Screen::isSystem7 leaves 20 more points below the title bar: T + 30 rather than T + 10.
    const double y = Screen::isSystem7() ? T + 30 : T + 10;
    calendarView = new NewspaperCalendarView((Screen::width() - NewspaperCalendarView::Width) / 2, y, this, this);
    calendarView->reportShownMonth();
}

void NewspaperSelectDateGen::calendarViewSwitchedToMonth(NewspaperCalendarView *view, int, int month)
{
    if (!view)
        return;
    view->markIssueDays(month);
}

void NewspaperSelectDateGen::calendarViewDateSelected(NewspaperCalendarView *, const QDate &date)
{
    Log::write(QStringLiteral("Selected date = %1").arg(date.toString(QStringLiteral("yyyy-MM-dd"))));
}
