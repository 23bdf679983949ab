#pragma once

#include "WeakRef.h"
#include "WebEngineSurface.h"
#include "WebViewDelegate.h"

#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

// An embedded web page on Qt WebEngine: loads an address, asks its delegate before each
// navigation, goes back in its history, reloads and evaluates scripts. It behaves as a phone's
// web view: no scroll bars; a press-and-drag pans the page and a flick carries on, while a tap
// still taps and only a long press reaches the page as a press (to select text); a link or
// script that asks for a new window loads here instead, through the same decision as a tapped
// link. Only web addresses (http and https) are ever loaded, whoever asks: the first address,
// links, redirects, scripts and new windows; anything else is refused and logged, never handed
// to the desktop. The engine itself is loaded when the first web view is made.
class WebView : public QWidget, private WebEngineClient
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
    // Runs the script in the page; `done` receives its result as text, unless the view is
    // destroyed first.
    void evaluateJavaScript(const QString &script, std::function<void(const QString &)> done);
    // A page without a viewport tag that is wider than the view is shown zoomed out to the
    // view's width once it has loaded; a page with one is shown as it asks.
    void setScalesPageToFit(bool scales) { m_scalesToFit = scales; }
    bool scalesPageToFit() const { return m_scalesToFit; }

    // Turned with the device: 0, +pi/2 or -pi/2. A turned view lays its page out across.
    void setRotation(double radians);
    double rotation() const { return m_rotation; }

    // The engine's own view (a QWebEngineView), or null when the engine could not be loaded.
    QWidget *engineView() const { return m_surface ? m_surface->widget() : nullptr; }
    // A finger held this long without moving reaches the page as a press.
    static constexpr int LongPressMs = 500;
    int loadCount() const { return m_loads; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool engineShouldStart(const QUrl &url, WebViewDelegate::NavigationType type) override;
    bool engineShouldLoadFrame(const QUrl &url) override;
    void engineRequestedWindow(const QUrl &url) override;
    void engineLoadStarted() override;
    void engineLoadFinished(bool ok) override;
    int engineFlickMilliseconds() const override;

    // False, with a log line, for anything but a web address.
    static bool isWebAddress(const QUrl &url, const char *what);
    void fitToWidth();
    // Tells the delegate, once this call is over, that the load failed, as for a page that
    // cannot be reached (a refused address, or no engine).
    void failLoad();

    std::unique_ptr<WebEngineSurface> m_surface;
    WeakRef<WebViewDelegate> m_delegate;
    bool m_scalesToFit = false;
    double m_rotation = 0;
    int m_loads = 0;
    bool m_deciding = false; // inside a navigation decision
    bool m_closing = false; // being destroyed: script answers go nowhere
};
