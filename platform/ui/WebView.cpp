#include "WebView.h"

#include "Log.h"
#include "MainQueue.h"
#include "WebEngineLoader.h"

#include <QPointer>

WebView::WebView(QWidget *parent)
    : QWidget(parent)
{
    WebEngineLoader::viewMade();
    if (WebEngineFactory *factory = WebEngineLoader::factory()) {
        m_surface.reset(factory->createSurface(this, this));
        m_surface->widget()->setGeometry(rect());
    }
}

WebView::~WebView()
{
    // The engine answers scripts still running, with nothing, and may end a load while its page
    // goes. That happens here, while this view is whole, and nobody is told: whoever asked may be
    // going too.
    m_closing = true;
    m_surface.reset();
    WebEngineLoader::viewGone();
}

bool WebView::isWebAddress(const QUrl &url, const char *what)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return true;
    Log::write(QStringLiteral("%1 a %2: address was refused").arg(QLatin1String(what), scheme));
    return false;
}

bool WebView::engineShouldStart(const QUrl &url, WebViewDelegate::NavigationType type)
{
    if (!isWebAddress(url, "A page load of"))
        return false;
    WebViewDelegate *delegate = m_delegate.get();
    if (!delegate)
        return true;
    m_deciding = true;
    const bool start = delegate->webViewShouldStartLoad(this, url, type);
    m_deciding = false;
    return start;
}

bool WebView::engineShouldLoadFrame(const QUrl &url)
{
    // Frames of a web page may also be blank or built by its scripts, never local files or
    // addresses for other programs.
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("about") || scheme == QLatin1String("data") || scheme == QLatin1String("blob"))
        return true;
    return isWebAddress(url, "A frame of");
}

void WebView::engineRequestedWindow(const QUrl &url)
{
    if (!isWebAddress(url, "A new window for"))
        return;
    if (engineShouldStart(url, WebViewDelegate::NavigationType::LinkClicked))
        loadRequest(url);
}

void WebView::engineLoadStarted()
{
    if (m_closing)
        return;
    if (m_scalesToFit && m_surface)
        m_surface->setZoomFactor(1.0);
}

void WebView::engineLoadFinished(bool ok)
{
    if (m_closing)
        return;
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
}

int WebView::engineFlickMilliseconds() const
{
    return MainQueue::scaledMilliseconds(0.3);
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
    m_surface->runJavaScript(script, [self](const QVariant &result) {
        if (!self || self->m_closing || !self->m_scalesToFit || !self->m_surface)
            return;
        const double pageWidth = result.toDouble();
        const double shown = self->m_surface->widget()->width();
        if (pageWidth > shown && shown > 0)
            self->m_surface->setZoomFactor(qMax(0.25, shown / pageWidth));
    });
}

void WebView::failLoad()
{
    QPointer<WebView> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->engineLoadFinished(false);
        },
        Qt::QueuedConnection);
}

void WebView::loadRequest(const QUrl &url)
{
    if (!isWebAddress(url, "Loading")) {
        // Refused as a page that cannot be reached is: the delegate hears of a failed load.
        failLoad();
        return;
    }
    if (!m_surface) {
        failLoad();
        return;
    }
    if (m_deciding) {
        // A load asked for while the engine waits for a navigation decision (a refused tap
        // reissued) starts once the engine has its answer, not from inside the engine's call.
        QPointer<WebView> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, url] {
                if (self)
                    self->m_surface->load(url);
            },
            Qt::QueuedConnection);
        return;
    }
    m_surface->load(url);
}

void WebView::reload()
{
    if (m_surface)
        m_surface->reload();
    else
        failLoad();
}

bool WebView::canGoBack() const
{
    return m_surface && m_surface->canGoBack();
}

void WebView::goBack()
{
    if (m_surface)
        m_surface->goBack();
}

QUrl WebView::currentUrl() const
{
    return m_surface ? m_surface->url() : QUrl();
}

void WebView::evaluateJavaScript(const QString &script, std::function<void(const QString &)> done)
{
    if (!m_surface) {
        // No page, no result: the caller hears so rather than waiting.
        if (done)
            QMetaObject::invokeMethod(this, [done = std::move(done)] { done(QString()); }, Qt::QueuedConnection);
        return;
    }
    QPointer<WebView> self(this);
    m_surface->runJavaScript(script, [self, done = std::move(done)](const QVariant &result) {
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
    if (m_surface)
        m_surface->widget()->setGeometry(rect());
}
