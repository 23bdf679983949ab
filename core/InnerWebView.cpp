/*
 * The in-app web page builds its title bar through the BaseGen of its navigation controller. It
 * puts a white loading cover with a spinning indicator over itself and opens the web view through
 * InPageWeb, acting as its delegate. The first finished load takes the cover away. Every finished
 * load reads the address and title back into webUrl and webTitle, which the share button then
 * uses. Link clicks are checked in webViewShouldStartLoad, and orientation notifications, observed
 * from viewDidLoad until destruction, send the web view full screen or back.
 */
#include "InnerWebView.h"

#include "AlertView.h"
#include "BaseGen.h"
#include "Button.h"
#include "CustomNavigationController.h"
#include "Device.h"
#include "Format.h"
#include "Geometry.h"
#include "InPageWeb.h"
#include "Images.h"
#include "Label.h"
#include "Log.h"
#include "MainQueue.h"
#include "NotificationCenter.h"
#include "Screen.h"
#include "SharingKit.h"
#include "View.h"

#include <QPainter>
#include <QGraphicsOpacityEffect>
#include <QTimer>

namespace {
// A spinning activity indicator, white on the grey box.
class ActivityIndicator : public QWidget
{
public:
    explicit ActivityIndicator(QWidget *parent)
        : QWidget(parent)
    {
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this]() {
            // Twelve steps, one per spoke, every 80 ms, so a full turn takes 960 ms.
            m_step = (m_step + 1) % 12;
            update();
        });
        timer->start(80);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(width() / 2.0, height() / 2.0);
        for (int i = 0; i < 12; ++i) {
            // The spoke at m_step is opaque, and each one after it loses 18 of alpha, so the
            // eleventh past it has 255 - 198 = 57. Adding 12 keeps the remainder non-negative.
            QColor c(255, 255, 255, 255 - ((i - m_step + 12) % 12) * 18);
            p.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap));
            // Each spoke runs from 8 to 15 px off the centre, and the painter turns 30 degrees
            // after each one, making twelve in a full circle.
            p.drawLine(QPointF(0, -8), QPointF(0, -15));
            p.rotate(30);
        }
    }

private:
    int m_step = 0;
};
}

InnerWebView::InnerWebView(QWidget *parent)
    : Page(parent)
{
    setObjectName(QStringLiteral("InnerWebView"));
}

InnerWebView::~InnerWebView()
{
    // Removed first so that no orientation notification reaches a page being torn down.
    NotificationCenter::defaultCenter().removeObserver(this);
    InPageWeb::release(m_webView, this);
}

QRectF InnerWebView::normalWebViewFrame()
{
    const double top = Screen::statusBarHeight() + Screen::titleBarHeight();
    return QRectF(0, top, Screen::width(), Screen::height() - top);
}

void InnerWebView::viewDidLoad()
{
    Page::viewDidLoad();
    NotificationCenter::defaultCenter().addObserver(this, QString::fromLatin1(Device::OrientationDidChange),
                                                    [this](const QVariantMap &) { onDeviceOrientationChange(); });
    initLoading();

    m_navigationController = navigationController();
    if (BaseGen *gen = CustomNavigationController::baseGenOf(this)) {
        gen->GenBar(this, this);
        // Only a positive colour replaces the bar's own; the default 0 leaves it as it is.
        if (navBackColor > 0 && gen->viewOfTitleBar)
            gen->viewOfTitleBar->setBackgroundColor(Format::GetColorWithHex(navBackColor));
        if (Button *back = gen->btnOfBack) {
            back->setBackgroundImage(Images::named(QStringLiteral("arrow4")), Button::State::Normal);
            back->setBackgroundImage(Images::named(QStringLiteral("arrow4")), Button::State::Highlighted);
            back->addAction(Button::Event::TouchUpInside, [this](Button *sender) { btnClickOfbuttonOfBack(sender); });
        }
        if (!webTitle.isEmpty() && gen->labelOfTitle)
            gen->labelOfTitle->setText(webTitle);
        if (Button *refresh = gen->btnOfRefresh) {
            refresh->show();
            refresh->addAction(Button::Event::TouchUpInside, [this](Button *sender) { btnClickOfbtnOfRefresh(sender); });
        }
        if (Button *share = gen->btnOfTopShare) {
            share->show();
            share->addAction(Button::Event::TouchUpInside, [this](Button *sender) { btnClickOfbtnOfTopShare(sender); });
        }
    }

    // Without an address no web view is made: refresh and orientation changes find none, and back
    // only takes the page off its stack.
    if (!webUrl.isEmpty()) {
        // The address is rebuilt before the first load, as link clicks are later in
        // webViewShouldStartLoad.
        webUrl = BaseGen::GenAppendStringOfUUIDForUrl(webUrl);
        m_webView = InPageWeb::open(this, normalWebViewFrame(), webUrl, this);
    }
}

void InnerWebView::initLoading()
{
    const double W = Screen::width();
    const double H = Screen::height();
    m_loading = new View(QRectF(0, 0, W, H), this);
    m_loading->setBackgroundColor(Qt::white);
    // A 50 x 50 box, centred across and 100 above the middle: on a 375 x 667 screen its top-left
    // is (162.5, 233.5).
    auto *box = new View(QRectF(W / 2 - 25, H / 2 - 100, 50, 50), m_loading);
    // The whole indicator box, spokes included, at half opacity.
    box->setBackgroundColor(QColor(128, 128, 128));
    box->setCornerRadius(6);
    auto *fade = new QGraphicsOpacityEffect(box);
    fade->setOpacity(0.5);
    box->setGraphicsEffect(fade);
    auto *indicator = new ActivityIndicator(box);
    indicator->setGeometry(0, 0, 50, 50);
    m_loading->show();
    m_loading->raise();
}

void InnerWebView::finishLoaded()
{
    // The cover goes at the first finished load only; clearing the pointer keeps later loads from
    // touching it.
    if (m_loading) {
        m_loading->hide();
        m_loading->deleteLater();
        m_loading.clear();
    }
    if (m_webView)
        InPageWeb::readBack(m_webView, this, &webUrl, &webTitle);
}

bool InnerWebView::webViewShouldStartLoad(WebView *webView, const QUrl &url, NavigationType type)
{
    // Every load that is not a link click is let through and arms the flag.
    if (type != NavigationType::LinkClicked) {
        m_isLink = true;
        return true;
    }
    // An armed link click is cancelled and loaded again at the rebuilt address, which disarms the
    // flag. A link click seen while disarmed is let through and arms it again, so link clicks in a
    // row alternate between rerouted and let through.
    if (m_isLink) {
        webUrl = BaseGen::GenAppendStringOfUUIDForUrl(url.toString(QUrl::FullyEncoded));
        webView->loadRequest(QUrl(webUrl));
        m_isLink = false;
        return false;
    }
    m_isLink = true;
    return true;
}

void InnerWebView::webViewDidFinishLoad(WebView *)
{
    finishLoaded();
    // The log never carries the device id that portal addresses hold.
    Log::write(QStringLiteral("finishLoaded : %1").arg(BaseGen::withoutDeviceId(webUrl)));
}

void InnerWebView::btnClickOfbuttonOfBack(QObject *)
{
    InPageWeb::back(m_webView, m_navigationController);
}

void InnerWebView::btnClickOfbtnOfRefresh(QObject *)
{
    if (m_webView)
        m_webView->reload();
}

void InnerWebView::btnClickOfbtnOfTopShare(QObject *)
{
    // Only success and failure get an alert; any other state the sheet reports shows nothing.
    SharingKit::showShareActionSheet({}, webShareContent(webTitle, webUrl, imageOfShare), [](int state, int, const QString &error) {
        if (state == SharingKit::Success) {
            (new AlertView(QStringLiteral("分享成功"), QString(), nullptr, QStringLiteral("确定")))->show();
        } else if (state == SharingKit::Fail) {
            (new AlertView(QStringLiteral("分享失败"), QStringLiteral("%1").arg(error), nullptr, QStringLiteral("OK")))
                ->show();
        }
    });
}

SharingKit::Content InnerWebView::webShareContent(const QString &title, const QString &url, QImage &imageOfShare)
{
    // The logo is written into the caller's picture, so the page keeps it for later shares.
    if (imageOfShare.isNull())
        imageOfShare = Images::named(QStringLiteral("logo120"));
    SharingKit::Content content;
    content.text = title;
    content.images = {imageOfShare};
    content.url = url;
    content.title = title;
    content.contentType = 0;
    return content;
}

void InnerWebView::onDeviceOrientationChange()
{
    // A web view that has no parent is left alone.
    if (!m_webView || !m_webView->parentWidget())
        return;
    switch (Device::orientation()) {
    case Device::Portrait:
        toNormalOfWebView();
        break;
    case Device::LandscapeLeft:
    case Device::LandscapeRight:
        toFullScreenOfWebViewWithInterfaceOrientation(Device::orientation());
        break;
    // Any other orientation leaves the view where it is.
    default:
        break;
    }
}

void InnerWebView::toFullScreenOfWebViewWithInterfaceOrientation(int orientation)
{
    InPageWeb::toFullScreen(m_webView, this, orientation);
}

void InnerWebView::toNormalOfWebView()
{
    InPageWeb::toNormal(m_webView, this, normalWebViewFrame());
}

QWidget *InnerWebView::loadingView() const
{
    // Null once the first load has finished and the cover is gone.
    return m_loading.data();
}
