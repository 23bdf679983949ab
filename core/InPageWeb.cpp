/*
 * Thin steps for a web view that lives in a page. The full-screen moves go through FullScreen.
 * release covers the case where the view has stopped being one of its page's children while full
 * screen.
 */
#include "InPageWeb.h"

#include "FullScreen.h"
#include "Geometry.h"
#include "NavigationController.h"
#include "WebView.h"

#include <QUrl>

WebView *InPageWeb::open(QWidget *page, const QRectF &frame, const QString &address, WebViewDelegate *delegate)
{
    auto *view = new WebView(page);
    setFrame(view, frame);
    view->setScalesPageToFit(true);
    view->setDelegate(delegate);
    view->loadRequest(QUrl(address));
    view->show();
    return view;
}

void InPageWeb::readBack(WebView *view, QObject *owner, QString *address, QString *title)
{
    *address = view->currentUrl().toString(QUrl::FullyEncoded);
    // Only the title waits for the page's script; the guard stops a late answer from writing into
    // an owner that has already gone.
    QPointer<QObject> alive(owner);
    view->evaluateJavaScript(QStringLiteral("document.title"), [alive, title](const QString &told) {
        if (alive)
            *title = told;
    });
}

void InPageWeb::back(WebView *view, NavigationController *stack)
{
    if (view && view->canGoBack()) {
        view->goBack();
        return;
    }
    if (stack)
        stack->popViewControllerAnimated(true);
}

void InPageWeb::toFullScreen(WebView *view, QWidget *page, qint64 orientation)
{
    if (!view)
        return;
    view->setRotation(0);
    view->setRotation(FullScreen::turnOf(orientation));
    FullScreen::enter(view, page, orientation);
}

void InPageWeb::toNormal(WebView *view, QWidget *page, const QRectF &frame)
{
    if (!view)
        return;
    view->setRotation(0);
    // The page is the context, so the end of the move does nothing once the page is gone.
    FullScreen::leave(view, page, frame, page);
}

void InPageWeb::release(const QPointer<WebView> &view, QWidget *page)
{
    // A view still in its page is deleted with it as its child; one moved into the window is not,
    // so it goes here.
    if (view && view->parentWidget() != page)
        view->deleteLater();
}
