// The news page's video (covered by a picture button until started) and the full-screen forms
// of the video and of the web mode's page when the phone turns.
#include "DocumentNewsDetailGen.h"

#include "Application.h"
#include "Button.h"
#include "Device.h"
#include "Geometry.h"
#include "ImageObject.h"
#include "Images.h"
#include "Label.h"
#include "MainQueue.h"
#include "PhoneWindow.h"
#include "Screen.h"
#include "ScrollView.h"
#include "VideoPlayerView.h"
#include "View.h"

#include <QMediaPlayer>
#include <QPropertyAnimation>
#include <cmath>

namespace {
double turnOf(qint64 orientation)
{
    return orientation == Device::LandscapeLeft ? M_PI_2 : orientation == Device::LandscapeRight ? -M_PI_2 : 0;
}

// The window a full-screen view goes to: the phone window, else the page itself.
QWidget *fullScreenHost(QWidget *page)
{
    PhoneWindow *window = PhoneWindow::keyWindow();
    return window ? static_cast<QWidget *>(window) : page;
}

// Full screen is shown across the turned window: turn it when it does not have that shape yet
// (the full-screen button, or an orientation set without the window).
void turnWindow(qint64 orientation)
{
    PhoneWindow *window = PhoneWindow::keyWindow();
    const bool landscape = orientation == Device::LandscapeLeft || orientation == Device::LandscapeRight;
    if (window && window->isLandscape() != landscape)
        window->turn(int(orientation));
}
}

QRectF DocumentNewsDetailGen::videoFrame() const
{
    const double W = Screen::width();
    const double top = labelShowDate ? frameOf(labelShowDate).bottom() + 10 : 0;
    return QRectF(10, top, W - 20, (W - 20) * 3 / 4);
}

void DocumentNewsDetailGen::buildVideo(const QRectF &frame)
{
    QWidget *content = scrollView->contentView();
    videoPlayerView = new VideoPlayerView(frame, documentNewsOfThis->VideoUrl, content);
    videoPlayerView->setObjectName(QStringLiteral("videoPlayerView"));
    videoPlayerView->closeButton()->hide();
    videoPlayerView->playPauseButton()->setChecked(true);
    videoPlayerView->show();

    playBtn = new Button(content);
    playBtn->setObjectName(QStringLiteral("playBtn"));
    setFrame(playBtn, frame);
    playBtn->setAdjustsImageWhenHighlighted(true);
    playBtn->setImage(Images::named(QStringLiteral("play")));
    playBtn->addAction(Button::Event::TouchUpInside, [this](Button *sender) { btnClickOfplayBtn(sender); });
    playBtn->show();
    playBtn->raise();
}

void DocumentNewsDetailGen::setVideoCover()
{
    const QString cover = documentNewsOfThis->VideoCoverUrl;
    if (!playBtn || cover.isNull() || cover.isEmpty())
        return;
    const QImage picture = ImageObject::getUIImageFromUrl(
        cover, QStringLiteral("VideoCoverUrl_%1").arg(documentNewsOfThis->DocumentNewsId));
    if (!picture.isNull())
        playBtn->setBackgroundImage(picture, Button::State::Normal);
}

void DocumentNewsDetailGen::btnClickOfplayBtn(Button *)
{
    if (!videoPlayerView)
        return;
    videoPlayerView->player()->play();
    videoPlayerView->playPauseButton()->setChecked(false);
    if (playBtn) {
        playBtn->hide();
        playBtn->setParent(nullptr);
        playBtn->deleteLater();
    }
}

void DocumentNewsDetailGen::videoDidFinished()
{
    Application::shared().setStatusBarHidden(false, true);
}

void DocumentNewsDetailGen::closeTheVideo()
{
    Application::shared().setStatusBarHidden(false, true);
}

void DocumentNewsDetailGen::fullScreenBtnClick(QObject *fullScreenButton)
{
    auto *button = qobject_cast<Button *>(fullScreenButton);
    if (button && button->isChecked())
        toFullScreenOfVideoWithInterfaceOrientation(Device::LandscapeRight);
    else
        toNormalOfVideo();
}

void DocumentNewsDetailGen::onDeviceOrientationChange()
{
    const Device::Orientation orientation = Device::orientation();
    if (videoPlayerView && videoPlayerView->parentWidget()) {
        const bool selected = videoPlayerView->fullScreenButton()->isChecked();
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
    turnWindow(orientation);
    Application::shared().setStatusBarHidden(true, true);
    const double w = width();
    const double h = height();
    videoPlayerView->setParent(nullptr);
    videoPlayerView->setRotation(0);
    videoPlayerView->setRotation(turnOf(orientation));
    QWidget *host = fullScreenHost(this);
    videoPlayerView->setParent(host);
    setFrame(videoPlayerView, QRectF(0, 0, w, h));
    // Turned a quarter, the view's frame covers the whole turned window.
    videoPlayerView->setGeometry(host->rect());
    if (QWidget *layer = videoPlayerView->playerLayer())
        setFrame(layer, QRectF(0, 0, h, w));
    videoPlayerView->closeButton()->hide();
    videoPlayerView->layoutFullScreen(w, h);
    videoPlayerView->show();
    videoPlayerView->raise();
    videoPlayerView->setFullScreenFlag(true);
    videoPlayerView->fullScreenButton()->setChecked(true);
    if (View *bar = videoPlayerView->bottomControlBar())
        bar->raise();
}

void DocumentNewsDetailGen::toNormalOfVideo()
{
    if (!videoPlayerView || !scrollView || m_videoReturning)
        return;
    // Turning the window back tells of the portrait orientation again: this return is the one.
    m_videoReturning = true;
    turnWindow(Device::Portrait);
    videoPlayerView->setParent(nullptr);
    videoPlayerView->setRotation(0);
    videoPlayerView->setParent(scrollView->contentView());
    const QRect from = videoPlayerView->geometry();
    videoPlayerView->show();
    videoPlayerView->raise();
    const QRectF inline_ = videoFrame();
    auto *move = new QPropertyAnimation(videoPlayerView, "geometry", videoPlayerView);
    move->setDuration(MainQueue::scaledMilliseconds(0.5));
    move->setStartValue(from);
    move->setEndValue(toWidgetRect(inline_));
    QPointer<VideoPlayerView> view = videoPlayerView;
    connect(move, &QPropertyAnimation::finished, this, [this, view, inline_] {
        m_videoReturning = false;
        if (!view)
            return;
        setFrame(view, inline_);
        if (QWidget *layer = view->playerLayer())
            setFrame(layer, QRectF(QPointF(0, 0), inline_.size()));
        view->layoutInline();
        view->setFullScreenFlag(false);
        view->fullScreenButton()->setChecked(false);
        Application::shared().setStatusBarHidden(false, false);
    });
    move->start(QAbstractAnimation::DeleteWhenStopped);
}

void DocumentNewsDetailGen::toFullScreenOfWebViewWithInterfaceOrientation(qint64 orientation)
{
    if (!webView)
        return;
    turnWindow(orientation);
    Application::shared().setStatusBarHidden(true, true);
    const QRectF frame(0, 0, width(), height());
    webView->setParent(nullptr);
    webView->setRotation(0);
    webView->setRotation(turnOf(orientation));
    QWidget *host = fullScreenHost(this);
    webView->setParent(host);
    setFrame(webView, frame);
    webView->setGeometry(host->rect());
    webView->show();
    webView->raise();
}

void DocumentNewsDetailGen::toNormalOfWebView()
{
    if (!webView)
        return;
    turnWindow(Device::Portrait);
    webView->setParent(nullptr);
    webView->setRotation(0);
    webView->setParent(this);
    const QRect from = webView->geometry();
    webView->show();
    webView->raise();
    const double t = titleBarHeight();
    const double s = statusBand();
    const QRectF normal(0, t + s, Screen::width(), Screen::height() - s - t);
    auto *move = new QPropertyAnimation(webView, "geometry", webView);
    move->setDuration(MainQueue::scaledMilliseconds(0.5));
    move->setStartValue(from);
    move->setEndValue(toWidgetRect(normal));
    QPointer<WebView> view = webView;
    connect(move, &QPropertyAnimation::finished, this, [view, normal] {
        if (view)
            setFrame(view, normal);
        Application::shared().setStatusBarHidden(false, false);
    });
    move->start(QAbstractAnimation::DeleteWhenStopped);
}

void DocumentNewsDetailGen::releaseVideo()
{
    if (!videoPlayerView)
        return;
    videoPlayerView->release();
    videoPlayerView->hide();
    // A full-screen player lives in the window, not in the page: it goes now.
    if (videoPlayerView->parentWidget() && !isAncestorOf(videoPlayerView))
        videoPlayerView->deleteLater();
    videoPlayerView.clear();
}
