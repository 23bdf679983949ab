/*
 * Runs the new-topic page in two requests. Submit sends only the title to ForumTopicData::Create.
 * ReturnForumTopicCreate then passes the topic the portal made to sendPost, with the title and
 * content, as its first post. ReturnForumPostCreate ends the round: it empties both loaders'
 * caches, posts ReloadForumTopicListGen so the topic list page loads again, and leaves the page.
 * The board is read once, in viewDidLoad, from the app's selected forum; without one nothing is
 * built.
 */
#include "ForumTopicCreateGen.h"

#include "CellParts.h"
#include "AppDelegate.h"
#include "Button.h"
#include "Fonts.h"
#include "Format.h"
#include "ForumPost.h"
#include "Geometry.h"
#include "ImageView.h"
#include "Images.h"
#include "NotificationCenter.h"
#include "Screen.h"
#include "TextView.h"

#include <QLineEdit>

ForumTopicCreateGen::ForumTopicCreateGen(QWidget *parent)
    : ForumWritePage(parent)
{
    setObjectName(QStringLiteral("ForumTopicCreateGen"));
}

void ForumTopicCreateGen::viewDidLoad()
{
    AppDelegate *app = AppDelegate::shared();
    currentForum = app ? app->currentSelectedForumOfForumList : nullptr;
    // Without a board there is nowhere to start a topic: the page stays empty.
    if (!currentForum)
        return;
    buildPage(QStringLiteral("发布新内容"));
}

void ForumTopicCreateGen::initTextView()
{
    const double W = Screen::width();
    // Each piece is made only when missing, so a repeated call keeps the title field and rule it
    // already made.
    if (!textForumTopicTitle) {
        const double b = Screen::titleBarHeight();
        // System 7 layouts need 20 more; under a 64 high bar the field runs from 84 to 124.
        const double s = Screen::isSystem7() ? 20 : 0;
        textForumTopicTitle = new QLineEdit(this);
        textForumTopicTitle->setObjectName(QStringLiteral("textForumTopicTitle"));
        setFrame(textForumTopicTitle, QRectF(10, b + s, W - 10, 40));
        textForumTopicTitle->setFrame(false);
        textForumTopicTitle->setFont(Fonts::named(QStringLiteral("HelveticaNeue-Bold"), 19));
        textForumTopicTitle->setPlaceholderText(QStringLiteral("标题"));
        QPalette palette = textForumTopicTitle->palette();
        palette.setColor(QPalette::Text, Format::GetColorWithHex(0x666666));
        textForumTopicTitle->setPalette(palette);
        textForumTopicTitle->show();
    }
    if (!imageViewLine) {
        // The rule sits one below the field's bottom, and the content view starts at the rule's
        // top plus 1, which is its bottom. With a field ending at 124, the rule is at 125 and the
        // content starts at 126.
        imageViewLine = CellParts::line(this, QRectF(0, frameOf(textForumTopicTitle).bottom() + 1, W, 1));
        imageViewLine->show();
    }
    makeContentView(QRectF(0, frameOf(imageViewLine).top() + 1, W, 200));
}

void ForumTopicCreateGen::initButton()
{
    makeButtons(10);
}

void ForumTopicCreateGen::initScrollViewOfImage()
{
    const double bottom = frameOf(btnSubmit).bottom();
    // The picture area fills the screen from 10 below the submit button. A button ending at 300 on
    // a 568 high screen leaves an area 258 high.
    buildPictureArea(QRectF(0, bottom + 10, Screen::width(), Screen::height() - bottom - 10));
}

QList<QWidget *> ForumTopicCreateGen::textInputs() const
{
    return {textForumTopicTitle.data(), textForumPostContent.data()};
}

void ForumTopicCreateGen::btnClickOfSubmit(Button *)
{
    // isWaiting stops a second tap while a request is out. Missing fields mean the page was never
    // built, as happens when there is no board.
    if (isWaiting() || !textForumTopicTitle || !textForumPostContent)
        return;
    if (textForumTopicTitle->text().isEmpty()) {
        showAlert(QStringLiteral("请输入标题"));
        return;
    }
    if (textForumPostContent->text().isEmpty()) {
        showAlert(QStringLiteral("请输入内容"));
        return;
    }
    if (!readyToSend())
        return;
    initLoading();
    auto topic = std::make_shared<ForumTopic>();
    topic->ForumTopicTitle = textForumTopicTitle->text();
    // The loader is renewed with this page before the call, so the create answer comes back to
    // ReturnForumTopicCreate.
    renewLoader(forumTopicData, this);
    forumTopicData->Create(site, userInfo, currentForum, topic, QByteArray());
}

void ForumTopicCreateGen::ReturnForumTopicCreate(int resultCode, const ForumTopicPtr &forumTopic)
{
    // An answer that arrives after the page stopped waiting is ignored.
    if (!isWaiting())
        return;
    // A code of 0 or below, or no topic, ends loading with the failure alert, and no post is sent.
    if (resultCode < 1 || !forumTopic) {
        finishLoaded();
        showAlert(FailureMessage);
        return;
    }
    // The first post carries the content and the pictures, under the topic the portal made.
    sendPost(forumTopic, textForumTopicTitle ? textForumTopicTitle->text() : QString(),
             textForumPostContent ? textForumPostContent->text() : QString(), 1);
}

void ForumTopicCreateGen::ReturnForumPostCreate(int resultCode, const ForumTopicPtr &, const ForumPostPtr &)
{
    // When postAccepted returns false, nothing below runs.
    if (!postAccepted(resultCode))
        return;
    if (forumTopicData)
        forumTopicData->RemoveCacheDir();
    if (forumPostData)
        forumPostData->RemoveCacheDir();
    NotificationCenter::defaultCenter().post(QStringLiteral("ReloadForumTopicListGen"));
    showAlert(SuccessMessage);
    popPage();
}
