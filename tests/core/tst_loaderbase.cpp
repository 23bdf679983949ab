/*
 * Runs a sample loader built on BaseData against a scripted local portal stub, checking cached and
 * fetched reads, writes that empty their cache folder, how failures are reported and logged, the
 * device fields each request carries, and how PortalCall turns values into an address, a form and
 * a cache name. Each test starts with a fresh TestEnvironment, stub and loader whose site has id 3
 * and points at the stub, with a fresh Page set weakly as its delegate. Get answers the page
 * through ReturnSampleOfRead with the caller's tag, Create through ReturnSampleOfWrite, and
 * failures reach RequestFailed with the loader's address.
 */
#include "AppConfig.h"
#include "BaseData.h"
#include "Bundle.h"
#include "Des.h"
#include "Device.h"
#include "FileCache.h"
#include "HttpClient.h"
#include "Log.h"
#include "Md5Unit.h"
#include "PortalStub.h"
#include "TestEnvironment.h"
#include "WeakRef.h"

#include <QJsonDocument>
#include <QTest>

// Lets QTest data columns hold factories of calls, which portalCalls builds and inspects one row
// at a time.
Q_DECLARE_METATYPE(std::function<PortalCall()>)

namespace {
// A loader as every module writes one: a read, a write, and a delegate kept weakly.
class SampleDataDelegate : public PortalDataDelegate
{
public:
    // The tag is whatever the caller gave Get and comes back untouched, so a page with several
    // reads in flight can tell their answers apart.
    virtual void ReturnSampleOfRead(int resultCode, const QJsonObject &answer, qint64 tag) = 0;
    virtual void ReturnSampleOfWrite(int resultCode) = 0;
};

// Both methods check their input first and return -6 without sending anything; 0 means the request
// went out or, for a cached read, that the answer was already delivered.
class SampleData : public BaseData
{
public:
    WeakRef<SampleDataDelegate> delegate;
    SitePtr site;

    // "sample" names the cache folder that answers are stored in, the one a write empties and
    // RemoveCacheDir clears.
    SampleData() : BaseData("sample", delegate) {}

    // A site without a URL or an id below 1 gives -6. cachedAs fills {id} from the query, so
    // Get(7, …) is stored under "GenOne7"; with useCache and a readable stored answer the callback
    // runs before Get returns.
    int Get(qint64 id, qint64 tag, bool useCache)
    {
        if (!HasSiteUrl(site) || id < 1)
            return -6;
        const auto call = PortalCall(site, "sample", "get_one")
                              .query("site_id", site->SiteId)
                              .query("id", id)
                              .withDeviceFields()
                              .cachedAs("GenOne{id}");
        Read(call, useCache, [this, tag](const QJsonObject &answer) {
            // The delegate is looked up when the answer arrives, not when the read is sent, so a
            // page that has gone by then hears nothing.
            if (auto *d = delegate.get())
                d->ReturnSampleOfRead(PortalRequest::resultCode(answer), answer, tag);
        });
        return 0;
    }

    // Only the site URL is checked; the title goes as a form field after the device fields, and
    // Write empties the "sample" folder once the portal answers.
    int Create(const QString &title)
    {
        if (!HasSiteUrl(site))
            return -6;
        const auto call =
            PortalCall(site, "sample", "create").query("site_id", site->SiteId).withDeviceFields().form("Title", title);
        Write(call, [this](const QJsonObject &answer) {
            if (auto *d = delegate.get())
                d->ReturnSampleOfWrite(PortalRequest::resultCode(answer));
        });
        return 0;
    }
};

// Records every callback in arrival order, so tests can check both what came and that it came only
// once.
class Page : public SampleDataDelegate
{
public:
    struct Answer
    {
        int code;
        QJsonObject answer;
        qint64 tag;
    };
    QList<Answer> reads;
    QList<int> writes;
    // Kept only for comparing addresses: the failure test compares it with a loader it has already
    // released, so these pointers must never be followed.
    QList<const BaseData *> failures;
    void RequestFailed(const BaseData *loader) override { failures.append(loader); }
    void ReturnSampleOfRead(int code, const QJsonObject &answer, qint64 tag) override { reads.append({code, answer, tag}); }
    void ReturnSampleOfWrite(int code) override { writes.append(code); }
};
}

// Lets the folder-emptying test carry each way of emptying as a data column run against the
// loader.
Q_DECLARE_METATYPE(std::function<void(SampleData &)>)

class TestLoaderBase : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<PortalStub> m_portal;
    // Held shared so a test can release it while a request is in flight and still see the answer
    // or the failure arrive.
    std::shared_ptr<SampleData> m_loader;
    std::unique_ptr<Page> m_page;

    // Stores a JSON answer in the "sample" folder under the name a read would use, as if an
    // earlier read had kept it.
    void store(const QString &name, const QJsonObject &answer) { FileCache::SetWithNSDictionary("sample", name, answer); }
    // A missing or unreadable entry gives an empty object, so a comparison fails instead of the
    // test stopping on an empty optional.
    QJsonObject stored(const QString &name) { return FileCache::GetForNSDictionary("sample", name).value_or(QJsonObject()); }

private slots:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_portal = std::make_unique<PortalStub>();
        m_loader = std::make_shared<SampleData>();
        m_loader->site = std::make_shared<Site>();
        m_loader->site->SiteId = 3;
        // Pointing the site at the stub sends every request the loader makes there, where it is
        // answered by script and recorded.
        m_loader->site->SiteUrl = m_portal->baseUrl();
        m_page = std::make_unique<Page>();
        m_loader->delegate.reset(m_page.get());
        // Reset here as well as in cleanup, since some tests shorten the timeout to make stalls
        // fail fast.
        HttpClient::setTimeoutSeconds(30);
    }
    void cleanup()
    {
        // The loader is released first, while the page it reports to still exists, then the page,
        // then the stub.
        m_loader.reset();
        m_page.reset();
        m_portal.reset();
        HttpClient::setTimeoutSeconds(30);
        m_env.reset();
    }

    void cachedAnswerArrivesBeforeTheCallReturns()
    {
        const QJsonObject answer{{"result_code", 1}, {"sample", QJsonObject{{"Id", "7"}, {"Title", "旧闻"}}}};
        store("GenOne7", answer);
        QCOMPARE(m_loader->Get(7, 42, true), 0);
        QCOMPARE(m_page->reads.size(), 1); // inside the call
        QCOMPARE(m_page->reads.at(0).answer, answer);
        QCOMPARE(m_page->reads.at(0).tag, 42);
        // The wait gives any stray request time to reach the stub; none should, since the stored
        // answer served the read.
        QTest::qWait(100);
        QCOMPARE(m_portal->requestCount(), 0);
    }

    void withoutUseCacheTheAnswerIsFetchedAndReplacesTheStoredOne()
    {
        // A stored answer is there but useCache is false, so it is bypassed and then overwritten
        // by the fetched one.
        store("GenOne7", QJsonObject{{"result_code", 1}, {"old", true}});
        m_portal->replyJson("sample", "get_one", R"({"result_code":"1","sample":{"Id":"7","Title":"新闻"}})");
        QCOMPARE(m_loader->Get(7, 5, false), 0);
        QCOMPARE(m_page->reads.size(), 0); // never inside the call when it goes out
        QTRY_COMPARE(m_page->reads.size(), 1);
        QCOMPARE(m_page->reads.at(0).code, 1); // the text "1" counts as 1
        QCOMPARE(m_page->reads.at(0).tag, 5);
        QCOMPARE(stored("GenOne7").value("sample").toObject().value("Title").toString(), QString("新闻"));

        const RecordedRequest request = m_portal->requests().at(0);
        QCOMPARE(request.method, QByteArray("POST"));
        // Even a read goes out as a form POST, with module, function, site id 3 and id 7 in the
        // query of the target.
        QCOMPARE(request.target, QByteArray("/default.php?client=iphone&mod=sample&f=get_one&site_id=3&id=7"));
        QVERIFY(request.contentType.startsWith("application/x-www-form-urlencoded"));
    }

    void useCacheWithNothingStoredFetchesAndStores()
    {
        // A result code of 0 is still stored, as the check below shows.
        m_portal->replyJson("sample", "get_one", R"({"result_code":0})");
        m_loader->Get(8, 0, true);
        QTRY_COMPARE(m_page->reads.size(), 1);
        QCOMPARE(m_page->reads.at(0).code, 0);
        // Stored whatever its result code; the next cached read answers from it.
        QCOMPARE(stored("GenOne8").value("result_code").toInt(), 0);
        // The second cached read is answered at once from the store: two reads, still one request.
        m_loader->Get(8, 0, true);
        QCOMPARE(m_page->reads.size(), 2);
        QCOMPARE(m_portal->requestCount(), 1);
    }

    void aDamagedStoredAnswerIsFetchedAgain()
    {
        // Text that is not a JSON object counts as nothing stored: no answer inside the call, a
        // fetch, and the good answer replaces it.
        FileCache::Set("sample", "GenOne7", "broken");
        m_portal->replyJson("sample", "get_one", R"({"result_code":1})");
        m_loader->Get(7, 0, true);
        QCOMPARE(m_page->reads.size(), 0);
        QTRY_COMPARE(m_page->reads.size(), 1);
        QCOMPARE(stored("GenOne7").value("result_code").toInt(), 1);
    }

    void emptyBodyIsAnEmptyAnswer()
    {
        // A 200 reply with an empty body is an answer with code 0, and it is stored like any
        // other.
        m_portal->reply("sample", "get_one", ScriptedReply{200, "text/plain", "", 0, false});
        m_loader->Get(7, 0, false);
        QTRY_COMPARE(m_page->reads.size(), 1);
        QCOMPARE(m_page->reads.at(0).code, 0);
        QVERIFY(FileCache::GetForNSDictionary("sample", "GenOne7").has_value());
    }

    void failuresAreLoggedAndReported_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("hang");
        QTest::addColumn<bool>("refused");
        // Each row should fail: a status other than 200, a content type other than text/html, a
        // body that is not a JSON object, a portal that never finishes, or nothing listening.
        QTest::newRow("HTTP 500") << 500 << QByteArray("text/html") << QByteArray(R"({"result_code":1})") << false << false;
        QTest::newRow("HTTP 404") << 404 << QByteArray("text/html") << QByteArray(R"({"result_code":1})") << false << false;
        QTest::newRow("served as JSON") << 200 << QByteArray("application/json") << QByteArray(R"({"result_code":1})") << false << false;
        QTest::newRow("not JSON") << 200 << QByteArray("text/html") << QByteArray("<html>busy</html>") << false << false;
        QTest::newRow("JSON array") << 200 << QByteArray("text/html") << QByteArray("[1,2]") << false << false;
        QTest::newRow("stalled portal") << 200 << QByteArray("text/html") << QByteArray() << true << false;
        QTest::newRow("refused connection") << 0 << QByteArray() << QByteArray() << false << true;
    }
    void failuresAreLoggedAndReported()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(bool, hang);
        QFETCH(bool, refused);
        const QJsonObject before{{"result_code", 1}, {"kept", true}};
        store("GenOne7", before);
        // A port nothing listens on makes the connection be refused before any reply.
        if (refused)
            m_loader->site->SiteUrl = QStringLiteral("http://127.0.0.1:%1").arg(PortalStub::unusedPort());
        else
            m_portal->reply("sample", "get_one", ScriptedReply{status, contentType, body, 0, hang});
        // Half a second lets the stalled row fail well inside the five-second wait below.
        HttpClient::setTimeoutSeconds(0.5);

        Log::Capture log;
        QCOMPARE(m_loader->Get(7, 0, false), 0);
        // The page still hears of the failure when it has let its loader go.
        const BaseData *loader = m_loader.get();
        // The loader is released right after sending; the page must still be told, with the
        // loader's original address.
        m_loader.reset();
        QTRY_VERIFY_WITH_TIMEOUT(log.contains("Error: "), 5000);
        QTRY_COMPARE(m_page->failures.size(), 1);
        QCOMPARE(m_page->failures.at(0), loader);
        // Waiting a little longer shows the failure is reported once, with no read answer and the
        // stored answer left as it was.
        QTest::qWait(50);
        QCOMPARE(m_page->failures.size(), 1);
        QCOMPARE(m_page->reads.size(), 0);
        QCOMPARE(stored("GenOne7"), before);
        // The log says which request failed, never what the form carried.
        for (const QString &line : log.lines()) {
            QVERIFY2(!line.contains(BaseData::DeviceIdText()), qPrintable(line));
            QVERIFY2(!line.contains(AppConfig::desKey()), qPrintable(line));
        }
    }

    void missingInputSendsNothing()
    {
        // Each input check is tried on its own, a cleared URL and then an id of 0, and neither
        // sends a request.
        m_loader->site->SiteUrl.clear();
        QCOMPARE(m_loader->Get(7, 0, false), -6);
        m_loader->site->SiteUrl = m_portal->baseUrl();
        QCOMPARE(m_loader->Get(0, 0, false), -6);
        QTest::qWait(50);
        QCOMPARE(m_portal->requestCount(), 0);
    }

    void aWriteEmptiesItsFolderWhateverTheCode_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("code");
        // The code arrives as text, as negative text and as a number; each is passed on as an int
        // and each empties the folder.
        QTest::newRow("success") << QByteArray(R"({"result_code":"1"})") << 1;
        QTest::newRow("failure") << QByteArray(R"({"result_code":"-2"})") << -2;
        QTest::newRow("zero") << QByteArray(R"({"result_code":0})") << 0;
    }
    void aWriteEmptiesItsFolderWhateverTheCode()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, code);
        store("GenOne7", QJsonObject{{"result_code", 1}});
        store("GenOne8", QJsonObject{{"result_code", 1}});
        // An entry in another folder must survive, showing that only the loader's own folder is
        // emptied.
        FileCache::SetWithNSDictionary("other", "x", QJsonObject{{"result_code", 1}});
        m_portal->replyJson("sample", "create", body);
        QCOMPARE(m_loader->Create("标题 & more"), 0);
        QTRY_COMPARE(m_page->writes.size(), 1);
        QCOMPARE(m_page->writes.at(0), code);
        QVERIFY(!FileCache::HasCached("sample", "GenOne7"));
        QVERIFY(!FileCache::HasCached("sample", "GenOne8"));
        QVERIFY(FileCache::HasCached("other", "x"));
        // A title with spaces, CJK characters and an ampersand reaches the portal exactly as
        // given.
        QCOMPARE(m_portal->requests().at(0).formValue("Title"), QString("标题 & more"));
    }

    void aFailedWriteKeepsTheFolder()
    {
        store("GenOne7", QJsonObject{{"result_code", 1}});
        // A failed write is not passed to ReturnSampleOfWrite, leaves the folder alone and is
        // reported as a failure.
        m_portal->reply("sample", "create", ScriptedReply{500, "text/html", "{}", 0, false});
        Log::Capture log;
        m_loader->Create("x");
        QTRY_VERIFY(log.contains("Error: "));
        QVERIFY(FileCache::HasCached("sample", "GenOne7"));
        QCOMPARE(m_page->writes.size(), 0);
        QTRY_COMPARE(m_page->failures.size(), 1);
    }

    void theLoaderOutlivesItsOwnerButNotItsPage()
    {
        m_portal->reply("sample", "get_one", ScriptedReply{200, "text/html", R"({"result_code":1})", 200, false});
        // The page lets the loader go at once: the answer still arrives and is stored.
        m_loader->Get(7, 0, false);
        // Released at once while the read is on its way; the answer still reaches the page and is
        // stored.
        m_loader.reset();
        QTRY_COMPARE(m_page->reads.size(), 1);
        QVERIFY(FileCache::HasCached("sample", "GenOne7"));

        // A page that has gone hears nothing; the answer is still stored.
        auto loader = std::make_shared<SampleData>();
        // The first two members are the site id and its URL, matching what init sets field by
        // field.
        loader->site = std::make_shared<Site>(Site{3, m_portal->baseUrl(), {}, {}});
        auto page = std::make_unique<Page>();
        loader->delegate.reset(page.get());
        loader->Get(9, 0, false);
        // The page goes before the answer arrives; the weak delegate means it is not called, yet
        // the answer is still stored under GenOne9.
        page.reset();
        QTRY_VERIFY(FileCache::HasCached("sample", "GenOne9"));
    }

    // A read on its way when its folder is emptied (a list pulled down, or the whole cache
    // cleared) still answers, but is not kept: kept, it would come back from the cache as the new
    // round's, and the next read would not ask the portal. Another folder's emptying, or a
    // clearing by time that removes nothing, leaves it alone; a read sent afterwards is kept.
    void aReadOnItsWayWhenItsFolderIsEmptiedIsNotKept_data()
    {
        QTest::addColumn<std::function<void(SampleData &)>>("empty");
        QTest::addColumn<bool>("kept");
        using Empty = std::function<void(SampleData &)>;
        QTest::newRow("its own folder") << Empty([](SampleData &loader) { loader.RemoveCacheDir(); }) << false;
        QTest::newRow("another folder") << Empty([](SampleData &) { PortalRequest::emptyFolder("other"); }) << true;
        // Clearing everything counts as emptying the read's folder, whether by RemoveAll or by a
        // date after every entry; a date before them removes nothing, returns false, and the read
        // is kept.
        QTest::newRow("the whole cache") << Empty([](SampleData &) { QVERIFY(FileCache::RemoveAll()); }) << false;
        QTest::newRow("the whole cache, by time")
            << Empty([](SampleData &) { QVERIFY(FileCache::RemoveAllByTime(QDateTime::currentDateTime().addDays(1))); })
            << false;
        QTest::newRow("by time, the cache younger than the date")
            << Empty([](SampleData &) { QVERIFY(!FileCache::RemoveAllByTime(QDateTime::currentDateTime().addDays(-1))); })
            << true;
    }
    void aReadOnItsWayWhenItsFolderIsEmptiedIsNotKept()
    {
        QFETCH(std::function<void(SampleData &)>, empty);
        QFETCH(bool, kept);
        // Something stored already: the cache has a first write to compare with.
        QVERIFY(FileCache::Set("other", "x", "1"));
        m_portal->replyJson("sample", "get_one", R"({"result_code":"1"})");
        m_loader->Get(7, 0, false);
        // Emptied after the read has gone out and before its answer comes back.
        empty(*m_loader);
        QTRY_COMPARE(m_page->reads.size(), 1);
        QCOMPARE(FileCache::HasCached("sample", "GenOne7"), kept);

        // A read that may use the cache asks the portal again for what was not kept.
        m_loader->Get(7, 0, true);
        QTRY_COMPARE(m_page->reads.size(), 2);
        // A kept answer serves the cached read with no new request; one not kept makes it ask the
        // portal a second time.
        QCOMPARE(m_portal->requestCount(), kept ? 1 : 2);

        // A read sent after the emptying is stored normally: the emptying touches only reads
        // already on their way.
        m_loader->Get(8, 0, false);
        QTRY_COMPARE(m_page->reads.size(), 3);
        QVERIFY(FileCache::HasCached("sample", "GenOne8"));
    }

    // Every request carries the application's name and version: the information list they come
    // from is read once, not for each request.
    void requestsReadTheInformationListOnce()
    {
        // Twenty forms are filled, yet the information list must have been read once in all.
        for (int i = 0; i < 20; ++i) {
            FormFields form;
            BaseData::addDevicePostInfo(&form);
            QCOMPARE(form.value("AppVersion"), QString("1.0"));
            QCOMPARE(form.value("AppVersionNum"), QString("1"));
        }
        QCOMPARE(Bundle::infoReads(), 1);
    }

    void deviceFieldsInOrder()
    {
        m_portal->replyJson("sample", "create", R"({"result_code":1})");
        m_loader->Create("t");
        QVERIFY(m_portal->waitForRequests(1));
        const RecordedRequest request = m_portal->requests().at(0);
        // The eleven device fields come first in a fixed order, then the call's own fields.
        QCOMPARE(request.formNames(),
                 QStringList({"UserPhoneIdentifier", "UserPhoneName", "DeviceName", "UserPhoneVersion", "UserPhoneModel",
                              "LocalPhoneModel", "AppName", "AppVersion", "AppVersionNum", "device_id", "device_id_md5",
                              "Title"}));
        QCOMPARE(request.formValue("UserPhoneIdentifier"), Device::identifierForVendor());
        QCOMPARE(request.formValue("UserPhoneVersion"), Device::systemVersion());
        QCOMPARE(request.formValue("AppName"), Bundle::infoValue("CFBundleDisplayName").toString());
        QCOMPARE(request.formValue("AppVersion"), QString("1.0"));
        QCOMPARE(request.formValue("AppVersionNum"), QString("1"));
        // The device id goes out enciphered with the configured key, and as its MD5.
        const QString id = BaseData::DeviceIdText();
        // The key is checked against the configuration first, so a changed key shows up here
        // rather than as a failed decryption on the next line.
        QCOMPARE(AppConfig::desKey(), QString("HJM#ptb7"));
        QCOMPARE(Des::decryptUseDES(request.formValue("device_id"), "HJM#ptb7"), id);
        QCOMPARE(request.formValue("device_id_md5"), Md5Unit::Md5HexDigest(id));
        QVERIFY(!request.formValue("device_id").isEmpty());
    }

    void deviceIdFollowsTheSystemVersion()
    {
        const QString before = Device::systemVersion();
        // System 9.0 takes the device id from the advertising identifier, 6.1 from the vendor
        // identifier; the old version is put back so later tests see it.
        Device::setSystemVersion("9.0");
        QCOMPARE(BaseData::DeviceIdText(), Device::advertisingIdentifier());
        Device::setSystemVersion("6.1");
        QCOMPARE(BaseData::DeviceIdText(), Device::identifierForVendor());
        Device::setSystemVersion(before);
        FormFields none;
        m_loader->addDevicePostInfo(nullptr); // nothing to fill, nothing happens
        QVERIFY(none.isEmpty());
    }

    // What one list of values makes of a call: the address, the form and the cache name.
    void portalCalls_data()
    {
        QTest::addColumn<std::function<PortalCall()>>("make");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("form");
        QTest::addColumn<QString>("cacheName"); // null: not cached

        // mod and f come from the call's module and function; client is always iphone.
        const QString base = "http://portal.example/default.php?client=iphone&mod=m&f=f";
        auto site = std::make_shared<Site>(Site{3, "http://portal.example", {}, {}});
        const QStringList device = {"UserPhoneIdentifier", "UserPhoneName", "DeviceName",     "UserPhoneVersion",
                                    "UserPhoneModel",      "LocalPhoneModel", "AppName",      "AppVersion",
                                    "AppVersionNum",       "device_id",     "device_id_md5"};
        // A form POST is what a call becomes unless get() or a file changes it.
        const int post = int(PortalRequest::Kind::FormPost);
        // Unsigned values print as they are and 32-bit ones keep their sign, but a 64-bit signed
        // -1 prints as 18446744073709551615, in the address and in the cache name alike.
        QTest::newRow("the portal's three ways with numbers")
            << std::function<PortalCall()>([site] {
                   return PortalCall(site, "m", "f")
                       .query("id", quint64(18446744073709551615ULL))
                       .query("p", qint64(-1))
                       .query("flag", qint32(-1))
                       .query("ids", "5,0,5")
                       .cachedAs("x_{id}_{p}_{flag}_{ids}_");
               })
            << base + "&id=18446744073709551615&p=18446744073709551615&flag=-1&ids=5,0,5" << post << QStringList()
            << "x_18446744073709551615_18446744073709551615_-1_5,0,5_";
        // Cache values reach only the cache name: user 42 is added, flag becomes
        // 18446744073709551615, and type shows as -2 through signedText, while the address keeps
        // flag -1 and type 18446744073709551614.
        QTest::newRow("cache values add to and override the query")
            << std::function<PortalCall()>([site] {
                   return PortalCall(site, "m", "f")
                       .query("flag", qint32(-1))
                       .query("type", qint64(-2))
                       .cacheValue("user", quint64(42))
                       .cacheValue("flag", qint64(-1))
                       .cacheValue("type", PortalCall::signedText(-2))
                       .cachedAs("GetList_{user}_{flag}_{type}");
               })
            << base + "&flag=-1&type=18446744073709551614" << post << QStringList()
            << "GetList_42_18446744073709551615_-2";
        // withDeviceFields is called after Title, yet the device fields still lead the form, and
        // TableId follows Title.
        QTest::newRow("device fields first, whenever asked for")
            << std::function<PortalCall()>([site] {
                   return PortalCall(site, "m", "f").form("Title", "t").withDeviceFields().form("TableId", quint64(9));
               })
            << base << post << device + QStringList{"Title", "TableId"} << QString();
        // A GET sends no form, device fields and Title included, but it can still be cached.
        QTest::newRow("a GET has no form")
            << std::function<PortalCall()>([site] {
                   return PortalCall(site, "m", "f").get().withDeviceFields().form("Title", "t").cachedAs("plain");
               })
            << base << int(PortalRequest::Kind::Get) << QStringList() << "plain";
        // A file makes the call multipart; the form lists only Title, and the file is counted
        // apart in portalCalls.
        QTest::newRow("multipart, files after the fields")
            << std::function<PortalCall()>([site] {
                   return PortalCall(site, "m", "f")
                       .form("Title", "t")
                       .file(HttpFilePart{"pic", "a.jpg", "image/jpeg", "x"});
               })
            << base << int(PortalRequest::Kind::MultipartPost) << QStringList{"Title"} << QString();
        QTest::newRow("another base")
            << std::function<PortalCall()>([] {
                   return PortalCall(QString("http://search.example"), "search", "list").query("key", "k");
               })
            << "http://search.example/default.php?client=iphone&mod=search&f=list&key=k" << post << QStringList()
            << QString();
        // With no function there is no f parameter, and the query keeps the order of the calls, ps
        // before p.
        QTest::newRow("a module without a function")
            << std::function<PortalCall()>([] {
                   return PortalCall(QString("http://search.example"), "search")
                       .query("ps", qint64(20))
                       .query("p", qint64(2))
                       .form("search_key", "k")
                       .cacheValue("site", quint64(1))
                       .cachedAs("GetList_{site}_{p}_{ps}_");
               })
            << "http://search.example/default.php?client=iphone&mod=search&ps=20&p=2" << post
            << QStringList{"search_key"} << "GetList_1_2_20_";
    }
    void portalCalls()
    {
        QFETCH(std::function<PortalCall()>, make);
        QFETCH(QString, address);
        QFETCH(int, kind);
        QFETCH(QStringList, form);
        QFETCH(QString, cacheName);
        const PortalCall call = make();
        const PortalRequest request = call.request();
        QCOMPARE(request.address, address);
        QCOMPARE(int(request.kind), kind);
        QCOMPARE(request.form.names(), form);
        QCOMPARE(call.cacheName(), cacheName);
        // QString comparison treats null and empty alike, so nullness, meaning not cached, is
        // checked on its own.
        QCOMPARE(call.cacheName().isNull(), cacheName.isNull());
        if (kind == int(PortalRequest::Kind::MultipartPost))
            QCOMPARE(request.files.size(), 1);
    }

    // Numbers and numeric text both count; leading spaces and a non-numeric tail are skipped, "
    // 7abc" giving 7, values beyond int stop at 2147483647, and null, an absent key or text
    // without a number give 0.
    void resultCodes_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("code");
        QTest::newRow("number") << QByteArray(R"({"result_code":2})") << 2;
        QTest::newRow("text") << QByteArray(R"({"result_code":"1"})") << 1;
        QTest::newRow("negative text") << QByteArray(R"({"result_code":"-12"})") << -12;
        QTest::newRow("text with tail") << QByteArray(R"({"result_code":" 7abc"})") << 7;
        QTest::newRow("saturates") << QByteArray(R"({"result_code":"99999999999"})") << 2147483647;
        QTest::newRow("null") << QByteArray(R"({"result_code":null})") << 0;
        QTest::newRow("absent") << QByteArray(R"({"other":1})") << 0;
        QTest::newRow("not a number") << QByteArray(R"({"result_code":"ok"})") << 0;
    }
    void resultCodes()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, code);
        QCOMPARE(PortalRequest::resultCode(QJsonDocument::fromJson(json).object()), code);
    }
};

// No widgets are used here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestLoaderBase)
#include "tst_loaderbase.moc"
