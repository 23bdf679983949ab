/*
 * Builds and removes the shared state every user-centre test runs in: a fresh data root, a portal
 * stub, an application delegate, a scaled main queue, a fixed clock, and a config.plist whose site
 * and root URLs point at the stub. setUp must run before base() or open(), because both use the
 * portal it creates. tearDown undoes each global setting, so the next test starts from defaults.
 * storeUser saves a logged-in user through UserData. open replaces the page driver, so only one
 * driver is alive at a time.
 */
#pragma once

// What the user centre's tests share: a data root with a configuration pointing at the portal
// stub (version name and maker's site included), an application delegate, and the stored user.
#include "AlertView.h"
#include "AppDelegate.h"
#include "Bundle.h"
#include "Clock.h"
#include "MainQueue.h"
#include "NoParts.h"
#include "PageDriver.h"
#include "PortalStub.h"
#include "TestEnvironment.h"
#include "UserData.h"
#include "UserInfo.h"

#include <QFile>
#include <QTest>
#include <memory>

struct UserCentreFixture
{
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<PortalStub> portal;
    NoParts parts;
    std::unique_ptr<AppDelegate> app;
    std::unique_ptr<PageDriver> driver;

    static constexpr const char *MakerSite = "http://maker.example.cn";

    QString base() const { return portal->baseUrl(); }

    bool setUp()
    {
        env = std::make_unique<TestEnvironment>();
        portal = std::make_unique<PortalStub>();
        app = std::make_unique<AppDelegate>(&parts);
        MainQueue::setTimeScale(0.01);
        // A fixed now makes relative dates exact: a comment stamped 08:05 on this day shows as 25
        // minutes old in the list tests.
        Clock::setNow(QDateTime(QDate(2026, 12, 12), QTime(8, 30)));
        QFile config(env->root() + QStringLiteral("/config.plist"));
        if (!config.open(QIODevice::WriteOnly))
            return false;
        // %1 is the stub's base URL, used for both SiteUrl and RootUrl, and %2 is the maker's
        // site; site 7 and the version name reappear in request queries and the about row's title.
        const QString text = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>
            <key>SiteUrl</key><string>%1</string><key>SiteName</key><string>城市新闻网</string>
            <key>SiteId</key><string>7</string><key>RootUrl</key><string>%1</string>
            <key>CurrentVersionName</key><string>2.3.1</string><key>MakerSiteUrl</key><string>%2</string>
            <key>DesKey</key><string>HJM#ptb7</string></dict></plist>)")
                                 .arg(base(), QString::fromLatin1(MakerSite));
        config.write(text.toUtf8());
        config.close();
        // Bundle gets the path only after the file is written and closed, so the path always names
        // a complete file.
        Bundle::setConfigPath(config.fileName());
        return true;
    }
    void tearDown()
    {
        // The driver goes first, before the app and the portal it was built with.
        driver.reset();
        for (AlertView *alert : AlertView::visibleAlerts())
            delete alert;
        app.reset();
        portal.reset();
        Clock::setNow(QDateTime());
        MainQueue::setTimeScale(1);
        Bundle::setConfigPath(QString());
        env.reset();
    }

    // The user a login stores.
    static UserInfoPtr storeUser(const QString &name = QStringLiteral("reader"),
                                 const QString &mobile = QStringLiteral("13800138000"),
                                 const QString &email = QStringLiteral("reader@example.com"))
    {
        auto user = std::make_shared<UserInfo>();
        // Id 10001 and SiteId 7 form the favourites cache keys that the list tests look for, such
        // as GetList_7_10001_1_20_1.
        user->UserId = 10001;
        user->UserName = name;
        user->UserMobile = mobile;
        user->UserEmail = email;
        user->UserPass = QStringLiteral("4bbfebd3b3e739f5df7c96bcfdbb41da");
        user->SiteId = 7;
        UserData().setUser(user);
        return user;
    }

    bool open(Page *page, const ScreenClass &screen = PageDriver::Narrow)
    {
        // The previous driver goes first: closing it puts the default screen class back.
        driver.reset();
        driver = std::make_unique<PageDriver>(screen, portal.get());
        return driver->openPushed(page);
    }
};
