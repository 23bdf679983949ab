/*
 * A reply page built on the shared write page. It reads the selected topic when it loads, lays out
 * its text box, buttons and picture band, checks the text on submit and sends it as a reply with
 * no title. On an accepted answer it drops the stored post pages, tells the post list through a
 * notification to reload, and leaves the page.
 */
#include "ForumPostCreateGen.h"

#include "AppDelegate.h"
#include "Button.h"
#include "Fonts.h"
#include "Format.h"
#include "ForumPost.h"
#include "Geometry.h"
#include "NotificationCenter.h"
#include "Screen.h"
#include "TextView.h"

ForumPostCreateGen::ForumPostCreateGen(QWidget *parent)
    : ForumWritePage(parent)
{
    setObjectName(QStringLiteral("ForumPostCreateGen"));
}

void ForumPostCreateGen::viewDidLoad()
{
    AppDelegate *app = AppDelegate::shared();
    currentForumTopic = app ? app->currentSelectedForumTopicOfForumPostList : nullptr;
    // Without a topic there is nothing to reply to: the page stays empty.
    if (!currentForumTopic)
        return;
    buildPage(QStringLiteral("回复"));
}

void ForumPostCreateGen::initTextView()
{
    // The top inset is 30 on system 7 screens and 10 otherwise, added below the title bar; the box
    // is 300 high with a 5 margin on each side.
    const double a = Screen::isSystem7() ? 30 : 10;
    makeContentView(QRectF(5, a + Screen::titleBarHeight(), Screen::width() - 10, 300));
}

void ForumPostCreateGen::initButton()
{
    makeButtons(0);
}

void ForumPostCreateGen::initScrollViewOfImage()
{
    const double W = Screen::width();
    const double H = Screen::height();
    // c is the bottom inset, 64 on system 7 and 44 otherwise, so the 200-high band ends that far
    // above the screen's bottom.
    const double c = Screen::isSystem7() ? 64 : 44;
    QRectF area(0, H - c - 200, W, 200);
    // On a phone-sized screen that band would lie over the buttons: the area then starts
    // below them and reaches the bottom of the screen.
    const double buttonsBottom = btnSubmit ? frameOf(btnSubmit).bottom() : frameOf(textForumPostContent).bottom();
    // Example: with H 480 and c 44 the band would start at 236; if the buttons end at 400 it moves
    // to 410 and is 70 high.
    if (area.top() < buttonsBottom + 10)
        area = QRectF(0, buttonsBottom + 10, W, H - buttonsBottom - 10);
    buildPictureArea(area);
}

void ForumPostCreateGen::btnClickOfSubmit(Button *)
{
    // A tap while the page is waiting, or with no text box, does nothing.
    if (isWaiting() || !textForumPostContent)
        return;
    const QString content = textForumPostContent->text();
    if (content.isEmpty()) {
        showAlert(QStringLiteral("请输入内容"));
        return;
    }
    if (!readyToSend())
        return;
    // The topic is read from the application again just before sending, so a topic selected since
    // the page loaded is the one replied to; without one the loaded topic stays.
    initLoading();
    if (AppDelegate *app = AppDelegate::shared())
        if (app->currentSelectedForumTopicOfForumPostList)
            currentForumTopic = app->currentSelectedForumTopicOfForumPostList;
    // An empty title and IsTopic 0 send the text as a reply, not a new topic.
    sendPost(currentForumTopic, QLatin1String(""), content, 0);
}

void ForumPostCreateGen::ReturnForumPostCreate(int resultCode, const ForumTopicPtr &, const ForumPostPtr &)
{
    // Only an accepted code goes on to clear the store, alert and leave; any other code stops
    // here.
    if (!postAccepted(resultCode))
        return;
    if (forumPostData)
        forumPostData->RemoveCacheDir();
    showAlert(SuccessMessage);
    // The post list observes this name and asks again for the page it last asked for.
    NotificationCenter::defaultCenter().post(QStringLiteral("ReloadForumPostListGen"));
    popPage();
}
