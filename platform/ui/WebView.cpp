#include "WebView.h"

#include "Log.h"
#include "MainQueue.h"
#include "ScrollGesture.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QStyleHints>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWebEngineHistory>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWheelEvent>

// The finger on the page: a press is held back until it is known to be a tap (then the page
// gets the press and the release), a drag (the page is panned, the press never reaches it, so
// nothing is selected) or a long press (the page gets the press, and the rest of the touch).
// A lift while the finger still moves flicks the page on, as the program's scrollers do.
class WebViewFinger : public QObject
{
public:
    explicit WebViewFinger(QWebEngineView *view)
        : QObject(view)
        , m_view(view)
    {
        view->installEventFilter(this);
        if (QWidget *surface = view->focusProxy())
            watch(surface);
        m_longPress.setSingleShot(true);
        m_longPress.setInterval(WebView::LongPressMs);
        connect(&m_longPress, &QTimer::timeout, this, [this] {
            if (m_mode != Mode::Pressed || !m_surface)
                return;
            m_mode = Mode::Passing;
            replay(QEvent::MouseButtonPress, m_pressAt);
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The engine makes the widget that takes the input when it first shows a page.
        if (watched == m_view) {
            if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished)
                if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
                    watch(child);
            return false;
        }
        if (m_replaying || watched != m_surface)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return press(static_cast<QMouseEvent *>(event));
        case QEvent::MouseMove:
            return move(static_cast<QMouseEvent *>(event));
        case QEvent::MouseButtonRelease:
            return release(static_cast<QMouseEvent *>(event));
        default:
            return false;
        }
    }

private:
    enum class Mode { Idle, Pressed, Dragging, Passing };

    void watch(QWidget *surface)
    {
        if (surface == m_surface)
            return;
        m_surface = surface;
        surface->installEventFilter(this);
    }

    bool press(QMouseEvent *event)
    {
        if (event->button() != Qt::LeftButton)
            return false;
        stopFlick();
        m_mode = Mode::Pressed;
        m_pressAt = m_last = event->position();
        m_velocity = QPointF();
        m_clock.start();
        m_longPress.start();
        return true;
    }

    bool move(QMouseEvent *event)
    {
        if (m_mode == Mode::Idle || m_mode == Mode::Passing)
            return false;
        const QPointF at = event->position();
        if (m_mode == Mode::Pressed) {
            const QPointF moved = at - m_pressAt;
            if (qAbs(moved.x()) < ScrollGesture::SlopPoints && qAbs(moved.y()) < ScrollGesture::SlopPoints)
                return true;
            m_longPress.stop();
            m_mode = Mode::Dragging;
        }
        const QPointF delta = at - m_last;
        const qint64 ms = qMax<qint64>(1, m_clock.restart());
        m_velocity = delta * (1000.0 / double(ms));
        m_last = at;
        pan(delta);
        return true;
    }

    bool release(QMouseEvent *event)
    {
        if (event->button() != Qt::LeftButton)
            return false;
        const Mode mode = m_mode;
        m_mode = Mode::Idle;
        m_longPress.stop();
        switch (mode) {
        case Mode::Pressed:
            // A tap: the page gets the whole of it.
            replay(QEvent::MouseButtonPress, m_pressAt);
            replay(QEvent::MouseButtonRelease, m_pressAt);
            return true;
        case Mode::Dragging:
            // Lifted while still moving: the page goes on by a quarter second of that speed.
            if (m_clock.elapsed() <= 100)
                flick(m_velocity * 0.25);
            return true;
        case Mode::Passing:
        case Mode::Idle:
            break;
        }
        return false;
    }

    void replay(QEvent::Type type, const QPointF &at)
    {
        if (!m_surface)
            return;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, m_surface->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        m_replaying = true;
        QCoreApplication::sendEvent(m_surface, &event);
        m_replaying = false;
    }

    // Moves the page with the finger: content follows it, as a wheel turned that far would.
    void pan(const QPointF &delta)
    {
        if (!m_surface || delta.isNull())
            return;
        const QPoint pixels = delta.toPoint();
        if (pixels.isNull())
            return;
        // The engine reads the wheel's angle: a step of 120 moves the page by as many lines of
        // 20 pixels as the desktop scrolls a line at a time.
        const int lines = qMax(1, QGuiApplication::styleHints()->wheelScrollLines());
        const QPoint angle = pixels * 120 / (lines * 20);
        QWheelEvent wheel(m_last, m_surface->mapToGlobal(m_last), pixels, angle, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        m_replaying = true;
        QCoreApplication::sendEvent(m_surface, &wheel);
        m_replaying = false;
    }

    void flick(const QPointF &travel)
    {
        if (travel.manhattanLength() < 1)
            return;
        auto *animation = new QVariantAnimation(this);
        animation->setStartValue(QPointF());
        animation->setEndValue(travel);
        animation->setDuration(qMax(1, MainQueue::scaledMilliseconds(0.3)));
        animation->setEasingCurve(QEasingCurve::OutCubic);
        auto shown = std::make_shared<QPointF>();
        connect(animation, &QVariantAnimation::valueChanged, this, [this, shown](const QVariant &value) {
            const QPointF now = value.toPointF();
            const QPointF step = now - *shown;
            if (step.toPoint().isNull())
                return;
            *shown += QPointF(step.toPoint());
            pan(QPointF(step.toPoint()));
        });
        m_flick = animation;
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }

    void stopFlick()
    {
        if (m_flick)
            m_flick->stop();
    }

    QWebEngineView *m_view;
    QPointer<QWidget> m_surface;
    QPointer<QVariantAnimation> m_flick;
    QTimer m_longPress;
    QElapsedTimer m_clock;
    QPointF m_pressAt;
    QPointF m_last;
    QPointF m_velocity;
    Mode m_mode = Mode::Idle;
    bool m_replaying = false;
};

class WebViewPage : public QWebEnginePage
{
public:
    WebViewPage(WebView *owner, QObject *parent)
        : QWebEnginePage(parent)
        , m_owner(owner)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        if (!isMainFrame)
            return true;
        using T = WebViewDelegate::NavigationType;
        T kind = T::Other;
        switch (type) {
        case NavigationTypeLinkClicked:
            kind = T::LinkClicked;
            break;
        case NavigationTypeFormSubmitted:
            kind = T::FormSubmitted;
            break;
        case NavigationTypeBackForward:
            kind = T::BackForward;
            break;
        case NavigationTypeReload:
            kind = T::Reload;
            break;
        default:
            kind = T::Other;
            break;
        }
        return m_owner->shouldStart(url, kind);
    }

private:
    WebView *m_owner;
};

WebView::WebView(QWidget *parent)
    : QWidget(parent)
    , m_view(new QWebEngineView(this))
{
    auto *page = new WebViewPage(this, m_view);
    m_view->setPage(page);
    QWebEngineSettings *settings = page->settings();
    settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    // A script's window.open is a way out of the page like a link's; it comes here (see below).
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    new WebViewFinger(m_view);
    connect(page, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest &request) { openRequestedWindow(request.requestedUrl()); });
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        if (m_scalesToFit)
            m_view->setZoomFactor(1.0);
    });
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (ok && m_scalesToFit)
            fitToWidth();
        ++m_loads;
        WebViewDelegate *delegate = m_delegate.get();
        if (!delegate)
            return;
        if (ok)
            delegate->webViewDidFinishLoad(this);
        else
            delegate->webViewDidFailLoad(this);
    });
}

WebView::~WebView()
{
    // The engine answers scripts still running, with nothing, while its page goes. That happens
    // here, while this view is whole, and nobody is told: whoever asked may be going too.
    m_closing = true;
    m_view->page()->disconnect(this);
    delete m_view;
    m_view = nullptr;
}

bool WebView::shouldStart(const QUrl &url, WebViewDelegate::NavigationType type)
{
    WebViewDelegate *delegate = m_delegate.get();
    if (!delegate)
        return true;
    m_deciding = true;
    const bool start = delegate->webViewShouldStartLoad(this, url, type);
    m_deciding = false;
    return start;
}

void WebView::openRequestedWindow(const QUrl &url)
{
    // Only web addresses: no script, data or file address is opened this way.
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        Log::write(QStringLiteral("A new window for a %1: address was refused").arg(scheme));
        return;
    }
    if (shouldStart(url, WebViewDelegate::NavigationType::LinkClicked))
        loadRequest(url);
}

void WebView::fitToWidth()
{
    // The width the page laid itself out at, unless it says how it wants to be shown.
    static const QString script = QStringLiteral(
        "(function() {"
        "  if (document.querySelector('meta[name=\"viewport\" i]')) return 0;"
        "  var e = document.documentElement, b = document.body;"
        "  return Math.max(e ? e.scrollWidth : 0, b ? b.scrollWidth : 0);"
        "})()");
    QPointer<WebView> self(this);
    m_view->page()->runJavaScript(script, [self](const QVariant &result) {
        if (!self || self->m_closing || !self->m_scalesToFit)
            return;
        const double pageWidth = result.toDouble();
        const double shown = self->m_view->width();
        if (pageWidth > shown && shown > 0)
            self->m_view->setZoomFactor(qMax(0.25, shown / pageWidth));
    });
}

void WebView::loadRequest(const QUrl &url)
{
    if (m_deciding) {
        // A load asked for while the engine waits for a navigation decision (a refused tap
        // reissued) starts once the engine has its answer, not from inside the engine's call.
        QPointer<WebView> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, url] {
                if (self)
                    self->m_view->load(url);
            },
            Qt::QueuedConnection);
        return;
    }
    m_view->load(url);
}

void WebView::reload()
{
    m_view->reload();
}

bool WebView::canGoBack() const
{
    return m_view->history()->canGoBack();
}

void WebView::goBack()
{
    m_view->back();
}

QUrl WebView::currentUrl() const
{
    return m_view->url();
}

void WebView::evaluateJavaScript(const QString &script, std::function<void(const QString &)> done)
{
    QPointer<WebView> self(this);
    m_view->page()->runJavaScript(script, [self, done = std::move(done)](const QVariant &result) {
        if (self && !self->m_closing && done)
            done(result.toString());
    });
}

void WebView::setRotation(double radians)
{
    m_rotation = radians;
    resizeEvent(nullptr);
}

void WebView::resizeEvent(QResizeEvent *)
{
    // The engine view fills the frame; a quarter turn is shown as the same page laid out
    // across the frame (the phone window turns with it).
    m_view->setGeometry(rect());
}
