/*
 * Opens, watches and closes one in-app web page on timers, printing each step to standard output.
 * The page is held through a QPointer, so its destruction is what marks it closed.
 */
#include "WebPageProbe.h"

#include "AppDelegate.h"
#include "CustomNavigationController.h"
#include "InnerWebView.h"
#include "Start.h"

#include <QTimer>
#include <cstdio>

WebPageProbe *WebPageProbe::fromEnvironment(AppDelegate *delegate)
{
    const QString address = qEnvironmentVariable("PORTAL_BENCH_WEB_PAGE");
    if (address.isEmpty())
        return nullptr;
    bool ok = false;
    const int atMs = qEnvironmentVariableIntValue("PORTAL_BENCH_WEB_AT_MS", &ok);
    // Without a readable PORTAL_BENCH_WEB_AT_MS, the page opens 10000 ms after start.
    return new WebPageProbe(delegate, QUrl(address), ok ? atMs : 10000);
}

WebPageProbe::WebPageProbe(AppDelegate *delegate, const QUrl &address, int atMs)
    : m_delegate(delegate)
    , m_address(address)
{
    // The probe is the timer's context, so the call is dropped if the probe is deleted first.
    QTimer::singleShot(atMs, this, &WebPageProbe::open);
}

void WebPageProbe::say(const char *line)
{
    std::fprintf(stdout, "%s\n", line);
    std::fflush(stdout);
}

void WebPageProbe::open()
{
    CustomNavigationController *nav = m_delegate->start ? m_delegate->start->customNavigationController1.data() : nullptr;
    if (!nav) {
        // The home page is not there yet (the splash still shows).
        QTimer::singleShot(500, this, &WebPageProbe::open);
        return;
    }
    auto *page = new InnerWebView;
    page->webUrl = m_address.toString();
    m_page = page;
    nav->pushViewController(page, false);
    say("web page opened");
    watchLoaded();
}

void WebPageProbe::watchLoaded()
{
    if (!m_page)
        return;
    // Polls every 100 ms until the web view exists and has counted at least one load.
    if (!m_page->webView() || m_page->webView()->loadCount() == 0) {
        QTimer::singleShot(100, this, &WebPageProbe::watchLoaded);
        return;
    }
    say("web page loaded");
    QTimer::singleShot(2000, this, &WebPageProbe::close);
}

void WebPageProbe::close()
{
    if (m_page && m_page->navigationController())
        m_page->navigationController()->popViewControllerAnimated(false);
    // The page counts as closed only once it is destroyed, not when the pop is asked for.
    watchClosed();
}

void WebPageProbe::watchClosed()
{
    if (m_page) {
        // The QPointer turns null once the page is destroyed; until then this check repeats every
        // 100 ms.
        QTimer::singleShot(100, this, &WebPageProbe::watchClosed);
        return;
    }
    say("web page closed");
}
