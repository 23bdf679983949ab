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
    site = Site::fromConfig();
    buildTitleBar(QStringLiteral("回复"));
    readUserAtLoad();
    arrayOfImage.clear();
    initTextView();
    initButton();
    initScrollViewOfImage();
    finishBuilding();
}

void ForumPostCreateGen::initTextView()
{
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
    const double c = Screen::isSystem7() ? 64 : 44;
    QRectF area(0, H - c - 200, W, 200);
    // On a phone-sized screen that band would lie over the buttons: the area then starts
    // below them and reaches the bottom of the screen.
    const double buttonsBottom = btnSubmit ? frameOf(btnSubmit).bottom() : frameOf(textForumPostContent).bottom();
    if (area.top() < buttonsBottom + 10)
        area = QRectF(0, buttonsBottom + 10, W, H - buttonsBottom - 10);
    buildPictureArea(area);
}

void ForumPostCreateGen::btnClickOfSubmit(Button *)
{
    if (isWaiting() || !textForumPostContent)
        return;
    const QString content = textForumPostContent->text();
    if (content.isEmpty()) {
        showAlert(QStringLiteral("请输入内容"));
        return;
    }
    if (!readyToSend())
        return;
    initLoading();
    const QList<QByteArray> imageDataArray = uploadDataOf(arrayOfImage);
    if (AppDelegate *app = AppDelegate::shared())
        if (app->currentSelectedForumTopicOfForumPostList)
            currentForumTopic = app->currentSelectedForumTopicOfForumPostList;
    auto post = std::make_shared<ForumPost>();
    post->ForumTopicId = currentForumTopic->ForumTopicId;
    post->ForumPostTitle = QLatin1String("");
    post->ForumPostContent = content;
    post->IsTopic = 0;
    forumPostData = std::make_shared<ForumPostData>();
    forumPostData->delegate.reset(this);
    forumPostData->Create(site, userInfo, currentForumTopic, post, imageDataArray);
}

void ForumPostCreateGen::ReturnForumPostCreate(int resultCode, const ForumTopicPtr &, const ForumPostPtr &)
{
    finishLoaded();
    if (resultCode < 1) {
        showAlert(FailureMessage);
        return;
    }
    if (forumPostData)
        forumPostData->RemoveCacheDir();
    showAlert(SuccessMessage);
    NotificationCenter::defaultCenter().post(QStringLiteral("ReloadForumPostListGen"));
    popPage();
}
