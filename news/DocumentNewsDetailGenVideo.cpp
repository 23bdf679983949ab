// The news page's video (covered by a picture button until started) and the full-screen forms
// of the video and of the web mode's page when the phone turns.
#include "DocumentNewsDetailGen.h"

#include "Application.h"
#include "Button.h"
#include "Device.h"
#include "FullScreen.h"
#include "Geometry.h"
#include "ImageObject.h"
#include "Images.h"
#include "InPageWeb.h"
#include "Label.h"
#include "Screen.h"
#include "ScrollView.h"
#include "VideoPlayerView.h"
#include "View.h"

#include <QMediaPlayer>

QRectF DocumentNewsDetailGen::videoFrame() const
{
    const double W = Screen::width();
    // Ten points in from each side and ten below the date, at 4:3: on a screen 320 wide the frame
    // is 300 by 225.
    return QRectF(10, frameOf(labelShowDate).bottom() + 10, W - 20, (W - 20) * 3 / 4);
}

void DocumentNewsDetailGen::buildVideo(const QRectF &frame)
{
    QWidget *content = scrollView->contentView();
    // Built inside the scroll view's content, so scrollView must exist, and the player scrolls
    // with the page.
    videoPlayerView = new VideoPlayerView(frame, documentNewsOfThis->VideoUrl, content);
    videoPlayerView->setObjectName(QStringLiteral("videoPlayerView"));
    videoPlayerView->closeButton()->hide();
    // Checked stands for paused here: btnClickOfplayBtn unchecks it once playback starts.
    videoPlayerView->playPauseButton()->setChecked(true);
    videoPlayerView->show();

    playBtn = new Button(content);
    playBtn->setObjectName(QStringLiteral("playBtn"));
    setFrame(playBtn, frame);
    playBtn->setAdjustsImageWhenHighlighted(true);
    playBtn->setImage(Images::named(QStringLiteral("play")));
    playBtn->addAction(Button::Event::TouchUpInside, [this](Button *sender) { btnClickOfplayBtn(sender); });
    playBtn->show();
    // The play button covers the player's frame and is raised above it, so the first tap reaches
    // the button rather than the player.
    playBtn->raise();
}

void DocumentNewsDetailGen::setVideoCover()
{
    const QString cover = documentNewsOfThis->VideoCoverUrl;
    // Without a video there is no button to show it on, and nothing is fetched.
    if (!playBtn || cover.isEmpty())
        return;
    // Fetched in the background; a button already pressed away takes nothing.
    QPointer<Button> button = playBtn;
    // The key carries the news id, so covers of different news get different keys.
    ImageObject::getUIImageFromUrl(cover, QStringLiteral("VideoCoverUrl_%1").arg(documentNewsOfThis->DocumentNewsId),
                                   this, [button](const QImage &picture) {
                                       if (button && !picture.isNull())
                                           button->setBackgroundImage(picture, Button::State::Normal);
                                   });
}

void DocumentNewsDetailGen::btnClickOfplayBtn(Button *)
{
    if (!videoPlayerView)
        return;
    videoPlayerView->player()->play();
    videoPlayerView->playPauseButton()->setChecked(false);
    if (playBtn) {
        playBtn->hide();
        // deleteLater, because this runs inside the button's own click; once it is gone the
        // QPointer turns null, which the cover callback checks.
        playBtn->deleteLater();
    }
}

void DocumentNewsDetailGen::videoDidFinished()
{
    // The end of playback, like closing the video, only brings the status bar back; the player is
    // left in place.
    Application::shared().setStatusBarHidden(false, true);
}

void DocumentNewsDetailGen::closeTheVideo()
{
    Application::shared().setStatusBarHidden(false, true);
}

void DocumentNewsDetailGen::fullScreenBtnClick(QObject *fullScreenButton)
{
    auto *button = qobject_cast<Button *>(fullScreenButton);
    // A checked button asks for full screen, always turned to LandscapeRight; anything else,
    // including an object that is not a Button, returns to normal.
    if (button && button->isChecked())
        toFullScreenOfVideoWithInterfaceOrientation(Device::LandscapeRight);
    else
        toNormalOfVideo();
}

void DocumentNewsDetailGen::onDeviceOrientationChange()
{
    const Device::Orientation orientation = Device::orientation();
    // The video takes the turn when it is on screen, and the return keeps the web view from
    // turning as well.
    if (videoPlayerView && videoPlayerView->parentWidget()) {
        const bool selected = videoPlayerView->fullScreenButton()->isChecked();
        // A turn from one landscape side to the other while already full screen does nothing,
        // since the button is then checked.
        if ((orientation == Device::LandscapeRight || orientation == Device::LandscapeLeft) && !selected)
            toFullScreenOfVideoWithInterfaceOrientation(orientation);
        else if (orientation == Device::Portrait && videoPlayerView->fullScreenFlag())
            toNormalOfVideo();
        return;
    }
    if (webView && webView->parentWidget()) {
        if (orientation == Device::LandscapeRight || orientation == Device::LandscapeLeft)
            toFullScreenOfWebViewWithInterfaceOrientation(orientation);
        else if (orientation == Device::Portrait)
            toNormalOfWebView();
    }
}

void DocumentNewsDetailGen::toFullScreenOfVideoWithInterfaceOrientation(qint64 orientation)
{
    if (!videoPlayerView)
        return;
    const double w = width();
    const double h = height();
    videoPlayerView->setRotation(0);
    videoPlayerView->setRotation(FullScreen::turnOf(orientation));
    FullScreen::enter(videoPlayerView, this, orientation);
    if (QWidget *layer = videoPlayerView->playerLayer())
        setFrame(layer, QRectF(0, 0, h, w));
    videoPlayerView->closeButton()->hide();
    videoPlayerView->layoutFullScreen(w, h);
    videoPlayerView->setFullScreenFlag(true);
    videoPlayerView->fullScreenButton()->setChecked(true);
}

void DocumentNewsDetailGen::toNormalOfVideo()
{
    // Repeat calls are dropped until the return's completion clears m_videoReturning.
    if (!videoPlayerView || !scrollView || m_videoReturning)
        return;
    // Turning the window back tells of the portrait orientation again: this return is the one.
    m_videoReturning = true;
    videoPlayerView->setRotation(0);
    // The picture and the bar follow the view as it shrinks back into the page.
    videoPlayerView->layoutInline();
    // The callbacks hold a QPointer, so they do nothing once the player has been released.
    QPointer<VideoPlayerView> view = videoPlayerView;
    const auto fillWithPicture = [view] {
        if (view && view->playerLayer())
            setFrame(view->playerLayer(), QRectF(QPointF(0, 0), frameOf(view).size()));
    };
    FullScreen::leave(
        videoPlayerView, scrollView->contentView(), videoFrame(), this,
        [this, view, fillWithPicture] {
            // Cleared before the null check, so a player released during the return does not block
            // later returns.
            m_videoReturning = false;
            if (!view)
                return;
            fillWithPicture();
            // The flag and the button are reset only when the return has finished.
            view->setFullScreenFlag(false);
            view->fullScreenButton()->setChecked(false);
        },
        fillWithPicture);
}

void DocumentNewsDetailGen::toFullScreenOfWebViewWithInterfaceOrientation(qint64 orientation)
{
    InPageWeb::toFullScreen(webView, this, orientation);
}

void DocumentNewsDetailGen::toNormalOfWebView()
{
    InPageWeb::toNormal(webView, this, contentFrame());
}

void DocumentNewsDetailGen::releaseVideo()
{
    if (!videoPlayerView)
        return;
    videoPlayerView->release();
    videoPlayerView->hide();
    // A full-screen player lives in the window, not in the page: it goes now.
    if (!isAncestorOf(videoPlayerView))
        videoPlayerView->deleteLater();
    // Clearing the pointer makes the video calls that check videoPlayerView return early from now
    // on.
    videoPlayerView.clear();
}
