/*
 * Runs the older twenty-a-page list of the user's activities. viewDidLoad empties the list,
 * colours the bar red and loads under a cover. Each load reads the site and the stored user again,
 * and sends only when there is a user. Either way it ends in finishLoaded, which makes the table
 * and the empty label before the base class shows or hides them.
 */
#include "ActivityListGen.h"

#include "CustomNavigationController.h"
#include "Format.h"
#include "Label.h"
#include "UserData.h"
#include "View.h"

ActivityListGen::ActivityListGen(QWidget *parent)
    : ActivityListPage(20, parent)
{
    setObjectName(QStringLiteral("ActivityListGen"));
}

void ActivityListGen::viewDidLoad()
{
    clearList();
    activityLoaded = false;
    const TitleBar &bar = buildTitleBar(QString(), customNavigationController);
    if (bar.bar)
        bar.bar->setBackgroundColor(Format::GetColorWithHex(0xE03E3C));
    initLoading();
    loadData();
}

void ActivityListGen::loadData()
{
    if (titleBar().title)
        titleBar().title->setText(QStringLiteral("评论"));
    site = Site::fromConfig();
    userInfo = UserData().getUserInfo();
    if (!userInfo) {
        // Nothing is asked without a user: take the cover down and show the empty list.
        initTableView();
        finishLoaded();
        return;
    }
    sendRequest();
}

void ActivityListGen::finishLoaded()
{
    activityLoaded = true;
    // The table and label must exist first: the base finishLoaded hands both to finishLoading.
    initTableView();
    ActivityListPage::finishLoaded();
}

void ActivityListGen::headerRereshing()
{
    restartList();
    initLoading();
    // Emptying the cache folder keeps the page-1 request below from being answered from the cache.
    if (activityData)
        activityData->RemoveCacheDir();
    loadData();
    // The pull ends half a second after the request is sent, answered or not.
    endPullLater(tableViewOfActivity, PullEnd::Header, 0.5);
}

void ActivityListGen::footerRereshing()
{
    advanceList();
    loadData();
    endPullLater(tableViewOfActivity, PullEnd::Footer, 0.5);
}
