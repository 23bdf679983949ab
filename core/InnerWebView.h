#pragma once

#include "Page.h"
#include "SharingKit.h"
#include "WebView.h"

#include <QImage>
#include <QPointer>
#include <QString>

class NavigationController;
class View;

// The in-app web page: the shared title bar (back, title, refresh, share) over a web view
// showing one address. The portal's own addresses get the device id, also when the user
// follows a link inside them; turning the phone shows the page full screen.
class InnerWebView : public Page, public WebViewDelegate
{
    Q_OBJECT
public:
    explicit InnerWebView(QWidget *parent = nullptr);
    ~InnerWebView() override;

    QString webUrl;
    QString webTitle;
    quint64 refType = 0;
    QImage imageOfShare;
    qint64 navBackColor = 0;

    void viewDidLoad() override;
    void btnClickOfbuttonOfBack(QObject *sender);
    void btnClickOfbtnOfRefresh(QObject *sender);
    void btnClickOfbtnOfTopShare(QObject *sender);
    void initLoading();
    void finishLoaded();

    bool webViewShouldStartLoad(WebView *webView, const QUrl &url, NavigationType type) override;
    void webViewDidFinishLoad(WebView *webView) override;

    void onDeviceOrientationChange();
    void toNormalOfWebView();
    void toFullScreenOfWebViewWithInterfaceOrientation(int orientation);

    WebView *webView() const { return m_webView; }
    QWidget *loadingView() const;
    bool isLink() const { return m_isLink; }
    // The web view's place below the title bar.
    static QRectF normalWebViewFrame();
    // A share of a web page: its title and address with its share picture, the app's logo
    // while the page has none of its own.
    static SharingKit::Content webShareContent(const QString &title, const QString &url, QImage &imageOfShare);

private:
    QPointer<WebView> m_webView;
    QPointer<NavigationController> m_navigationController;
    QPointer<View> m_loading;
    bool m_isLink = false;
};
