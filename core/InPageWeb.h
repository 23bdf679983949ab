#pragma once

#include <QPointer>
#include <QRectF>
#include <QString>

class NavigationController;
class QObject;
class QWidget;
class WebView;
class WebViewDelegate;

// A web view shown in a page (the in-app web page, a news document's own web page): made and
// loaded, read back once it has loaded, gone back in, sent full screen when the phone turns and
// put back, and taken away with its page.
class InPageWeb
{
public:
    // A web view in `page` at the frame that fits the page to its width and tells `delegate` of
    // its loads, loading the address; shown.
    static WebView *open(QWidget *page, const QRectF &frame, const QString &address, WebViewDelegate *delegate);
    // After a load: the address the view shows into `address` now, the document's title into
    // `title` once the page has told it; nothing once `owner` (which holds both) has gone.
    static void readBack(WebView *view, QObject *owner, QString *address, QString *title);
    // Back in the view's history when it has any, else the page off its stack.
    static void back(WebView *view, NavigationController *stack);
    // Turned to the orientation, over the phone window.
    static void toFullScreen(WebView *view, QWidget *page, qint64 orientation);
    // Back in the page at the frame, upright.
    static void toNormal(WebView *view, QWidget *page, const QRectF &frame);
    // A view still in the window (full screen) goes with its page, as one in the page does.
    static void release(const QPointer<WebView> &view, QWidget *page);
};
