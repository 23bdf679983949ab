#pragma once

#include <QWebEnginePage>

class WebEngineClient;

// The engine's page: each navigation of the main frame is put to the web view's client.
class WebViewPage : public QWebEnginePage
{
public:
    WebViewPage(WebEngineClient *client, QObject *parent);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    WebEngineClient *m_client;
};
