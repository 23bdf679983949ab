#pragma once

#include "NoParts.h"
#include "PageDriver.h"
#include "PortalStub.h"
#include "TestEnvironment.h"
#include "UserInfo.h"

#include <QDateTime>
#include <QObject>
#include <memory>

class AppDelegate;

// What a page test keeps for each test function: its own data root, the portal stub, the
// application delegate with no subsystems behind it, and the driver of the page under test.
// A test class derives from it, starts a session in init() and ends it in cleanup().
class PageTestCase : public QObject
{
public:
    ~PageTestCase() override;

    // The morning the page tests' clock stands at.
    static QDateTime morning();

protected:
    NoParts m_parts;
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<PortalStub> m_portal;
    std::unique_ptr<AppDelegate> m_app;
    std::unique_ptr<PageDriver> m_driver;

    QString base() const { return m_portal->baseUrl(); }
    // Requests of that module and function the portal stub has had.
    int count(const QString &mod, const QString &f) const { return int(m_portal->requestsOf(mod, f).size()); }

    // A fresh data root, portal stub and application delegate.
    void startSession();
    // The same with the configuration pointing at the stub, delays a hundred times shorter and
    // the clock standing at `now` (a null one leaves the real clock). False when the
    // configuration cannot be written.
    [[nodiscard]] bool startSessionOnPortal(const QDateTime &now = morning());
    // Closes the page's window and any alert left open, ends the delegate and the stub, puts
    // back every global setting a page test may change (time-out, answer limit, clock, delays,
    // configuration, orientation) and removes the data root.
    void endSession();
};

namespace PageTestKit {
// A logged-in reader, "reader01" (id 501), with that stored password.
UserInfoPtr reader(const QString &password = QStringLiteral("c2VjcmV0"));
// "title|message" of the newest alert on screen; empty when there is none.
QString alertText();
}
