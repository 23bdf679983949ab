#pragma once

#include "WeakRef.h"

#include <QUrl>
#include <QWidget>
#include <functional>

class QWebEngineView;
class WebView;

class WebViewDelegate : public Referable
{
public:
    enum class NavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

    // Asked before each load of the main frame; refusing drops that navigation.
    virtual bool webViewShouldStartLoad(WebView *webView, const QUrl &url, NavigationType type)
    {
        Q_UNUSED(webView);
        Q_UNUSED(url);
        Q_UNUSED(type);
        return true;
    }
    virtual void webViewDidFinishLoad(WebView *webView) { Q_UNUSED(webView); }
    virtual void webViewDidFailLoad(WebView *webView) { Q_UNUSED(webView); }
};

// An embedded web page on Qt WebEngine: loads an address, asks its delegate before each
// navigation, goes back in its history, reloads and evaluates scripts.
class WebView : public QWidget
{
    Q_OBJECT
public:
    explicit WebView(QWidget *parent = nullptr);
    ~WebView() override;

    void setDelegate(WebViewDelegate *delegate) { m_delegate.reset(delegate); }
    void loadRequest(const QUrl &url);
    void reload();
    bool canGoBack() const;
    void goBack();
    // The address of the page shown now (after redirects).
    QUrl currentUrl() const;
    // Runs the script in the page; `done` receives its result as text.
    void evaluateJavaScript(const QString &script, std::function<void(const QString &)> done);
    void setScalesPageToFit(bool scales) { m_scalesToFit = scales; }
    bool scalesPageToFit() const { return m_scalesToFit; }

    // Turned with the device: 0, +pi/2 or -pi/2. A turned view lays its page out across.
    void setRotation(double radians);
    double rotation() const { return m_rotation; }

    QWebEngineView *engineView() const { return m_view; }
    int loadCount() const { return m_loads; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class WebViewPage;
    bool shouldStart(const QUrl &url, WebViewDelegate::NavigationType type);

    QWebEngineView *m_view = nullptr;
    WeakRef<WebViewDelegate> m_delegate;
    bool m_scalesToFit = false;
    double m_rotation = 0;
    int m_loads = 0;
    bool m_deciding = false; // inside a navigation decision
};
