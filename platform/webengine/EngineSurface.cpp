#include "EngineSurface.h"

#include "WebViewFinger.h"
#include "WebViewPage.h"

#include <QWebEngineHistory>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineSettings>
#include <QWebEngineView>

EngineSurface::EngineSurface(WebEngineClient *client, QWidget *parent)
    : m_view(new QWebEngineView(parent))
{
    auto *page = new WebViewPage(client, m_view);
    m_view->setPage(page);
    QWebEngineSettings *settings = page->settings();
    settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    // A script's window.open is a way out of the page like a link's; the client decides on it.
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    // Pages come from the web only (the client refuses every other address, which also keeps
    // addresses of other programs from the desktop); none may read local files whatever happens.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    // A phone's web view has no menu of its own: the engine's desktop one (back, save page, view
    // source, ...) never opens, and a right click or the menu key goes on to the window's menu.
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    new WebViewFinger(m_view, [client] { return client->engineFlickMilliseconds(); });
    QObject::connect(page, &QWebEnginePage::newWindowRequested, m_view,
                     [client](QWebEngineNewWindowRequest &request) { client->engineRequestedWindow(request.requestedUrl()); });
    QObject::connect(page, &QWebEnginePage::loadStarted, m_view, [client] { client->engineLoadStarted(); });
    QObject::connect(page, &QWebEnginePage::loadFinished, m_view, [client](bool ok) { client->engineLoadFinished(ok); });
}

EngineSurface::~EngineSurface()
{
    delete m_view;
}

QWidget *EngineSurface::widget() const
{
    return m_view;
}

void EngineSurface::load(const QUrl &url)
{
    m_view->load(url);
}

void EngineSurface::reload()
{
    m_view->reload();
}

bool EngineSurface::canGoBack() const
{
    return m_view->history()->canGoBack();
}

void EngineSurface::goBack()
{
    m_view->back();
}

QUrl EngineSurface::url() const
{
    return m_view->url();
}

void EngineSurface::runJavaScript(const QString &script, std::function<void(const QVariant &)> done)
{
    m_view->page()->runJavaScript(script, std::move(done));
}

double EngineSurface::zoomFactor() const
{
    return m_view->zoomFactor();
}

void EngineSurface::setZoomFactor(double factor)
{
    m_view->setZoomFactor(factor);
}
