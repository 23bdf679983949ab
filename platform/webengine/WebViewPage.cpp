/*
 * Routes each engine navigation to the client. Frames inside the page go to the frame check, and
 * main-frame loads go to the start decision with the engine's type mapped to the delegate's. A
 * false answer drops the load.
 */
#include "WebViewPage.h"

#include "WebEngineSurface.h"

WebViewPage::WebViewPage(WebEngineClient *client, QObject *parent)
    : QWebEnginePage(parent)
    , m_client(client)
{
}

bool WebViewPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (!isMainFrame)
        return m_client->engineShouldLoadFrame(url);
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
    // Redirects, typed addresses and every other engine type map to Other.
    default:
        kind = T::Other;
        break;
    }
    return m_client->engineShouldStart(url, kind);
}
