#include "WebView.h"

#include <QPointer>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>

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
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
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

WebView::~WebView() = default;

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
    m_view->page()->runJavaScript(script, [done = std::move(done)](const QVariant &result) {
        if (done)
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
