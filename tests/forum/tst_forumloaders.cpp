// The three forum loaders against the portal stub: every request byte for byte (the two creates
// as multipart bodies with their picture parts), the cache names and folders, cached answers,
// missing inputs, failures and odd answers.
#include "FileCache.h"
#include "Folders.h"
#include "ForumData.h"
#include "ForumPostData.h"
#include "ForumTopicData.h"
#include "LoaderRows.h"

#include <QDir>
#include <QJsonDocument>
#include <QTest>
#include <functional>

namespace {

// The UserPass value that the user lists and creates are expected to send as given; one row clears
// it to show that an empty password is still sent.
const QString kPass = QStringLiteral("e10adc3949ba59abbe56e057f20f883e");

// One answer every list and the topic create can read: a topic object, and a list of one record
// with all three ids and one without.
const QByteArray kAnswer = R"({"result_code":"1",
  "forum_topic":{"ForumTopicId":"4001","ForumTopicTitle":"新主题","ForumId":"11"},
  "list":{"items":[{"ForumId":"11","ForumTopicId":"9","ForumPostId":"90"},
                   {"ForumId":"0","ForumTopicId":"0","ForumPostId":"0"}]}})";
// A second answer to the same request that keeps two records where kAnswer keeps one. A row can
// therefore tell a fresh answer (listSize 2) from the cached first one.
const QByteArray kLaterAnswer = R"({"result_code":"2","list":{"items":[
  {"ForumId":"11","ForumTopicId":"9","ForumPostId":"90"},
  {"ForumId":"12","ForumTopicId":"10","ForumPostId":"91"}]}})";

// Picture data that a careless multipart writer would spoil: line ends, a boundary-like dash
// run and a zero byte.
QByteArray picture(char tag)
{
    // The explicit lengths 8 and 5 are needed because the tail holds a zero byte, where a plain
    // char pointer constructor would stop. With the tag, every picture is 8 + 1 + 5 = 14 bytes, so
    // pictureBytesOnTheWire can use picture('a').size() for either part.
    return QByteArray("\xFF\xD8\xFF\xE0\r\n--", 8) + QByteArray(1, tag) + QByteArray("\x00\r\n\xFF\xD9", 5);
}

// A page that listens to all three loaders. The user lists of the topic and the post loader
// share one answer method.
class Reader : public ForumDataDelegate, public ForumTopicDataDelegate, public ForumPostDataDelegate
{
public:
    // The names of the delegate methods heard, in arrival order; tests wait for its size to grow
    // to know that an answer came.
    QStringList calls;
    int code = 0;
    // Stays -1 until a list is answered, so a size check cannot pass on a list that never arrived.
    qsizetype listSize = -1;
    QList<quint64> ids; // the topic ids of a topic list, the ids of a board or post list
    SitePtr site;
    QList<SitePtr> sites; // of every list answered, in order
    std::shared_ptr<void> handedBack; // the board, topic or user an answer names
    quint64 rank = 0;
    ForumTopicPtr topic;
    ForumPostPtr post;
    // Only loader pointers go here and calls is left alone, so a test can check both that a
    // failure came and that no answer did.
    QList<const BaseData *> failures;

    // The bookkeeping shared by the four list answers. ids is cleared first, so each answer
    // replaces the previous ids, while sites keeps growing across answers. The id function picks
    // the field that names a record in that kind of list, for example ForumPostId for posts.
    template <class List, class Id>
    void list(const char *name, const List &l, const SitePtr &s, std::shared_ptr<void> back, Id id)
    {
        calls.append(QLatin1String(name));
        listSize = l->ArrayList.size();
        ids.clear();
        for (const auto &record : l->ArrayList)
            ids.append(id(*record));
        site = s;
        sites.append(s);
        handedBack = std::move(back);
    }

    // A board list names no owner object, so handedBack becomes null here; rank is stored after
    // the shared bookkeeping.
    void ReturnForumCollectionsByRank(const ForumCollectionsPtr &l, const SitePtr &s, quint64 r) override
    {
        list("ReturnForumCollectionsByRank", l, s, nullptr, [](const Forum &f) { return f.ForumId; });
        rank = r;
    }
    void ReturnForumTopicCollectionsOfForum(const ForumTopicCollectionsPtr &l, const SitePtr &s,
                                            const ForumPtr &forum) override
    {
        list("ReturnForumTopicCollectionsOfForum", l, s, forum, [](const ForumTopic &t) { return t.ForumTopicId; });
    }
    void ReturnForumTopicCollectionsOfUser(const ForumTopicCollectionsPtr &l, const SitePtr &s,
                                           const UserInfoPtr &user) override
    {
        // Also reached by the post loader's list of topics a user posted in, so a call recorded
        // under this name may come from either loader.
        list("ReturnForumTopicCollectionsOfUser", l, s, user, [](const ForumTopic &t) { return t.ForumTopicId; });
    }
    void ReturnForumPostCollectionsOfForumTopic(const ForumPostCollectionsPtr &l, const SitePtr &s,
                                                const ForumTopicPtr &t) override
    {
        list("ReturnForumPostCollectionsOfForumTopic", l, s, t, [](const ForumPost &p) { return p.ForumPostId; });
    }
    // Sets code and topic but leaves post as it was, so checks on this callback look only at the
    // topic.
    void ReturnForumTopicCreate(int c, const ForumTopicPtr &t) override
    {
        calls.append("ReturnForumTopicCreate");
        code = c;
        topic = t;
    }
    void ReturnForumPostCreate(int c, const ForumTopicPtr &t, const ForumPostPtr &p) override
    {
        calls.append("ReturnForumPostCreate");
        code = c;
        topic = t;
        post = p;
    }
    void RequestFailed(const BaseData *loader) override { failures.append(loader); }
};

// Id 0 is used by the missing-input rows as a board without an id.
ForumPtr board(quint64 id)
{
    auto f = std::make_shared<Forum>();
    f->ForumId = id;
    f->ForumName = QStringLiteral("城事杂谈");
    return f;
}
// The post create sends its ForumId from here, so topicOf(9, 12) shows up as ForumId 12 in the
// reply row.
ForumTopicPtr topicOf(quint64 id, quint64 forumId = 11)
{
    auto t = std::make_shared<ForumTopic>();
    t->ForumTopicId = id;
    t->ForumId = forumId;
    t->ForumTopicTitle = QStringLiteral("周末去哪儿");
    return t;
}
// ForumPostId is left at its default; createAnswers expects it to still be 0 after the answer.
ForumPostPtr postOf(const QString &title, const QString &content, quint64 isTopic)
{
    auto p = std::make_shared<ForumPost>();
    p->ForumTopicId = 9;
    p->ForumPostTitle = title;
    p->ForumPostContent = content;
    p->IsTopic = isTopic;
    return p;
}

// The loaders of one test, all answering one reader, with the site and user they use and what
// an answer should hand back.
struct Loaders : LoaderRows::SiteAndReader
{
    // Set by a row's call to the object it passes, so the check can demand that very pointer back.
    // It stays null where nothing is handed back or where the object is built inline.
    std::shared_ptr<void> expectBack;
    ForumTopicPtr sentTopic;
    ForumPostPtr sentPost;
    // One loader per module; their caches live in the folders forum, forum_topic and forum_post.
    std::shared_ptr<ForumData> boards = std::make_shared<ForumData>();
    std::shared_ptr<ForumTopicData> topics = std::make_shared<ForumTopicData>();
    std::shared_ptr<ForumPostData> posts = std::make_shared<ForumPostData>();

    // The 3 and 42 passed here reappear as site_id=3 in every target and as the 3 and 42 of cache
    // names such as GetListOfUser_3_42_1_20. All three loaders report to the one reader, so calls
    // is a single ordered log.
    Loaders(const QString &siteUrl, Reader *reader)
        : SiteAndReader(3, siteUrl, 42)
    {
        boards->delegate.reset(reader);
        topics->delegate.reset(reader);
        posts->delegate.reset(reader);
    }

    // Any other mod, forum_post included, maps to the post loader.
    const BaseData *loaderOf(const QString &mod) const
    {
        if (mod == QLatin1String("forum"))
            return boards.get();
        if (mod == QLatin1String("forum_topic"))
            return topics.get();
        return posts.get();
    }
};

using Call = std::function<void(Loaders &, bool useCache)>;

// A part as the stub recorded it, in one line: name, file name, type and the data's hex.
QString partText(const QString &name, const QString &fileName, const QByteArray &type, const QByteArray &data)
{
    // The data is written as hex so that zero bytes, CR LF and dash runs compare as plain text.
    // For example, field("SiteId", "3") gives "SiteId|||33", since '3' is byte 0x33.
    return name + '|' + fileName + '|' + QString::fromLatin1(type) + '|' + QString::fromLatin1(data.toHex());
}
QStringList partsOf(const RecordedRequest &request)
{
    QStringList parts;
    for (const auto &part : request.parts)
        parts.append(partText(part.name, part.fileName, part.contentType, part.data));
    return parts;
}
// A plain field as a multipart body carries it.
QString field(const QString &name, const QString &value)
{
    // A plain field has neither a file name nor a content type, so those two slots stay empty.
    return partText(name, QString(), QByteArray(), value.toUtf8());
}
QString jpeg(int n, char tag)
{
    // The n-th picture is named imgN with file name imgN.jpg, counted from 0 in the order the
    // pictures were passed.
    return partText(QStringLiteral("img%1").arg(n), QStringLiteral("img%1.jpg").arg(n), "image/jpeg", picture(tag));
}

QStringList filesIn(const QString &folder)
{
    // Lists only files, and gives an empty list both for an emptied folder and for one that does
    // not exist.
    return QDir(Folders::caches() + '/' + folder).entryList(QDir::Files);
}
}

// Needed so that the std::function type can be stored in a QTest data column and read back by
// QFETCH.
Q_DECLARE_METATYPE(Call)

class TestForumLoaders : public LoaderRows::LoaderTestCase<Reader, Loaders>
{
    Q_OBJECT

    // A call with its answer awaited: the stub answers `answer`, the page hears one more call.
    bool answered(const Call &call, bool useCache = false)
    {
        // The count is taken before the call, so an answer delivered from the cache inside the
        // call also counts. qWaitFor returns false after its default timeout, and callers pass
        // that to QVERIFY.
        const qsizetype before = m_page->calls.size();
        call(*m_set, useCache);
        return QTest::qWaitFor([&] { return m_page->calls.size() > before; });
    }

private slots:
    // QTest runs init and cleanup around every test function and every data row, so each row
    // starts with fresh loaders and a fresh page.
    void init() { startLoaders(); }
    void cleanup() { endLoaders(); }

    // MARK: the lists

    void lists_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QStringList>("fields"); // after the device fields, in order
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("cacheName");
        QTest::addColumn<QString>("callback");
        QTest::addColumn<QList<quint64>>("ids"); // of the records kept from kAnswer

        const QByteArray base = "/default.php?client=iphone&mod=";
        // The list requests carry user fields as name=value pairs after the device fields.
        const QStringList user = {"UserAccount=13800138000", "UserPass=" + kPass};
        // The cache name ends with an underscore after the rank. No owner object is handed back,
        // so expectBack stays null.
        QTest::newRow("boards of a rank")
            << Call([](Loaders &s, bool c) { s.boards->GetListByRank(s.site, 2, c); })
            << base + "forum&f=list_by_rank&site_id=3&rank=2" << QStringList() << "forum" << "GetListByRank_3_2_"
            << "ReturnForumCollectionsByRank" << QList<quint64>{11};
        // The board is made here so that the same pointer can be expected back with the answer.
        QTest::newRow("topics of a board")
            << Call([](Loaders &s, bool c) {
                   auto f = board(11);
                   s.expectBack = f;
                   s.topics->GetListOfForum(s.site, f, 1, 20, c);
               })
            << base + "forum_topic&f=list_of_forum&site_id=3&forum_id=11&p=1&ps=20" << QStringList() << "forum_topic"
            << "GetListOfForum_3_11_1_20" << "ReturnForumTopicCollectionsOfForum" << QList<quint64>{9};
        // Page 0 is kept as given, while size 0 is replaced by 20 in both the query and the cache
        // name.
        QTest::newRow("topics of a board, page 0 as given, size 20 by default")
            << Call([](Loaders &s, bool c) { s.topics->GetListOfForum(s.site, board(11), 0, 0, c); })
            << base + "forum_topic&f=list_of_forum&site_id=3&forum_id=11&p=0&ps=20" << QStringList() << "forum_topic"
            << "GetListOfForum_3_11_0_20" << "ReturnForumTopicCollectionsOfForum" << QList<quint64>{9};
        QTest::newRow("topics the user started")
            << Call([](Loaders &s, bool c) {
                   s.expectBack = s.user;
                   s.topics->GetListOfUser(s.site, s.user, 1, 20, c);
               })
            << base + "forum_topic&f=list_of_user&site_id=3&p=1&ps=20" << user << "forum_topic"
            << "GetListOfUser_3_42_1_20" << "ReturnForumTopicCollectionsOfUser" << QList<quint64>{9};
        // A cleared password still goes out as an empty UserPass field. Size -3 also becomes 20,
        // and page 2 stays.
        QTest::newRow("topics the user started, a user without a password sends it empty")
            << Call([](Loaders &s, bool c) {
                   s.user->UserPass.clear();
                   s.topics->GetListOfUser(s.site, s.user, 2, -3, c);
               })
            << base + "forum_topic&f=list_of_user&site_id=3&p=2&ps=20"
            << QStringList{"UserAccount=13800138000", "UserPass="} << "forum_topic" << "GetListOfUser_3_42_2_20"
            << "ReturnForumTopicCollectionsOfUser" << QList<quint64>{9};
        QTest::newRow("posts of a topic")
            << Call([](Loaders &s, bool c) {
                   auto t = topicOf(9);
                   s.expectBack = t;
                   s.posts->GetListOfForumTopic(s.site, t, 2, 10, c);
               })
            << base + "forum_post&f=list_of_forum_topic&site_id=3&forum_topic_id=9&p=2&ps=10" << QStringList()
            << "forum_post" << "GetListOfForumTopic_3_9_2_10" << "ReturnForumPostCollectionsOfForumTopic"
            << QList<quint64>{90};
        QTest::newRow("posts of a topic, page 0 as given, size 20 by default")
            << Call([](Loaders &s, bool c) { s.posts->GetListOfForumTopic(s.site, topicOf(9), 0, 0, c); })
            << base + "forum_post&f=list_of_forum_topic&site_id=3&forum_topic_id=9&p=0&ps=20" << QStringList()
            << "forum_post" << "GetListOfForumTopic_3_9_0_20" << "ReturnForumPostCollectionsOfForumTopic"
            << QList<quint64>{90};
        // Page -1 is written as an unsigned 64-bit number, 2^64 − 1 = 18446744073709551615, in
        // both the query and the cache name. Unlike the size, no default replaces it.
        QTest::newRow("posts of a topic, a negative page as the portal writes it")
            << Call([](Loaders &s, bool c) { s.posts->GetListOfForumTopic(s.site, topicOf(9), -1, 10, c); })
            << base + "forum_post&f=list_of_forum_topic&site_id=3&forum_topic_id=9&p=18446744073709551615&ps=10"
            << QStringList() << "forum_post" << "GetListOfForumTopic_3_9_18446744073709551615_10"
            << "ReturnForumPostCollectionsOfForumTopic" << QList<quint64>{90};
        // Answered with topics, through the topic lists' answer method.
        QTest::newRow("topics the user posted in")
            << Call([](Loaders &s, bool c) {
                   s.expectBack = s.user;
                   // Cached in the forum_post folder under the same name pattern as the topic
                   // loader's user list; theTwoUserListsKeepApart relies on these staying apart.
                   s.posts->GetListOfUser(s.site, s.user, 2, 5, c);
               })
            << base + "forum_post&f=list_of_user&site_id=3&p=2&ps=5" << user << "forum_post" << "GetListOfUser_3_42_2_5"
            << "ReturnForumTopicCollectionsOfUser" << QList<quint64>{9};
    }

    void lists()
    {
        QFETCH(Call, call);
        QFETCH(QByteArray, target);
        QFETCH(QStringList, fields);
        QFETCH(QString, folder);
        QFETCH(QString, cacheName);
        QFETCH(QString, callback);
        QFETCH(QList<quint64>, ids);

        LoaderRows::Read row;
        // Runs this row's Call on the current test's loader set.
        row.call = [this, call](bool useCache) {
            call(*m_set, useCache);
            return 0;
        };
        row.request = {"POST", target, true, fields};
        row.folder = folder;
        row.cacheName = cacheName;
        row.callback = callback;
        row.answer = kAnswer;
        row.laterAnswer = kLaterAnswer;
        // The ids come from kAnswer. In the board row only 11 survives, because the all-zero
        // second record is dropped.
        row.checkFirst = [this, callback, ids] {
            QCOMPARE(m_page->ids, ids); // the record without an id is dropped
            // The very objects of the request come back with its answer.
            QCOMPARE(m_page->site, m_set->site);
            if (m_set->expectBack)
                QCOMPARE(m_page->handedBack, m_set->expectBack);
            // Only the board answer carries a rank, which must be the 2 that was asked for.
            if (callback == "ReturnForumCollectionsByRank")
                QCOMPARE(m_page->rank, 2u);
        };
        row.checkCached = [this, ids] { QCOMPARE(m_page->ids, ids); };
        // The later answer is told apart only by its two kept records.
        row.checkLater = [this] { QCOMPARE(m_page->listSize, 2); };
        LoaderRows::runRead(*m_portal, *m_page, row);
    }

    // MARK: the creates

    void creates_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QStringList>("parts"); // after the device fields, in order
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("callback");

        const QByteArray base = "/default.php?client=iphone&mod=";
        // In a create the same user values travel as multipart parts, not as name=value pairs.
        const QStringList user = {field("UserAccount", "13800138000"), field("UserPass", kPass)};
        // A picture is handed to the topic create, yet the expected parts end with the title and
        // carry no picture part.
        QTest::newRow("new topic: its title, no picture part")
            << Call([](Loaders &s, bool) {
                   s.topics->Create(s.site, s.user, board(11), topicOf(0), picture('t'));
               })
            << base + "forum_topic&f=create"
            << user + QStringList{field("SiteId", "3"), field("ForumId", "11"), field("ForumTopicTitle", "周末去哪儿")}
            << "forum_topic" << "ReturnForumTopicCreate";
        // A null board and a null topic are still sent, as ForumId 0 and an empty title.
        QTest::newRow("new topic without a board or a title")
            << Call([](Loaders &s, bool) { s.topics->Create(s.site, s.user, nullptr, nullptr, QByteArray()); })
            << base + "forum_topic&f=create"
            << user + QStringList{field("SiteId", "3"), field("ForumId", "0"), field("ForumTopicTitle", "")}
            << "forum_topic" << "ReturnForumTopicCreate";
        // HTML content with an entity is expected byte for byte as UTF-8. The three pictures
        // follow all text fields as img0 to img2.
        QTest::newRow("first post of a topic with three pictures")
            << Call([](Loaders &s, bool) {
                   s.sentTopic = topicOf(9);
                   s.sentPost = postOf("周末去哪儿", "<p>滨江步道，&amp; 骑行</p>", 1);
                   s.posts->Create(s.site, s.user, s.sentTopic, s.sentPost, {picture('a'), picture('b'), picture('c')});
               })
            << base + "forum_post&f=create"
            << user
                   + QStringList{field("SiteId", "3"),
                                 field("ForumId", "11"),
                                 field("ForumTopicId", "9"),
                                 field("ForumPostTitle", "周末去哪儿"),
                                 field("ForumPostContent", "<p>滨江步道，&amp; 骑行</p>"),
                                 field("IsTopic", "1"),
                                 jpeg(0, 'a'),
                                 jpeg(1, 'b'),
                                 jpeg(2, 'c')}
            << "forum_post" << "ReturnForumPostCreate";
        QTest::newRow("reply without pictures")
            << Call([](Loaders &s, bool) {
                   s.sentTopic = topicOf(9, 12);
                   s.sentPost = postOf("", "同去", 0);
                   s.posts->Create(s.site, s.user, s.sentTopic, s.sentPost, {});
               })
            << base + "forum_post&f=create"
            << user
                   + QStringList{field("SiteId", "3"), field("ForumId", "12"), field("ForumTopicId", "9"),
                                 field("ForumPostTitle", ""), field("ForumPostContent", "同去"), field("IsTopic", "0")}
            << "forum_post" << "ReturnForumPostCreate";
        // Null topic and post give zero ids and empty texts, and the single picture is still named
        // img0.
        QTest::newRow("reply without a topic or a post, one picture")
            << Call([](Loaders &s, bool) { s.posts->Create(s.site, s.user, nullptr, nullptr, {picture('z')}); })
            << base + "forum_post&f=create"
            << user
                   + QStringList{field("SiteId", "3"), field("ForumId", "0"), field("ForumTopicId", "0"),
                                 field("ForumPostTitle", ""), field("ForumPostContent", ""), field("IsTopic", "0"),
                                 jpeg(0, 'z')}
            << "forum_post" << "ReturnForumPostCreate";
    }

    void creates()
    {
        QFETCH(Call, call);
        QFETCH(QByteArray, target);
        QFETCH(QStringList, parts);
        QFETCH(QString, folder);
        QFETCH(QString, callback);

        // The module of the request, forum_topic or forum_post, which is also the cache folder it
        // should empty.
        const QString mod = LoaderRows::modOf(target);
        m_portal->replyJson(mod, "create", kAnswer);
        // The same name is seeded in both folders, so the later checks can tell which folder the
        // create emptied.
        FileCache::SetWithNSDictionary(folder, "GetListOfUser_3_42_1_20", QJsonObject{{"result_code", 1}});
        const QString otherFolder = folder == "forum_post" ? "forum_topic" : "forum_post";
        FileCache::SetWithNSDictionary(otherFolder, "GetListOfUser_3_42_1_20", QJsonObject{{"result_code", 1}});

        // useCache is true, yet a create must not answer from the cache, so no callback may have
        // been heard right after the call.
        call(*m_set, true);
        QVERIFY(m_page->calls.isEmpty());
        QVERIFY(m_portal->waitForRequests(1));
        const RecordedRequest request = m_portal->requests().at(0);
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, target);
        QVERIFY(request.contentType.startsWith("multipart/form-data; boundary="));
        QStringList names;
        for (const auto &part : request.parts)
            names.append(part.name);
        // The device fields lead the body and are compared by name only; everything after them
        // must match the row exactly, in order.
        QCOMPARE(names.mid(0, kDeviceFields.size()), kDeviceFields);
        QCOMPARE(partsOf(request).mid(kDeviceFields.size()), parts);

        QTRY_COMPARE(m_page->calls, QStringList{callback});
        QCOMPARE(m_page->code, 1);
        if (callback == "ReturnForumTopicCreate") {
            // A new topic read from the answer.
            QVERIFY(m_page->topic);
            QCOMPARE(m_page->topic->ForumTopicId, 4001u);
            QCOMPARE(m_page->topic->ForumTopicTitle, QStringLiteral("新主题"));
        } else {
            // The caller's own topic and post, whatever the answer holds.
            QCOMPARE(m_page->topic, m_set->sentTopic);
            QCOMPARE(m_page->post, m_set->sentPost);
            // sentTopic is null in the last row, so its id is checked only when a topic was sent;
            // the answer's 4001 must not be written into it.
            if (m_set->sentTopic)
                QCOMPARE(m_set->sentTopic->ForumTopicId, 9u);
        }
        QVERIFY(m_page->failures.isEmpty());
        // Its own folder is emptied and nothing of the answer is kept; the other folder stays.
        QVERIFY(filesIn(folder).isEmpty());
        QVERIFY(FileCache::HasCached(otherFolder, "GetListOfUser_3_42_1_20"));

        // Never answered from a cache: asked again, it sends again.
        call(*m_set, true);
        QVERIFY(m_portal->waitForRequests(2));
        QTRY_COMPARE(m_page->calls.size(), 2);
        // The repeated request carries exactly the same parts as the first.
        QCOMPARE(partsOf(m_portal->requests().at(1)), partsOf(request));
    }

    // The body as it goes over the wire: each picture part with its own headers, its bytes
    // untouched between them and the next boundary.
    void pictureBytesOnTheWire()
    {
        m_portal->replyJson("forum_post", "create", R"({"result_code":"1"})");
        m_set->posts->Create(m_set->site, m_set->user, topicOf(9), postOf("", "x", 0), {picture('a'), picture('b')});
        const auto request = m_portal->waitForRequest("forum_post", "create");
        QVERIFY(request);
        // The boundary is everything after "boundary=", which is 9 characters long.
        const QByteArray boundary = request->contentType.mid(request->contentType.indexOf("boundary=") + 9);
        for (int n = 0; n < 2; ++n) {
            const QByteArray head = QStringLiteral("Content-Disposition: form-data; name=\"img%1\"; "
                                                   "filename=\"img%1.jpg\"")
                                        .arg(n)
                                        .toUtf8();
            const qsizetype at = request->body.indexOf(head);
            // A header can never sit at offset 0, since the body opens with a boundary line, so at
            // > 0 means the header was found.
            QVERIFY2(at > 0, head.constData());
            // Adding 4 skips the blank line that ends the part headers, so data points at the
            // first picture byte.
            const qsizetype data = request->body.indexOf("\r\n\r\n", at) + 4;
            QVERIFY(request->body.mid(at, data - at).contains("Content-Type: image/jpeg\r\n"));
            // Reads 14 + 4 + boundary length bytes: the picture, CR LF, "--" and the boundary. A
            // match shows that no byte was escaped, trimmed or added, and that the next delimiter
            // follows at once.
            QCOMPARE(request->body.mid(data, picture('a').size() + 4 + boundary.size()),
                     picture(n == 0 ? 'a' : 'b') + "\r\n--" + boundary);
        }
        // The picture parts come after the last text field.
        QVERIFY(request->body.indexOf("name=\"img0\"") > request->body.indexOf("name=\"IsTopic\""));
        QTRY_COMPARE(m_page->calls, QStringList{"ReturnForumPostCreate"});
    }

    // MARK: missing inputs

    void missingInputSendsNothing_data()
    {
        QTest::addColumn<Call>("call");

        const Call byRank = [](Loaders &s, bool c) { s.boards->GetListByRank(s.site, 2, c); };
        const Call ofBoard = [](Loaders &s, bool c) { s.topics->GetListOfForum(s.site, board(11), 1, 20, c); };
        const Call topicsOfUser = [](Loaders &s, bool c) { s.topics->GetListOfUser(s.site, s.user, 1, 20, c); };
        const Call newTopic = [](Loaders &s, bool) { s.topics->Create(s.site, s.user, board(11), topicOf(0), {}); };
        const Call ofTopic = [](Loaders &s, bool c) { s.posts->GetListOfForumTopic(s.site, topicOf(9), 1, 10, c); };
        const Call postedIn = [](Loaders &s, bool c) { s.posts->GetListOfUser(s.site, s.user, 1, 5, c); };
        const Call newPost = [](Loaders &s, bool) {
            s.posts->Create(s.site, s.user, topicOf(9), postOf("", "x", 0), {picture('a')});
        };
        // Applies the spoil to the row's fresh loader set before the call. Rows whose bad input is
        // an argument pass nullptr as the spoil.
        auto add = [](const QString &name, std::function<void(Loaders &)> spoil, Call call) {
            QTest::newRow(qPrintable(name)) << Call([spoil, call](Loaders &s, bool c) {
                if (spoil)
                    spoil(s);
                call(s, c);
            });
        };
        auto noSite = [](Loaders &s) { s.site.reset(); };
        auto noUrl = [](Loaders &s) { s.site->SiteUrl.clear(); };
        auto noUser = [](Loaders &s) { s.user.reset(); };
        auto userIdZero = [](Loaders &s) { s.user->UserId = 0; };
        auto noAccount = [](Loaders &s) { s.user->UserMobile.clear(); };

        // Every call needs a site and its address: 7 calls × 2 spoils = 14 rows.
        const QList<std::pair<const char *, Call>> all = {
            {"boards", byRank},        {"board topics", ofBoard}, {"user topics", topicsOfUser},
            {"new topic", newTopic},   {"topic posts", ofTopic},  {"posted in", postedIn},
            {"new post", newPost}};
        for (const auto &[name, call] : all) {
            add(QString("%1, no site").arg(name), noSite, call);
            add(QString("%1, no site address").arg(name), noUrl, call);
        }
        // Only these four take a user, giving 4 × 3 = 12 rows; the four rows below bring the total
        // to 30.
        const QList<std::pair<const char *, Call>> forUser = {
            {"user topics", topicsOfUser}, {"new topic", newTopic}, {"posted in", postedIn}, {"new post", newPost}};
        for (const auto &[name, call] : forUser) {
            add(QString("%1, no user").arg(name), noUser, call);
            add(QString("%1, user id 0").arg(name), userIdZero, call);
            add(QString("%1, user without an account name").arg(name), noAccount, call);
        }
        add("board topics, no board", nullptr,
            [](Loaders &s, bool c) { s.topics->GetListOfForum(s.site, nullptr, 1, 20, c); });
        add("board topics, board id 0", nullptr,
            [](Loaders &s, bool c) { s.topics->GetListOfForum(s.site, board(0), 1, 20, c); });
        add("topic posts, no topic", nullptr,
            [](Loaders &s, bool c) { s.posts->GetListOfForumTopic(s.site, nullptr, 1, 10, c); });
        add("topic posts, topic id 0", nullptr,
            [](Loaders &s, bool c) { s.posts->GetListOfForumTopic(s.site, topicOf(0), 1, 10, c); });
    }

    void missingInputSendsNothing()
    {
        QFETCH(Call, call);
        // Entries are seeded in both folders so that a refused create can be seen not to have
        // emptied either one.
        FileCache::SetWithNSDictionary("forum_topic", "kept", QJsonObject{{"result_code", 1}});
        FileCache::SetWithNSDictionary("forum_post", "kept", QJsonObject{{"result_code", 1}});
        LoaderRows::runMissingInput(*m_portal, *m_page, [this, call] {
            call(*m_set, false);
            return 0;
        }, 0);
        QVERIFY(FileCache::HasCached("forum_topic", "kept"));
        QVERIFY(FileCache::HasCached("forum_post", "kept"));
    }

    // MARK: failures

    // A request that brings no answer reaches RequestFailed of its loader's page only, leaves an
    // older cached answer as it was, and a create that failed empties nothing.
    void failuresReachRequestFailed_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("mod");
        QTest::addColumn<QString>("f");
        QTest::addColumn<QString>("cacheName"); // empty for a create: the folder's other file is checked
        QTest::addColumn<int>("status");         // 0: nothing listens

        const Call byRank = [](Loaders &s, bool c) { s.boards->GetListByRank(s.site, 2, c); };
        const Call topicsOfUser = [](Loaders &s, bool c) { s.topics->GetListOfUser(s.site, s.user, 1, 20, c); };
        const Call newTopic = [](Loaders &s, bool) { s.topics->Create(s.site, s.user, board(11), topicOf(0), {}); };
        const Call ofTopic = [](Loaders &s, bool c) { s.posts->GetListOfForumTopic(s.site, topicOf(9), 1, 10, c); };
        const Call newPost = [](Loaders &s, bool) {
            s.posts->Create(s.site, s.user, topicOf(9), postOf("", "x", 0), {picture('a')});
        };
        QTest::newRow("boards, server error") << byRank << "forum" << "list_by_rank" << "GetListByRank_3_2_" << 500;
        QTest::newRow("user topics, not JSON") << topicsOfUser << "forum_topic" << "list_of_user"
                                               << "GetListOfUser_3_42_1_20" << 200;
        QTest::newRow("user topics, portal down") << topicsOfUser << "forum_topic" << "list_of_user"
                                                  << "GetListOfUser_3_42_1_20" << 0;
        QTest::newRow("topic posts, server error") << ofTopic << "forum_post" << "list_of_forum_topic"
                                                   << "GetListOfForumTopic_3_9_1_10" << 500;
        QTest::newRow("new topic, server error") << newTopic << "forum_topic" << "create" << QString() << 500;
        QTest::newRow("new post, server error") << newPost << "forum_post" << "create" << QString() << 500;
        QTest::newRow("new post, portal down") << newPost << "forum_post" << "create" << QString() << 0;
    }

    void failuresReachRequestFailed()
    {
        QFETCH(Call, call);
        QFETCH(QString, mod);
        QFETCH(QString, f);
        QFETCH(QString, cacheName);
        QFETCH(int, status);

        // An older answer is cached under the request's own name; for a create, under a name in
        // its folder. It must come through the failure unchanged.
        const QJsonObject older{{"result_code", "1"}, {"older", "kept"}};
        const QString name = cacheName.isEmpty() ? QStringLiteral("GetListOfUser_3_42_1_20") : cacheName;
        FileCache::SetWithNSDictionary(mod, name, older);
        // Status 0 points the site at a port where nothing listens, so no reply ever comes. Any
        // other status has the stub reply with that failure for this mod and f.
        if (status == 0) {
            m_set->site->SiteUrl = QStringLiteral("http://127.0.0.1:%1").arg(PortalStub::unusedPort());
        } else {
            LoaderRows::replyFailure(*m_portal, mod, f, status);
        }

        call(*m_set, false);
        QTRY_COMPARE(m_page->failures.size(), 1);
        // All loaders share one reader, so only the pointer tells which loader reported the
        // failure.
        QCOMPARE(m_page->failures.at(0), m_set->loaderOf(mod));
        QVERIFY(m_page->calls.isEmpty());
        // value_or gives an empty object when nothing is cached, so a removed entry fails this
        // compare just as a changed one does.
        QCOMPARE(FileCache::GetForNSDictionary(mod, name).value_or(QJsonObject()), older);
    }

    // A page that has gone away hears nothing, but a list's answer is still kept.
    void answerAfterThePageIsGone()
    {
        m_portal->replyJson("forum_post", "list_of_forum_topic", kAnswer);
        m_set->posts->GetListOfForumTopic(m_set->site, topicOf(9), 1, 10, false);
        // The page is dropped while the request is still under way. Waiting for the cache file
        // then shows the answer was stored anyway.
        m_page.reset();
        QVERIFY(m_portal->waitForRequests(1));
        QTRY_VERIFY(FileCache::HasCached("forum_post", "GetListOfForumTopic_3_9_1_10"));
    }

    // MARK: odd answers

    void listAnswers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QList<quint64>>("ids");

        // Of 91, 0 and a record without ForumPostId, only 91 is kept.
        QTest::newRow("a record without an id or with id 0 is dropped")
            << QByteArray(R"({"result_code":"1","forum_post":{"list":[
                   {"ForumPostId":"91"},{"ForumPostId":"0"},{"UserName":"li"}]}})")
            << QList<quint64>{91};
        // Both arrays sit in one object; only b's two records remain.
        QTest::newRow("two non-empty arrays: the last read wins")
            << QByteArray(R"({"result_code":"1","x":{"a":[{"ForumPostId":"1"}],"b":[{"ForumPostId":"2"},{"ForumPostId":"3"}]}})")
            << QList<quint64>{2, 3};
        QTest::newRow("only empty arrays") << QByteArray(R"({"result_code":"1","x":{"list":[]}})") << QList<quint64>{};
        // A negative code still gives an answer with no records, not a failure.
        QTest::newRow("a refusal still answers") << QByteArray(R"({"result_code":"-1"})") << QList<quint64>{};
        QTest::newRow("an empty object") << QByteArray("{}") << QList<quint64>{};
        // 7, "8", null and [] are not records and are skipped. The object with fields of the wrong
        // type still gives id 9, and the 5 of the top-level list does not appear.
        QTest::newRow("values of other shapes")
            << QByteArray(R"({"result_code":[1],"msg":"x","list":[{"ForumPostId":"5"}],
                   "x":{"n":3,"list":[7,"8",null,[],{"ForumPostId":"9","PostTime":{},"UserName":12}]}})")
            << QList<quint64>{9};
    }
    void listAnswers()
    {
        // Whatever its code or shape, a list answer reaches the page and is kept.
        QFETCH(QByteArray, answer);
        QFETCH(QList<quint64>, ids);
        m_portal->replyJson("forum_post", "list_of_forum_topic", answer);
        QVERIFY(answered([](Loaders &s, bool c) { s.posts->GetListOfForumTopic(s.site, topicOf(9), 1, 10, c); }));
        QCOMPARE(m_page->ids, ids);
        // Kept even when the answer is a refusal or an empty object.
        QTRY_VERIFY(FileCache::HasCached("forum_post", "GetListOfForumTopic_3_9_1_10"));
        QVERIFY(m_page->failures.isEmpty());
    }

    // Records are read as topics by ForumTopicId, so {"ForumPostId":"90"} is dropped and the
    // second record becomes topic 3001.
    void postedInIsReadAsTopics()
    {
        // A record with a post id but no topic id is no topic.
        m_portal->replyJson("forum_post", "list_of_user", R"({"result_code":"1","forum_post":{"list":[
            {"ForumPostId":"90","ForumId":"11"},{"ForumPostId":"91","ForumTopicId":"3001"}]}})");
        QVERIFY(answered([](Loaders &s, bool c) { s.posts->GetListOfUser(s.site, s.user, 1, 5, c); }));
        QCOMPARE(m_page->calls, QStringList{"ReturnForumTopicCollectionsOfUser"});
        QCOMPARE(m_page->ids, QList<quint64>{3001});
    }

    void theTwoUserListsKeepApart()
    {
        // Same site, user and page: the same name in two folders.
        m_portal->replyJson("forum_topic", "list_of_user", R"({"result_code":"1","t":{"list":[{"ForumTopicId":"1"}]}})");
        m_portal->replyJson("forum_post", "list_of_user", R"({"result_code":"1","t":{"list":[{"ForumTopicId":"2"}]}})");
        QVERIFY(answered([](Loaders &s, bool c) { s.topics->GetListOfUser(s.site, s.user, 1, 20, c); }));
        QVERIFY(answered([](Loaders &s, bool c) { s.posts->GetListOfUser(s.site, s.user, 1, 20, c); }));
        QTRY_VERIFY(FileCache::HasCached("forum_post", "GetListOfUser_3_42_1_20"));
        QVERIFY(FileCache::HasCached("forum_topic", "GetListOfUser_3_42_1_20"));

        // A cached answer arrives before the call returns, which is why ids is compared at once
        // with no wait.
        m_set->topics->GetListOfUser(m_set->site, m_set->user, 1, 20, true);
        QCOMPARE(m_page->ids, QList<quint64>{1});
        m_set->posts->GetListOfUser(m_set->site, m_set->user, 1, 20, true);
        QCOMPARE(m_page->ids, QList<quint64>{2});
        // Both cached reads were served without the portal; only the two first requests reached
        // it.
        QCOMPARE(m_portal->requestCount(), 2);
    }

    void createAnswers_data()
    {
        QTest::addColumn<bool>("topic"); // the topic create, else the post create
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("code");

        // The text "1" is read as 1. A missing code, a code of another shape or an empty body all
        // give 0.
        QTest::newRow("post, code as text") << false << QByteArray(R"({"result_code":"1"})") << 1;
        QTest::newRow("post, no code") << false << QByteArray(R"({"forum_post":{"ForumPostId":"5","IsTopic":"1"}})") << 0;
        QTest::newRow("post, refusal") << false << QByteArray(R"({"result_code":"-3"})") << -3;
        QTest::newRow("post, code of another shape") << false << QByteArray(R"({"result_code":{"a":1}})") << 0;
        QTest::newRow("post, empty body") << false << QByteArray("") << 0;
        QTest::newRow("topic, refusal with a topic")
            << true << QByteArray(R"({"result_code":"-2","forum_topic":{"ForumTopicId":"4001","ForumId":"11"}})") << -2;
        QTest::newRow("topic, no code") << true << QByteArray(R"({"forum_topic":{"ForumTopicId":"4001","ForumId":"11"}})")
                                        << 0;
    }
    void createAnswers()
    {
        // Whatever the code, the page hears it and the module's lists are asked afresh.
        QFETCH(bool, topic);
        QFETCH(QByteArray, answer);
        QFETCH(int, code);
        const QString mod = topic ? "forum_topic" : "forum_post";
        m_portal->replyJson(mod, "create", answer);
        // List answers are set up first, so a list can fill the module's cache before the create.
        m_portal->replyJson("forum_post", "list_of_forum_topic", kAnswer);
        m_portal->replyJson("forum_topic", "list_of_user", kAnswer);
        const Call list = topic ? Call([](Loaders &s, bool c) { s.topics->GetListOfUser(s.site, s.user, 1, 20, c); })
                                : Call([](Loaders &s, bool c) { s.posts->GetListOfForumTopic(s.site, topicOf(9), 1, 10, c); });
        QVERIFY(answered(list));
        // Exactly one cached file must exist in the module's folder before the create.
        QTRY_COMPARE(filesIn(mod).size(), 1);

        const auto sentTopic = topicOf(9);
        const auto sentPost = postOf("", "同去", 0);
        // Capturing by reference is fine here, since answered waits for the answer before
        // returning.
        QVERIFY(answered([&](Loaders &s, bool) {
            if (topic)
                s.topics->Create(s.site, s.user, board(11), sentTopic, {});
            else
                s.posts->Create(s.site, s.user, sentTopic, sentPost, {});
        }));
        QCOMPARE(m_page->code, code);
        if (topic) {
            // The topic create hands back a new topic built from the answer, never the one it was
            // given.
            QVERIFY(m_page->topic && m_page->topic != sentTopic);
            // Both topic rows carry 4001, so the id read from the answer must be 4001 even when it
            // is a refusal or has no code.
            QCOMPARE(m_page->topic->ForumTopicId, answer.contains("4001") ? 4001u : 0u);
        } else {
            QCOMPARE(m_page->topic, sentTopic);
            QCOMPARE(m_page->post, sentPost);
            QCOMPARE(sentPost->ForumPostId, 0u); // nothing of the answer is read into it
        }
        // The folder is emptied whatever code came back, refusals included.
        QVERIFY(filesIn(mod).isEmpty());

        // The next cached request goes to the portal.
        const int before = m_portal->requestCount();
        QVERIFY(answered(list, true));
        QCOMPARE(m_portal->requestCount(), before + 1);
    }

    // One loader, several requests under way: each answer names its own request's objects, so a
    // page can place each one at the page it asked for.
    void oneLoaderSeveralRequests()
    {
        m_portal->replyJson("forum_post", "list_of_forum_topic", kAnswer);
        // Two copies with the same content but distinct pointers, so each answer can be matched to
        // the request that asked for it.
        auto first = std::make_shared<Site>(*m_set->site);
        auto second = std::make_shared<Site>(*m_set->site);
        const auto topic = topicOf(9);
        m_set->posts->GetListOfForumTopic(first, topic, 1, 10, false);
        m_set->posts->GetListOfForumTopic(second, topic, 2, 10, false);
        QTRY_COMPARE(m_page->calls.size(), 2);
        // Holds in whichever order the two answers arrive.
        QVERIFY(m_page->sites.contains(first) && m_page->sites.contains(second));
        // Both requests passed the same topic, so the last answer hands back that pointer
        // whichever one it is.
        QCOMPARE(m_page->handedBack, std::static_pointer_cast<void>(topic));
    }

    void removeCacheDirEmptiesOnlyItsFolder()
    {
        const QStringList folders = {"forum", "forum_topic", "forum_post"};
        const QList<BaseData *> loaders = {m_set->boards.get(), m_set->topics.get(), m_set->posts.get()};
        // All three folders are reseeded each round, because the previous round's RemoveCacheDir
        // emptied one of them.
        for (qsizetype n = 0; n < folders.size(); ++n) {
            for (const QString &folder : folders)
                FileCache::SetWithNSDictionary(folder, "x", QJsonObject{{"result_code", 1}});
            loaders[n]->RemoveCacheDir();
            for (const QString &folder : folders)
                QCOMPARE(FileCache::HasCached(folder, "x"), folder != folders[n]);
        }
    }
};

// Builds a main with a QCoreApplication and no GUI. The .moc include that follows is needed
// because a Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestForumLoaders)
#include "tst_forumloaders.moc"
