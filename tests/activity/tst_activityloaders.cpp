// The two activity loaders against the portal stub: every request byte for byte, the shared
// cache folder and its names, cached answers, the writes that empty the folder, failures and
// missing inputs.
#include "ActivityData.h"
#include "ActivityUserData.h"
#include "FileCache.h"
#include "Folders.h"
#include "LoaderRows.h"

#include <QDir>
#include <QTest>
#include <functional>

namespace {
// Drives the activity loader and the sign-up loader against a portal stub through shared fixtures:
// init starts fresh loaders for every test, reachable as m_set, with the listening page as m_page
// and the stub as m_portal, and cleanup ends them. Both loaders report to one Listener, which
// records each callback's name and what it carried, so a test compares calls, codes, list sizes
// and handed-back pointers once the stub has answered. Data rows wrap each loader call in a Call,
// so one test body covers every method of both loaders. Both loaders store their entries in the
// one folder named here and empty it; tests seed it through FileCache before a call and inspect it
// afterwards.
const QString kFolder = QStringLiteral("activity");
using LoaderRows::kOther;

// One answer every record and list can read: a record object, and a list of one record with
// an id and one without.
const QByteArray kAnswer = R"({"result_code":"1",
  "record":{"ActivityId":"12","ActivityTitle":"新年亲子读书会"},
  "list":{"items":[{"ActivityId":"4","ActivityUserId":"7001"},{"ActivityId":"0","ActivityUserId":"0"}]}})";
// A second answer for the same request, told apart from kAnswer by result code 2 and by two list
// items that both have an id, so a list read from it has size 2 rather than 1.
const QByteArray kLaterAnswer = R"({"result_code":"2","record":{"ActivityId":"12","ActivityTitle":"改期"},
  "list":{"items":[{"ActivityId":"4","ActivityUserId":"7001"},{"ActivityId":"8","ActivityUserId":"7002"}]}})";

// A page that listens to both loaders.
class Listener : public ActivityDataDelegate, public ActivityUserDataDelegate
{
public:
    // The name of each callback in the order it arrived; writes and reads compare it whole, so a
    // duplicate or unexpected callback fails the test.
    QStringList calls;
    qint64 code = 0;
    // Starts at -1 so that a non-negative value shows a list callback arrived; reads uses this to
    // decide whether to check a list or a single record.
    qsizetype listSize = -1;
    std::shared_ptr<void> handedBack; // the channel or activity the answer names
    ActivityPtr record;               // the activity an answer was read into
    UserInfoPtr user;
    // Read at the moment of the callback, not afterwards, so writes can prove the folder was
    // emptied before the page heard the answer rather than after.
    bool folderHeld = false;          // whether the earlier stored entry was there when the answer came
    QList<const BaseData *> failures;

    // Shared by every callback: records the name and samples the folder, so each callback's sample
    // reflects the state at that moment.
    void heard(const char *name)
    {
        calls.append(QLatin1String(name));
        folderHeld = FileCache::HasCached(kFolder, kOther);
    }
    // Stores a list answer; back is the object the loader hands back with the list, or null when
    // there is none.
    void list(const char *name, qsizetype size, std::shared_ptr<void> back)
    {
        heard(name);
        listSize = size;
        handedBack = std::move(back);
    }
    // Stores an answer that carries a result code and possibly one activity.
    void one(const char *name, qint64 c, ActivityPtr a)
    {
        heard(name);
        code = c;
        record = std::move(a);
    }

    void ReturnActivityCollectionsOfChannel(const ActivityCollectionsPtr &l, const ChannelPtr &channel) override
    {
        list("ReturnActivityCollectionsOfChannel", l->ArrayList.size(), channel);
    }
    // The user's own list names no object, so a null pointer is handed back and the expectBack
    // check in reads is skipped for these rows.
    void ReturnActivityListOfUser(const ActivityCollectionsPtr &l) override
    {
        list("ReturnActivityListOfUser", l->ArrayList.size(), nullptr);
    }
    void ReturnActivityOfGetOne(qint64 c, const ActivityPtr &a) override { one("ReturnActivityOfGetOne", c, a); }
    void ReturnActivityCreateResult(int c, const ActivityPtr &a) override { one("ReturnActivityCreateResult", c, a); }
    // A delete carries no activity, so record stays null; the delete row in writes therefore
    // expects answeredId 0 even though its answer contains an activity.
    void ReturnActivityDeleteResult(int c) override { one("ReturnActivityDeleteResult", c, nullptr); }
    void ReturnActivityUserCollections(const ActivityUserCollectionsPtr &l, const ActivityPtr &a) override
    {
        list("ReturnActivityUserCollections", l->ArrayList.size(), a);
    }
    // The user is stored as well so writes can check that the page receives the caller's own
    // UserInfo pointer.
    void ReturnActivityUserCreateResult(int c, const ActivityPtr &a, const UserInfoPtr &u) override
    {
        one("ReturnActivityUserCreateResult", c, a);
        user = u;
    }
    void ReturnActivityUserDeleteResult(int c, const ActivityPtr &a, const UserInfoPtr &u) override
    {
        one("ReturnActivityUserDeleteResult", c, a);
        user = u;
    }
    // Only appends the loader pointer; no name goes into calls, which is why
    // failuresReachRequestFailed expects calls to stay empty.
    void RequestFailed(const BaseData *loader) override { failures.append(loader); }
};

// Holds both loaders for a test, built on the site and reader from SiteAndReader; the 3 and the 7
// reappear in the requests as site_id=3 and in the cache names as GetListOfUser_3_7_….
struct Loaders : LoaderRows::SiteAndReader
{
    // Set only by rows whose loader should hand back the very object it was given; left null, the
    // pointer comparison is skipped.
    std::shared_ptr<void> expectBack;
    std::shared_ptr<ActivityData> activities = std::make_shared<ActivityData>();
    std::shared_ptr<ActivityUserData> signUps = std::make_shared<ActivityUserData>();

    // Both loaders get the same page as their delegate, so a single Listener hears every answer
    // and, in failures, must tell the loaders apart by the pointer passed to RequestFailed.
    Loaders(const QString &siteUrl, Listener *page)
        : SiteAndReader(3, siteUrl, 7)
    {
        activities->delegate.reset(page);
        signUps->delegate.reset(page);
    }
};

using Call = std::function<int(Loaders &, bool useCache)>;

// Builds an Activity carrying the given id through LoaderRows::withId; id 0 is how the rows
// exercise the checks for a missing id.
ActivityPtr activity(quint64 id)
{
    return LoaderRows::withId(&Activity::ActivityId, id);
}
// Builds a Channel carrying the given id, used for the channel list and its checks for a missing
// id.
ChannelPtr channel(quint64 id)
{
    return LoaderRows::withId(&Channel::ChannelId, id);
}

// The two form fields every user-bound request is expected to carry, in this order; writes append
// the activity id field after them.
const QStringList kUser = {"UserAccount=13800138000", "UserPass=e10adc3949ba59abbe56e057f20f883e"};
}

// Registers Call with Qt's metatype system, which QTest::addColumn<Call> and QFETCH need in order
// to store and fetch it per row.
Q_DECLARE_METATYPE(Call)

class TestActivityLoaders : public LoaderRows::LoaderTestCase<Listener, Loaders>
{
    Q_OBJECT

private slots:
    // Every test function and every data row starts with new loaders, a fresh page and a fresh
    // stub, so no callbacks or requests carry over.
    void init() { startLoaders(); }
    void cleanup() { endLoaders(); }

    // The reads: asked, stored, answered from the store before they return, asked again without.
    void reads_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<bool>("deviceFields");
        // The expected body fields when a request has no device fields, or the fields that follow
        // them when it does.
        QTest::addColumn<QStringList>("fields"); // after the device fields, in order
        QTest::addColumn<QString>("cacheName");
        QTest::addColumn<QString>("callback");

        // Every target begins with this prefix; the mod and f query values after it select the
        // portal function.
        const QByteArray base = "/default.php?client=iphone&mod=";
        // The captured channel becomes expectBack, so checkFirst checks that the list is handed
        // back with the caller's own channel pointer.
        QTest::newRow("activities of a channel")
            << Call([](Loaders &s, bool c) {
                   auto ch = channel(100034);
                   s.expectBack = ch;
                   return s.activities->GetListOfChannel(s.site, ch, 2, 10, c);
               })
            << QByteArray("POST") << base + "activity&f=list_of_channel&site_id=3&channel_id=100034&ps=10&p=2" << true
            << QStringList() << "GetList_3_100034_2_10_" << "ReturnActivityCollectionsOfChannel";
        // A page and size of 0 fall back to p=1 and ps=20, and the cache name uses those values
        // too: GetList_3_5_1_20_.
        QTest::newRow("activities of a channel, page 0 and size 0")
            << Call([](Loaders &s, bool c) { return s.activities->GetListOfChannel(s.site, channel(5), 0, 0, c); })
            << QByteArray("POST") << base + "activity&f=list_of_channel&site_id=3&channel_id=5&ps=20&p=1" << true
            << QStringList() << "GetList_3_5_1_20_" << "ReturnActivityCollectionsOfChannel";
        QTest::newRow("the user's activities")
            << Call([](Loaders &s, bool c) { return s.activities->GetListOfUser(s.site, s.user, 1, 10, c); })
            << QByteArray("POST") << base + "activity&f=list_of_user&site_id=3&ps=10&p=1" << true << kUser
            << "GetListOfUser_3_7_1_10" << "ReturnActivityListOfUser";
        // Negative values fall back in the same way: page -3 becomes p=1 and size -1 becomes
        // ps=20, giving the name GetListOfUser_3_7_1_20.
        QTest::newRow("the user's activities, negative page and size")
            << Call([](Loaders &s, bool c) { return s.activities->GetListOfUser(s.site, s.user, -3, -1, c); })
            << QByteArray("POST") << base + "activity&f=list_of_user&site_id=3&ps=20&p=1" << true << kUser
            << "GetListOfUser_3_7_1_20" << "ReturnActivityListOfUser";
        // An empty password does not count as missing input: the request is still sent, with an
        // empty UserPass= field.
        QTest::newRow("the user's activities, no password")
            << Call([](Loaders &s, bool c) {
                   s.user->UserPass.clear();
                   return s.activities->GetListOfUser(s.site, s.user, 1, 10, c);
               })
            << QByteArray("POST") << base + "activity&f=list_of_user&site_id=3&ps=10&p=1" << true
            << QStringList{"UserAccount=13800138000", "UserPass="} << "GetListOfUser_3_7_1_10"
            << "ReturnActivityListOfUser";
        // The only read sent as GET and without device fields; its cache name is GenOne followed
        // by the id, spelled as shown.
        QTest::newRow("one activity, a plain GET")
            << Call([](Loaders &s, bool c) { return s.activities->GetOne(s.site, 42, c); }) << QByteArray("GET")
            << base + "activity&f=get_one&site_id=3&activity_id=42" << false << QStringList() << "GenOne42"
            << "ReturnActivityOfGetOne";
        // The sign-up loader reads its list under mod=activity with f=list, while its writes use
        // mod=activity_user.
        QTest::newRow("sign-ups of an activity, under the module activity")
            << Call([](Loaders &s, bool c) {
                   auto a = activity(12);
                   s.expectBack = a;
                   return s.signUps->GetListOfActivity(s.site, a, 1, 20, c);
               })
            << QByteArray("POST") << base + "activity&f=list&site_id=3&activity_id=12&ps=20&p=1" << true
            << QStringList() << "GetList_3_12_1_20_" << "ReturnActivityUserCollections";
        QTest::newRow("sign-ups of an activity, page 0 and size 0")
            << Call([](Loaders &s, bool c) { return s.signUps->GetListOfActivity(s.site, activity(12), 0, 0, c); })
            << QByteArray("POST") << base + "activity&f=list&site_id=3&activity_id=12&ps=20&p=1" << true
            << QStringList() << "GetList_3_12_1_20_" << "ReturnActivityUserCollections";
    }

    // Each row hands its call and expectations to LoaderRows::runRead, which runs the whole cycle
    // the preceding comment describes, using kAnswer first and then kLaterAnswer.
    void reads()
    {
        QFETCH(Call, call);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(bool, deviceFields);
        QFETCH(QStringList, fields);
        QFETCH(QString, cacheName);
        QFETCH(QString, callback);

        LoaderRows::Read row;
        // The call captures this and reads m_set only when it runs, so it uses the loaders init
        // created for this row rather than those present when the row was built.
        row.call = [this, call](bool useCache) { return call(*m_set, useCache); };
        row.request = {method, target, deviceFields, fields};
        row.folder = kFolder;
        row.cacheName = cacheName;
        row.callback = callback;
        row.answer = kAnswer;
        row.laterAnswer = kLaterAnswer;
        row.checkFirst = [this] {
            if (m_page->listSize >= 0) {
                // kAnswer lists two items and one has ActivityId 0, so 1 here means that item was
                // dropped.
                QCOMPARE(m_page->listSize, 1); // the record without an id is dropped
                if (m_set->expectBack)
                    QCOMPARE(m_page->handedBack, m_set->expectBack);
            } else {
                // A single-record read has listSize still at -1; it must carry result code 1 and
                // the title from kAnswer's record.
                QCOMPARE(m_page->code, 1);
                QVERIFY(m_page->record);
                QCOMPARE(m_page->record->ActivityTitle, QString("新年亲子读书会"));
            }
        };
        row.checkLater = [this] {
            // After kLaterAnswer the list holds both items and the code reads 2, which shows the
            // newer answer reached the page rather than the stored one.
            if (m_page->listSize >= 0)
                QCOMPARE(m_page->listSize, 2);
            else
                QCOMPARE(m_page->code, 2);
        };
        LoaderRows::runRead(*m_portal, *m_page, row);
    }

    // The creates and deletes: no device fields, the site only in the query, nothing stored, and
    // the folder emptied before the page hears the answer, whatever its code.
    void writes_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("callback");
        QTest::addColumn<int>("code");
        // Zero means no record id is checked; it does not assert that the record is null.
        QTest::addColumn<quint64>("answeredId"); // the activity handed to the page; 0: none
        QTest::addColumn<bool>("userBack");

        const QByteArray base = "/default.php?client=iphone&mod=";
        // A create, delete or sign-up answer that carries an activity record; the create rows
        // expect the page to receive it with id 12.
        const QByteArray withRecord = R"({"result_code":"1","activity":{"ActivityId":"12","ChannelId":"100035"}})";
        QTest::newRow("create an activity")
            << Call([](Loaders &s, bool) { return s.activities->Create(s.site, s.user, activity(12)); })
            << base + "activity&f=create&site_id=3" << (kUser + QStringList{"ActivityId=12"}) << withRecord
            << "ReturnActivityCreateResult" << 1 << quint64(12) << false;
        // An activity with id 0 is still sent for a create; the -6 here comes from the stub's
        // answer, not from the loader's own input checks.
        QTest::newRow("create an activity without an id")
            << Call([](Loaders &s, bool) { return s.activities->Create(s.site, s.user, activity(0)); })
            << base + "activity&f=create&site_id=3" << (kUser + QStringList{"ActivityId=0"})
            << QByteArray(R"({"result_code":"-6"})") << "ReturnActivityCreateResult" << -6 << quint64(0) << false;
        QTest::newRow("delete an activity, only the code is read")
            << Call([](Loaders &s, bool) { return s.activities->Delete(s.site, s.user, activity(12)); })
            << base + "activity&f=delete&site_id=3" << (kUser + QStringList{"ActivityId=12"}) << withRecord
            << "ReturnActivityDeleteResult" << 1 << quint64(0) << false;
        // The sign-up writes send the id as activity_id, whereas the activity writes send
        // ActivityId.
        QTest::newRow("sign up, the id in lower case")
            << Call([](Loaders &s, bool) { return s.signUps->Create(s.site, s.user, activity(12)); })
            << base + "activity_user&f=create&site_id=3" << (kUser + QStringList{"activity_id=12"}) << withRecord
            << "ReturnActivityUserCreateResult" << 1 << quint64(12) << true;
        QTest::newRow("sign up refused: already signed up")
            << Call([](Loaders &s, bool) { return s.signUps->Create(s.site, s.user, activity(12)); })
            << base + "activity_user&f=create&site_id=3" << (kUser + QStringList{"activity_id=12"})
            << QByteArray(R"({"result_code":"-9"})") << "ReturnActivityUserCreateResult" << -9 << quint64(0) << true;
        // The answer names activity 99, but the page is expected to get back the caller's own
        // activity 12 (expectBack), not the answer's record.
        QTest::newRow("withdraw, the caller's own activity back")
            << Call([](Loaders &s, bool) {
                   auto a = activity(12);
                   s.expectBack = a;
                   return s.signUps->Delete(s.site, s.user, a);
               })
            << base + "activity_user&f=delete&site_id=3" << (kUser + QStringList{"activity_id=12"})
            << QByteArray(R"({"result_code":"0","activity":{"ActivityId":"99","ChannelId":"1"}})")
            << "ReturnActivityUserDeleteResult" << 0 << quint64(12) << true;
    }

    // Seeds two unrelated entries in the folder, runs the write with useCache true, and checks
    // that both entries are gone by the time the page hears the answer.
    void writes()
    {
        QFETCH(Call, call);
        QFETCH(QByteArray, target);
        QFETCH(QStringList, fields);
        QFETCH(QByteArray, answer);
        QFETCH(QString, callback);
        QFETCH(int, code);
        QFETCH(quint64, answeredId);
        QFETCH(bool, userBack);

        // The stub answers this row's mod and f, both taken from the target, with the row's
        // answer.
        m_portal->replyJson(LoaderRows::modOf(target), LoaderRows::fOf(target), answer);
        FileCache::SetWithNSDictionary(kFolder, kOther, QJsonObject{{"result_code", 1}});
        FileCache::SetWithNSDictionary(kFolder, "GenOne12", QJsonObject{{"result_code", 1}});

        // A write returns 0 even with useCache true and a stored entry present, because it is
        // always sent.
        QCOMPARE(call(*m_set, true), 0);
        QVERIFY(m_portal->waitForRequests(1));
        LoaderRows::checkRequest(m_portal->requests().at(0), {"POST", target, false, fields});
        // Stops after a malformed request, so the callback checks below do not pile further
        // failures on top of the first.
        if (QTest::currentTestFailed())
            return;

        QTRY_COMPARE(m_page->calls, QStringList{callback});
        // Listener stores the code as qint64, so the int from the row is widened before comparing.
        QCOMPARE(m_page->code, qint64(code));
        QVERIFY(!m_page->folderHeld);
        // GenOne12 is not what a write would touch by name; its removal shows the whole folder is
        // emptied, not one entry.
        QVERIFY(!FileCache::HasCached(kFolder, "GenOne12"));
        if (answeredId) {
            QVERIFY(m_page->record);
            QCOMPARE(m_page->record->ActivityId, answeredId);
        }
        if (m_set->expectBack)
            QCOMPARE(std::static_pointer_cast<void>(m_page->record), m_set->expectBack);
        if (userBack)
            QCOMPARE(m_page->user, m_set->user);
        QVERIFY(m_page->failures.isEmpty());

        // Never answered from the store: asked again, it asks the portal again.
        FileCache::SetWithNSDictionary(kFolder, kOther, QJsonObject{{"result_code", 1}});
        // After the folder is seeded again, a second identical write still goes to the portal: the
        // second request and the second callback show that no stored answer was used.
        QCOMPARE(call(*m_set, true), 0);
        QVERIFY(m_portal->waitForRequests(2));
        QTRY_COMPARE(m_page->calls.size(), 2);
        QVERIFY(!m_page->folderHeld);
        QVERIFY(!FileCache::HasCached(kFolder, kOther));
    }

    // The cache names that meet and those that do not.
    void cacheEntries()
    {
        // Only list_of_user is answered; the three calls below differ only in who the user is.
        m_portal->replyJson("activity", "list_of_user", kAnswer);
        // The same user's list asked twice: one entry, the second answered from it.
        QCOMPARE(m_set->activities->GetListOfUser(m_set->site, m_set->user, 1, 10, true), 0);
        QTRY_COMPARE(m_page->calls.size(), 1);
        auto sameUser = std::make_shared<UserInfo>(*m_set->user);
        // The copy keeps UserId 7, so it maps to the same name, GetListOfUser_3_7_1_10, and is
        // answered from the store before the call returns, with no QTRY needed.
        QCOMPARE(m_set->activities->GetListOfUser(m_set->site, sameUser, 1, 10, true), 0);
        QCOMPARE(m_page->calls.size(), 2);
        // Another user on the same device has an entry of its own.
        auto other = std::make_shared<UserInfo>(*m_set->user);
        // UserId 8 gives a different name, so nothing stored answers it: the count is still 2 when
        // the call returns and reaches 3 only when the portal replies.
        other->UserId = 8;
        QCOMPARE(m_set->activities->GetListOfUser(m_set->site, other, 1, 10, true), 0);
        QCOMPARE(m_page->calls.size(), 2);
        QTRY_COMPARE(m_page->calls.size(), 3);
        QCOMPARE(m_portal->requestCount(), 2);
        // Exactly two entries remain, one per user id, listed in name order.
        QCOMPARE(QDir(Folders::caches() + '/' + kFolder).entryList(QDir::Files, QDir::Name),
                 QStringList({"GetListOfUser_3_7_1_10", "GetListOfUser_3_8_1_10"}));
    }

    void missingInputSendsNothing_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<int>("code");

        // Each spoil function breaks one input on the fresh loaders just before the call runs.
        auto noSite = [](Loaders &s) { s.site.reset(); };
        auto noUrl = [](Loaders &s) { s.site->SiteUrl.clear(); };
        auto noUser = [](Loaders &s) { s.user.reset(); };
        auto noAccount = [](Loaders &s) { s.user->UserMobile.clear(); };
        auto userIdZero = [](Loaders &s) { s.user->UserId = 0; };
        const Call ofChannel = [](Loaders &s, bool c) { return s.activities->GetListOfChannel(s.site, channel(100034), 1, 20, c); };
        const Call ofUser = [](Loaders &s, bool c) { return s.activities->GetListOfUser(s.site, s.user, 1, 10, c); };
        const Call one = [](Loaders &s, bool c) { return s.activities->GetOne(s.site, 12, c); };
        const Call create = [](Loaders &s, bool) { return s.activities->Create(s.site, s.user, activity(12)); };
        const Call remove = [](Loaders &s, bool) { return s.activities->Delete(s.site, s.user, activity(12)); };
        const Call signUps = [](Loaders &s, bool c) { return s.signUps->GetListOfActivity(s.site, activity(12), 1, 20, c); };
        const Call signUp = [](Loaders &s, bool) { return s.signUps->Create(s.site, s.user, activity(12)); };
        const Call withdraw = [](Loaders &s, bool) { return s.signUps->Delete(s.site, s.user, activity(12)); };

        // Wraps a call so the spoil runs first; a null spoil leaves the inputs intact and only the
        // call's own arguments are faulty.
        auto add = [](const QString &name, std::function<void(Loaders &)> spoil, Call call, int code) {
            QTest::newRow(qPrintable(name)) << Call([spoil, call](Loaders &s, bool c) {
                if (spoil)
                    spoil(s);
                return call(s, c);
            }) << code;
        };
        // No site and an empty address: the lists tell them apart, the others do not.
        const QList<std::tuple<const char *, Call, int, int>> all = {
            {"channel list", ofChannel, -1, -2}, {"user list", ofUser, -1, -2}, {"one", one, -6, -6},
            {"create", create, -6, -6},          {"delete", remove, -21, -21},  {"sign-up list", signUps, -1, -2},
            {"sign up", signUp, -6, -6},         {"withdraw", withdraw, -21, -21}};
        for (const auto &[name, call, noSiteCode, noUrlCode] : all) {
            add(QString("%1, no site").arg(name), noSite, call, noSiteCode);
            add(QString("%1, no site address").arg(name), noUrl, call, noUrlCode);
        }
        // A null user, an empty UserMobile and a UserId of 0 all produce the same code as that
        // call's missing site.
        const QList<std::tuple<const char *, Call, int>> forUser = {
            {"user list", ofUser, -1}, {"create", create, -6}, {"delete", remove, -21},
            {"sign up", signUp, -6},   {"withdraw", withdraw, -21}};
        for (const auto &[name, call, code] : forUser) {
            add(QString("%1, no user").arg(name), noUser, call, code);
            add(QString("%1, no account name").arg(name), noAccount, call, code);
            add(QString("%1, user id 0").arg(name), userIdZero, call, code);
        }
        // Without a site, the missing site is what is reported.
        add("user list, no site and no user", [](Loaders &s) { s.site.reset(); s.user.reset(); }, ofUser, -1);
        // With an empty address and no user, the user list reports -1, the same as for no user,
        // rather than the -2 an empty address gives on its own.
        add("user list, no address and no user", [](Loaders &s) { s.site->SiteUrl.clear(); s.user.reset(); }, ofUser, -1);

        add("channel list, no channel", nullptr,
            [](Loaders &s, bool c) { return s.activities->GetListOfChannel(s.site, nullptr, 1, 20, c); }, -1);
        // A channel with id 0 reports -2, but a null channel reports -1; with no site as well, the
        // missing site's -1 wins.
        add("channel list, channel id 0", nullptr,
            [](Loaders &s, bool c) { return s.activities->GetListOfChannel(s.site, channel(0), 1, 20, c); }, -2);
        add("channel list, no site and channel id 0", noSite,
            [](Loaders &s, bool c) { return s.activities->GetListOfChannel(s.site, channel(0), 1, 20, c); }, -1);
        // GetOne rejects both 0 and a negative id with -6, while a create with id 0 is sent (see
        // writes).
        add("one, id 0", nullptr, [](Loaders &s, bool c) { return s.activities->GetOne(s.site, 0, c); }, -6);
        add("one, negative id", nullptr, [](Loaders &s, bool c) { return s.activities->GetOne(s.site, -12, c); }, -6);
        add("create, no activity", nullptr, [](Loaders &s, bool) { return s.activities->Create(s.site, s.user, nullptr); }, -6);
        add("delete, no activity", nullptr, [](Loaders &s, bool) { return s.activities->Delete(s.site, s.user, nullptr); }, -21);
        // Delete rejects an id of 0 before sending, unlike Create.
        add("delete, activity id 0", nullptr,
            [](Loaders &s, bool) { return s.activities->Delete(s.site, s.user, activity(0)); }, -21);
        add("sign-up list, no activity", nullptr,
            [](Loaders &s, bool c) { return s.signUps->GetListOfActivity(s.site, nullptr, 1, 20, c); }, -1);
        add("sign-up list, activity id 0", nullptr,
            [](Loaders &s, bool c) { return s.signUps->GetListOfActivity(s.site, activity(0), 1, 20, c); }, -2);
        add("sign up, no activity", nullptr, [](Loaders &s, bool) { return s.signUps->Create(s.site, s.user, nullptr); }, -6);
        add("withdraw, no activity", nullptr, [](Loaders &s, bool) { return s.signUps->Delete(s.site, s.user, nullptr); }, -21);
        add("withdraw, activity id 0", nullptr,
            [](Loaders &s, bool) { return s.signUps->Delete(s.site, s.user, activity(0)); }, -21);
    }

    // Seeds an entry first so that a rejected call, even a write, is shown to leave the folder
    // untouched.
    void missingInputSendsNothing()
    {
        QFETCH(Call, call);
        QFETCH(int, code);
        FileCache::SetWithNSDictionary(kFolder, kOther, QJsonObject{{"result_code", 1}});
        // runMissingInput receives the stub and the page along with the expected code; the call
        // runs with useCache true.
        LoaderRows::runMissingInput(*m_portal, *m_page, [this, call] { return call(*m_set, true); }, code);
        QVERIFY(FileCache::HasCached(kFolder, kOther));
    }

    // A request that brings no answer reaches RequestFailed of the loader's page only: an older
    // stored answer stays, and a write empties nothing.
    void failuresReachRequestFailed_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("mod");
        QTest::addColumn<QString>("f");
        // An empty value marks a write; failures then seeds and checks the kOther entry instead.
        QTest::addColumn<QString>("cacheName"); // empty: a write
        // 500 makes a server error; 200 goes with the rows named not JSON.
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("signUpLoader");

        QTest::newRow("channel list, server error")
            << Call([](Loaders &s, bool c) { return s.activities->GetListOfChannel(s.site, channel(100034), 1, 20, c); })
            << "activity" << "list_of_channel" << "GetList_3_100034_1_20_" << 500 << false;
        // The sign-up list's failure is served under mod=activity, matching where its read is
        // sent.
        QTest::newRow("user list, not JSON")
            << Call([](Loaders &s, bool c) { return s.activities->GetListOfUser(s.site, s.user, 1, 10, c); })
            << "activity" << "list_of_user" << "GetListOfUser_3_7_1_10" << 200 << false;
        QTest::newRow("one, server error") << Call([](Loaders &s, bool c) { return s.activities->GetOne(s.site, 12, c); })
                                           << "activity" << "get_one" << "GenOne12" << 500 << false;
        QTest::newRow("create, not JSON")
            << Call([](Loaders &s, bool) { return s.activities->Create(s.site, s.user, activity(12)); }) << "activity"
            << "create" << QString() << 200 << false;
        QTest::newRow("delete, server error")
            << Call([](Loaders &s, bool) { return s.activities->Delete(s.site, s.user, activity(12)); }) << "activity"
            << "delete" << QString() << 500 << false;
        QTest::newRow("sign-up list, server error")
            << Call([](Loaders &s, bool c) { return s.signUps->GetListOfActivity(s.site, activity(12), 1, 20, c); })
            << "activity" << "list" << "GetList_3_12_1_20_" << 500 << true;
        QTest::newRow("sign up, server error")
            << Call([](Loaders &s, bool) { return s.signUps->Create(s.site, s.user, activity(12)); }) << "activity_user"
            << "create" << QString() << 500 << true;
        QTest::newRow("withdraw, not JSON")
            << Call([](Loaders &s, bool) { return s.signUps->Delete(s.site, s.user, activity(12)); }) << "activity_user"
            << "delete" << QString() << 200 << true;
    }

    void failuresReachRequestFailed()
    {
        QFETCH(Call, call);
        QFETCH(QString, mod);
        QFETCH(QString, f);
        QFETCH(QString, cacheName);
        QFETCH(int, status);
        QFETCH(bool, signUpLoader);

        // A distinctive stored answer whose exact survival shows that a failed read did not
        // overwrite it and a failed write did not empty the folder.
        const QJsonObject older{{"result_code", "1"}, {"older", "kept"}};
        FileCache::SetWithNSDictionary(kFolder, cacheName.isEmpty() ? kOther : cacheName, older);
        LoaderRows::replyFailure(*m_portal, mod, f, status);

        // useCache false makes even the reads go to the portal, so the failure is what reaches the
        // page, not the stored entry.
        QCOMPARE(call(*m_set, false), 0);
        QTRY_COMPARE(m_page->failures.size(), 1);
        // Both loaders share the one page, so only the pointer given to RequestFailed shows which
        // loader failed.
        const BaseData *loader = signUpLoader ? static_cast<const BaseData *>(m_set->signUps.get())
                                              : static_cast<const BaseData *>(m_set->activities.get());
        QCOMPARE(m_page->failures.at(0), loader);
        // No Return callback runs on failure; only RequestFailed is heard.
        QVERIFY(m_page->calls.isEmpty());
        QCOMPARE(FileCache::GetForNSDictionary(kFolder, cacheName.isEmpty() ? kOther : cacheName).value_or(QJsonObject()),
                 older);
    }

    // A page that has gone away hears nothing, but a read's answer is still kept.
    void answerAfterThePageIsGone()
    {
        // The page is dropped while the request is in flight; no callback can be checked, but the
        // answer must still be written under GenOne12.
        m_portal->replyJson("activity", "get_one", kAnswer);
        QCOMPARE(m_set->activities->GetOne(m_set->site, 12, false), 0);
        m_page.reset();
        QVERIFY(m_portal->waitForRequests(1));
        // QTRY keeps the event loop running until the answer arrives and is stored.
        QTRY_VERIFY(FileCache::HasCached(kFolder, "GenOne12"));
    }

    void removeCacheDirOfEitherLoader()
    {
        // Both loaders are checked in turn, reseeding each time, since each must clear the shared
        // activity folder on its own.
        const QList<BaseData *> loaders = {m_set->activities.get(), m_set->signUps.get()};
        for (BaseData *loader : loaders) {
            FileCache::SetWithNSDictionary(kFolder, "GenOne12", QJsonObject{{"result_code", 1}});
            // An entry in another folder must survive, showing that RemoveCacheDir removes only
            // the activity folder.
            FileCache::SetWithNSDictionary("newspaper", "x", QJsonObject{{"result_code", 1}});
            loader->RemoveCacheDir();
            QVERIFY(!FileCache::HasCached(kFolder, "GenOne12"));
            QVERIFY(FileCache::HasCached("newspaper", "x"));
        }
    }
};

// QTEST_GUILESS_MAIN runs the tests with a QCoreApplication, whose event loop is what lets QTRY
// and the stub's replies proceed.
QTEST_GUILESS_MAIN(TestActivityLoaders)
#include "tst_activityloaders.moc"
