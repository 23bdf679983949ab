/*
 * Builds and tears down the world each page test works in. startSession creates a data root,
 * portal stub and delegate in that order. startSessionOnPortal also points the configuration at
 * the stub, shortens delays and sets the clock. endSession undoes all of it, letting answers still
 * on their way land before it restores the global settings. The PageTestKit helpers give a stock
 * logged-in reader and the newest alert's text.
 */
#include "PageTestCase.h"

#include "AlertView.h"
#include "AppDelegate.h"
#include "Bundle.h"
#include "Clock.h"
#include "Device.h"
#include "HttpClient.h"
#include "MainQueue.h"
#include "PageTestKit.h"

PageTestCase::~PageTestCase() = default;

QDateTime PageTestCase::morning()
{
    return QDateTime(QDate(2026, 12, 12), QTime(8, 30));
}

void PageTestCase::startSession()
{
    m_env = std::make_unique<TestEnvironment>();
    m_portal = std::make_unique<PortalStub>();
    // The delegate gets m_parts, a member declared before m_app, so those parts are destroyed
    // after the delegate that uses them.
    m_app = std::make_unique<AppDelegate>(&m_parts);
}

bool PageTestCase::startSessionOnPortal(const QDateTime &now)
{
    startSession();
    if (!m_env->usePortal(m_portal->baseUrl()))
        return false;
    MainQueue::setTimeScale(0.01);
    if (now.isValid())
        Clock::setNow(now);
    return true;
}

void PageTestCase::endSession()
{
    // The driver goes first, so its window closes while the delegate and stub it works with still
    // exist.
    m_driver.reset();
    for (AlertView *alert : AlertView::visibleAlerts())
        delete alert;
    Device::setOrientation(Device::Portrait);
    m_app.reset();
    m_portal.reset();
    // Answers still on their way are handled (and stored) now, in this test's data folder,
    // not in the next test's.
    PageTestKit::waitFor([] { return HttpClient::onTheWire() == 0; }, 5000);
    PageTestKit::waitForIdle();
    HttpClient::setTimeoutSeconds(30);
    HttpClient::setMaxAnswerBytes(0);
    Clock::setNow(QDateTime());
    MainQueue::setTimeScale(1);
    Bundle::setConfigPath(QString());
    // The data root is removed last, after the waits above have let late answers store their data
    // in it.
    m_env.reset();
}

UserInfoPtr PageTestKit::reader(const QString &password)
{
    auto user = std::make_shared<UserInfo>();
    user->UserId = 501;
    user->UserName = QStringLiteral("reader01");
    user->UserPass = password;
    return user;
}

QString PageTestKit::alertText()
{
    const QList<AlertView *> alerts = AlertView::visibleAlerts();
    // The last alert in the list is the newest, so only that one is reported.
    return alerts.isEmpty() ? QString() : alerts.last()->title() + QLatin1Char('|') + alerts.last()->message();
}
