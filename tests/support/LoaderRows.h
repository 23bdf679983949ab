#pragma once

// Runs the rows of a loader test's request tables against the portal stub: what went over the
// wire, what was stored under which name, what a cached call answers, what a missing input and
// a failed request leave behind. The tables themselves stay in each test; the listener
// a loader answers has `calls` (the delegate methods heard, in order) and `failures` (the
// loaders RequestFailed named).

#include "FileCache.h"
#include "Folders.h"
#include "PageTestKit.h"
#include "PortalStub.h"
#include "Site.h"
#include "TestEnvironment.h"
#include "UserInfo.h"

#include <QByteArray>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTest>
#include <functional>
#include <memory>

namespace LoaderRows {

// The stored entry a read must leave alone, in whatever folder a row uses.
inline const QString kOther = QStringLiteral("left_by_an_earlier_read");

// The site a test's loaders ask, and the reader they ask for: a phone number and the digest of
// the password "123456", the account fields every loader sends.
struct SiteAndReader
{
    SitePtr site = std::make_shared<Site>();
    UserInfoPtr user = std::make_shared<UserInfo>();

    SiteAndReader(quint64 siteId, const QString &siteUrl, quint64 userId);
};

// A record with only its id set, as a page hands one to a loader.
template <class Record, class Id>
std::shared_ptr<Record> withId(Id Record::*field, quint64 id)
{
    auto record = std::make_shared<Record>();
    (*record).*field = id;
    return record;
}

// The module and function a request target names.
QString modOf(const QByteArray &target);
QString fOf(const QByteArray &target);

// A request as a table row describes it: a GET carries no body; a POST is a form that starts
// with the device fields when `deviceFields`, then has `fields` ("name=value") in order.
struct Request
{
    QByteArray method = "POST";
    QByteArray target;
    bool deviceFields = true;
    QStringList fields;
};

// Fails the running test where the recorded request differs from the row.
void checkRequest(const RecordedRequest &request, const Request &row);

// Scripts a failed answer for that module and function: the status (200 for an answer that is not
// JSON) with an HTML body.
void replyFailure(PortalStub &portal, const QString &mod, const QString &f, int status);

// The compact JSON of an answer, to compare stored answers with what was sent.
QByteArray compact(const QByteArray &json);

// One read row: the call (with or without the cache), what it sends, where the answer is
// stored (an empty name: never stored) and which delegate method hears it.
struct Read
{
    std::function<int(bool useCache)> call;
    Request request;
    QString folder;
    QString cacheName;
    QString callback;       // empty: any one delegate method
    QByteArray answer;      // the first answer
    QByteArray laterAnswer; // what the portal says when asked again without the cache
    QList<int> accepted = {0}; // what the call may return at once
    // Checks of what the listener got from the first, the cached and the later answer.
    std::function<void()> checkFirst = [] {};
    std::function<void()> checkCached = [] {};
    std::function<void()> checkLater = [] {};
};

// Asked once: the request checked, the answer heard, nothing else in the folder removed. Then a
// cached call answers from the store before it returns, sending nothing; one without the cache
// asks again and the later answer replaces what was stored. A row that is never stored asks
// the portal each time and leaves only the earlier entry in its folder.
template <class Listener>
void runRead(PortalStub &portal, const Listener &page, const Read &row)
{
    const QString mod = modOf(row.request.target), f = fOf(row.request.target);
    portal.replyJson(mod, f, row.answer);
    FileCache::SetWithNSDictionary(row.folder, kOther, QJsonObject{{"result_code", 1}});

    const int returned = row.call(true);
    QVERIFY2(row.accepted.contains(returned), qPrintable(QString::number(returned)));
    QVERIFY(page.calls.isEmpty());

    QVERIFY(portal.waitForRequests(1));
    checkRequest(portal.requests().at(0), row.request);
    if (QTest::currentTestFailed())
        return;

    if (row.callback.isEmpty())
        QTRY_COMPARE(page.calls.size(), 1);
    else
        QTRY_COMPARE(page.calls, QStringList{row.callback});
    row.checkFirst();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(page.failures.isEmpty());
    QVERIFY(FileCache::HasCached(row.folder, kOther)); // a read empties nothing

    const QString folderPath = Folders::caches() + QLatin1Char('/') + row.folder;
    if (row.cacheName.isEmpty()) {
        QCOMPARE(QDir(folderPath).entryList(QDir::Files).size(), 1);
        // Asked again, it asks the portal again.
        QCOMPARE(row.call(true), returned);
        QVERIFY(portal.waitForRequests(2));
        QTRY_COMPARE(page.calls.size(), 2);
        QCOMPARE(QDir(folderPath).entryList(QDir::Files).size(), 1);
        return;
    }

    // Stored under its name: the next cached call answers before it returns, sending nothing.
    QVERIFY(FileCache::HasCached(row.folder, row.cacheName));
    QCOMPARE(row.call(true), returned);
    QCOMPARE(page.calls.size(), 2);
    row.checkCached();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(PageTestKit::waitForIdle());
    QCOMPARE(portal.requestCount(), 1);

    // Without the cache it asks again, answers later and replaces what was stored.
    portal.replyJson(mod, f, row.laterAnswer);
    QCOMPARE(row.call(false), returned);
    QCOMPARE(page.calls.size(), 2);
    QTRY_COMPARE(page.calls.size(), 3);
    QCOMPARE(portal.requestCount(), 2);
    row.checkLater();
    if (QTest::currentTestFailed())
        return;
    const auto stored = FileCache::GetForNSDictionary(row.folder, row.cacheName);
    QVERIFY(stored.has_value());
    QCOMPARE(QJsonDocument(*stored).toJson(QJsonDocument::Compact), compact(row.laterAnswer));
}

// A call that cannot be made: its code at once, nothing sent, nobody told.
template <class Listener>
void runMissingInput(PortalStub &portal, const Listener &page, const std::function<int()> &call, int code)
{
    QCOMPARE(call(), code);
    QVERIFY(PageTestKit::waitForIdle());
    QCOMPARE(portal.requestCount(), 0);
    QVERIFY(page.calls.isEmpty());
    QVERIFY(page.failures.isEmpty());
}

// What a loader test keeps for each test function: its data root, the portal stub, the
// listener and the loaders (a set made from the site's address and the listener).
template <class Listener, class Loaders>
class LoaderTestCase : public QObject
{
protected:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<PortalStub> m_portal;
    std::unique_ptr<Listener> m_page;
    std::unique_ptr<Loaders> m_set;

    void startLoaders()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_portal = std::make_unique<PortalStub>();
        m_page = std::make_unique<Listener>();
        m_set = std::make_unique<Loaders>(m_portal->baseUrl(), m_page.get());
    }
    void endLoaders()
    {
        m_set.reset();
        m_page.reset();
        m_portal.reset();
        m_env.reset();
    }
};

}
