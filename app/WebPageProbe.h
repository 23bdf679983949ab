#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

class AppDelegate;
class InnerWebView;

// For the memory benchmark only, and only when its environment asks
// (PORTAL_BENCH_WEB_PAGE=<address>, PORTAL_BENCH_WEB_AT_MS=<ms after start>): opens the in-app
// web page on that address over the home page, closes it two seconds after it has loaded, and
// says "web page loaded" and "web page closed" on standard output as it goes.
class WebPageProbe : public QObject
{
public:
    // Null when the environment does not ask for it.
    static WebPageProbe *fromEnvironment(AppDelegate *delegate);

private:
    WebPageProbe(AppDelegate *delegate, const QUrl &address, int atMs);
    void open();
    void watchLoaded();
    void close();
    void watchClosed();
    static void say(const char *line);

    AppDelegate *m_delegate;
    QUrl m_address;
    QPointer<InnerWebView> m_page;
};
