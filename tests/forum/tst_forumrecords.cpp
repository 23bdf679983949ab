/*
 * Tests how the forum, topic and post record classes and their collections read the portal's JSON
 * answers, in which every value is sent as text. The helpers json(), at() and ids() turn fixture
 * text into objects, build the expected date-times and reduce a collection to its ids. Single
 * records must convert each field and keep earlier values for keys an answer leaves out.
 * ParseJsonForOne and the collections' ParseJson must return result_code and pick records only
 * from the shapes shown in the data rows. Collections must also drop records whose own id is zero
 * or missing.
 */
#include "ForumCollections.h"
#include "ForumPostCollections.h"
#include "ForumTopicCollections.h"
#include "TestEnvironment.h"

#include <QJsonDocument>
#include <QtTest>

namespace {

// Parses fixture text into an object. Any parse error calls qFatal and stops the whole run rather
// than failing one test, so a typo in a fixture can never pass silently as an empty object.
QJsonObject json(const char *text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text), &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad fixture: %s", qPrintable(error.errorString()));
    return document.object();
}

// Builds an expected QDateTime in the default time spec. The time parts default to zero, so at(y,
// mo, d) is midnight, which is what a date-only text is expected to read as.
QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// Maps each record of a collection's ArrayList to one id through the given accessor, keeping list
// order. One QList comparison then checks both which records survived and their order. The entries
// are pointers, so each is dereferenced before the accessor sees it.
template <class List, class Id>
QList<quint64> ids(const List &list, Id id)
{
    QList<quint64> out;
    for (const auto &record : list.ArrayList)
        out.append(id(*record));
    return out;
}

// A topic as the portal sends it: every value a text.
const char *const kTopic = R"({
    "ForumTopicId": "31", "ForumTopicTitle": "周末去哪儿", "ForumTopicClass": "2",
    "ForumTopicTypeId": "4", "ForumTopicTypeName": "闲聊", "ForumTopicAudit": "1",
    "ForumTopicAccess": "5", "ForumId": "3", "SiteId": "1", "PostTime": "2016-04-30 09:15:00",
    "UserId": "7", "UserName": "zhang", "LastForumPostId": "88", "LastForumPostUserId": "9",
    "LastForumPostUserName": "li", "LastPostTime": "2016-05-02 18:00:01", "ForumTopicMood": "6",
    "ForumTopicAttach": "1", "ForumTopicTag": "tag", "TitleBold": "1", "TitleColor": "16711680",
    "TitleBgImage": "2", "TopBeginTime": "2016-05-01", "TopEndTime": "2016-05-08 12:00:00",
    "HitCount": "120", "ReplyCount": "14", "Score": "3", "Sort": "10", "State": "0",
    "IsLight": "1", "LightEndTime": "2016-06-01", "RecLevel": "2", "AddMoney": "11",
    "AddScore": "12", "AddCharm": "13", "AddExp": "15", "AvatarUploadFileId": "501",
    "AvatarUploadFilePath": "/upload/a.jpg", "AvatarUploadFileMobilePath": "/upload/a_m.jpg",
    "AvatarUploadFilePadPath": "/upload/a_p.jpg", "ContentUploadFilePath1": "/upload/c1.jpg",
    "ContentUploadFilePath2": "/upload/c2.jpg", "ContentUploadFilePath3": "/upload/c3.jpg",
    "Unknown": "ignored"
})";

// Every Forum field is sent as text. The ids and the last-topic title match kTopic, so the two
// fixtures describe the same board.
const char *const kForum = R"({
    "ForumId": "3", "SiteId": "1", "ForumName": "城事", "ForumType": "2", "ForumAccess": "4",
    "ForumGuestAccess": "1", "ForumMode": "5", "ForumAuditType": "6",
    "ForumPic1UploadFileId": "71", "ForumPic2UploadFileId": "72", "ForumInfo": "info",
    "ForumRule": "rule", "ForumRank": "8", "ForumAdContent": "ad", "ParentId": "9", "Sort": "10",
    "LastForumTopicId": "31", "LastForumTopicTitle": "周末去哪儿", "LastUserName": "li",
    "LastUserId": "9", "LastPostTime": "2016-05-02 18:00:01", "LastPostInfo": "last",
    "ShowLastPostInfo": "1", "NewCount": "12", "TopicCount": "345", "PostCount": "6789",
    "ShowOnlineUser": "1", "AutoOpTopic": "13", "AutoAddTopicTitlePre": "14", "CloseUpload": "1",
    "State": "15", "IsOperate": "16"
})";

} // namespace

// Each private slot is one QtTest case. A slot ending in _data builds rows for the slot of the
// same name, and QFETCH reads them there.
class TestForumRecords : public QObject
{
    Q_OBJECT

private slots:
    void topicReadsEveryField();
    void forumReadsEveryField();
    void absentKeysKeepTheirValue();
    // QtTest calls this first to build the table, then runs topicFromSingleAnswer once per row.
    void topicFromSingleAnswer_data();
    void topicFromSingleAnswer();
    void topicList_data();
    void topicList();
    void topicListKeepsItsRecordsWhenNothingReplacesThem();
    void forumListDropsBoardsWithoutForumId();
    void postReadsEveryField();
    void postListDropsPostsWithoutForumPostId();

private:
    // As a member, it is constructed before any slot runs and destroyed after the last one.
    TestEnvironment m_env;
};

void TestForumRecords::topicReadsEveryField()
{
    ForumTopic t;
    // The fixture also carries an "Unknown" key; every expectation below must still hold with it
    // present.
    t.ParseJson(json(kTopic));

    // Numeric texts must arrive as unsigned numbers, as the u-suffixed expected values require;
    // "31" must read as 31.
    QCOMPARE(t.ForumTopicId, 31u);
    QCOMPARE(t.ForumTopicTitle, QStringLiteral("周末去哪儿"));
    QCOMPARE(t.ForumTopicClass, 2u);
    QCOMPARE(t.ForumTopicTypeId, 4u);
    QCOMPARE(t.ForumTopicTypeName, QStringLiteral("闲聊"));
    QCOMPARE(t.ForumTopicAudit, 1u);
    QCOMPARE(t.ForumTopicAccess, 5u);
    QCOMPARE(t.ForumId, 3u);
    QCOMPARE(t.SiteId, 1u);
    QCOMPARE(t.PostTime, at(2016, 4, 30, 9, 15));
    QCOMPARE(t.UserId, 7u);
    QCOMPARE(t.UserName, QStringLiteral("zhang"));
    QCOMPARE(t.LastForumPostId, 88u);
    QCOMPARE(t.LastForumPostUserId, 9u);
    QCOMPARE(t.LastForumPostUserName, QStringLiteral("li"));
    QCOMPARE(t.LastPostTime, at(2016, 5, 2, 18, 0, 1));
    QCOMPARE(t.ForumTopicMood, 6u);
    QCOMPARE(t.ForumTopicAttach, 1u);
    QCOMPARE(t.ForumTopicTag, QStringLiteral("tag"));
    QCOMPARE(t.TitleBold, 1u);
    QCOMPARE(t.TitleColor, 16711680u);
    QCOMPARE(t.TitleBgImage, 2u);
    // The short form for a date alone, the long one for date and time.
    QCOMPARE(t.TopBeginTime, at(2016, 5, 1));
    QCOMPARE(t.TopEndTime, at(2016, 5, 8, 12));
    QCOMPARE(t.HitCount, 120u);
    QCOMPARE(t.ReplyCount, 14u);
    QCOMPARE(t.Score, 3u);
    QCOMPARE(t.Sort, 10u);
    QCOMPARE(t.State, 0u);
    QCOMPARE(t.IsLight, 1u);
    // A date-only text reads as midnight, the same as TopBeginTime.
    QCOMPARE(t.LightEndTime, at(2016, 6, 1));
    QCOMPARE(t.RecLevel, 2u);
    QCOMPARE(t.AddMoney, 11u);
    QCOMPARE(t.AddScore, 12u);
    QCOMPARE(t.AddCharm, 13u);
    QCOMPARE(t.AddExp, 15u);
    QCOMPARE(t.AvatarUploadFileId, 501u);
    QCOMPARE(t.AvatarUploadFilePath, QStringLiteral("/upload/a.jpg"));
    QCOMPARE(t.AvatarUploadFileMobilePath, QStringLiteral("/upload/a_m.jpg"));
    QCOMPARE(t.AvatarUploadFilePadPath, QStringLiteral("/upload/a_p.jpg"));
    QCOMPARE(t.ContentUploadFilePath1, QStringLiteral("/upload/c1.jpg"));
    QCOMPARE(t.ContentUploadFilePath2, QStringLiteral("/upload/c2.jpg"));
    QCOMPARE(t.ContentUploadFilePath3, QStringLiteral("/upload/c3.jpg"));
}

void TestForumRecords::forumReadsEveryField()
{
    Forum f;
    f.ParseJson(json(kForum));

    QCOMPARE(f.ForumId, 3u);
    QCOMPARE(f.SiteId, 1u);
    QCOMPARE(f.ForumName, QStringLiteral("城事"));
    QCOMPARE(f.ForumType, 2u);
    QCOMPARE(f.ForumAccess, 4u);
    QCOMPARE(f.ForumGuestAccess, 1u);
    QCOMPARE(f.ForumMode, 5u);
    QCOMPARE(f.ForumAuditType, 6u);
    QCOMPARE(f.ForumPic1UploadFileId, 71u);
    QCOMPARE(f.ForumPic2UploadFileId, 72u);
    QCOMPARE(f.ForumInfo, QStringLiteral("info"));
    QCOMPARE(f.ForumRule, QStringLiteral("rule"));
    QCOMPARE(f.ForumRank, 8u);
    QCOMPARE(f.ForumAdContent, QStringLiteral("ad"));
    QCOMPARE(f.ParentId, 9u);
    QCOMPARE(f.Sort, 10u);
    QCOMPARE(f.LastForumTopicId, 31u);
    QCOMPARE(f.LastForumTopicTitle, QStringLiteral("周末去哪儿"));
    QCOMPARE(f.LastUserName, QStringLiteral("li"));
    QCOMPARE(f.LastUserId, 9u);
    QCOMPARE(f.LastPostTime, at(2016, 5, 2, 18, 0, 1));
    QCOMPARE(f.LastPostInfo, QStringLiteral("last"));
    QCOMPARE(f.ShowLastPostInfo, 1u);
    QCOMPARE(f.NewCount, 12u);
    QCOMPARE(f.TopicCount, 345u);
    QCOMPARE(f.PostCount, 6789u);
    QCOMPARE(f.ShowOnlineUser, 1u);
    QCOMPARE(f.AutoOpTopic, 13u);
    QCOMPARE(f.AutoAddTopicTitlePre, 14u);
    QCOMPARE(f.CloseUpload, 1u);
    QCOMPARE(f.State, 15u);
    QCOMPARE(f.IsOperate, 16u);
}

void TestForumRecords::absentKeysKeepTheirValue()
{
    ForumTopic t;
    // A fresh topic starts with a zero id, a null title and an invalid time. These defaults are
    // what the drop rules in the list tests look for.
    QCOMPARE(t.ForumTopicId, 0u);
    QVERIFY(t.ForumTopicTitle.isNull());
    QVERIFY(!t.PostTime.isValid());

    t.ParseJson(json(kTopic));
    // This answer holds one key only. Only that field may change; the id and time from the first
    // parse must survive, so ParseJson overwrites present keys and never resets the others.
    t.ParseJson(json(R"({"ForumTopicTitle": "新标题"})"));
    QCOMPARE(t.ForumTopicTitle, QStringLiteral("新标题"));
    QCOMPARE(t.ForumTopicId, 31u);
    QCOMPARE(t.PostTime, at(2016, 4, 30, 9, 15));

    Forum f;
    f.ParseJson(json(kForum));
    // The same rule for Forum: only TopicCount changes, from 345 to 346, and the name stays.
    f.ParseJson(json(R"({"TopicCount": "346"})"));
    QCOMPARE(f.TopicCount, 346u);
    QCOMPARE(f.ForumName, QStringLiteral("城事"));
}

void TestForumRecords::topicFromSingleAnswer_data()
{
    // Each row gives the answer text, the code ParseJsonForOne must return, and the id and title
    // the topic must hold afterwards.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("code");
    QTest::addColumn<quint64>("id");
    QTest::addColumn<QString>("title");

    // result_code sent as the text "1" must come back as the int 1.
    QTest::newRow("code as text, record read")
        << R"({"result_code": "1", "forum_topic": {"ForumTopicId": "31", "ForumTopicTitle": "t"}})" << 1
        << quint64(31) << "t";
    // With no result_code the return is 0, and the record is still read.
    QTest::newRow("no code")
        << R"({"forum_topic": {"ForumTopicId": "31", "ForumTopicTitle": "t"}})" << 0 << quint64(31) << "t";
    // A failure code does not stop the record being read, so callers must check the code
    // themselves.
    QTest::newRow("failure code with the record")
        << R"({"result_code": "-5", "forum_topic": {"ForumTopicId": "31", "ForumTopicTitle": "t"}})" << -5
        << quint64(31) << "t";
    // An object of one entry is not a record.
    QTest::newRow("one-entry object skipped")
        << R"({"result_code": "1", "forum_topic": {"ForumTopicId": "31"}})" << 1 << quint64(0) << QString();
    // Both objects are read into the one topic, the later key overwriting.
    QTest::newRow("two objects, the later overwrites")
        << R"({"b": {"ForumTopicId": "32", "ForumTopicTitle": "late"},
               "a": {"ForumTopicId": "31", "ForumTopicTitle": "early", "UserName": "x"}})"
        << 0 << quint64(32) << "late";
    // A numeric result_code is read too. A record inside a top-level array and a plain string are
    // both passed over, so the id stays 0 and the title null. In the two-object row above,
    // QJsonObject keeps its keys sorted, so "a" is read before "b". That is why b's 32 and "late"
    // win even though b comes first in the text.
    QTest::newRow("other shapes skipped")
        << R"({"result_code": 2, "list": [{"ForumTopicId": "31", "ForumTopicTitle": "t"}], "msg": "ok"})" << 2
        << quint64(0) << QString();
}

void TestForumRecords::topicFromSingleAnswer()
{
    QFETCH(QString, answer);
    QFETCH(int, code);
    QFETCH(quint64, id);
    QFETCH(QString, title);

    ForumTopic t;
    // The QString row is turned back into UTF-8 bytes for json(), so the Chinese fixture text
    // survives the round trip.
    QCOMPARE(t.ParseJsonForOne(json(answer.toUtf8().constData())), code);
    QCOMPARE(t.ForumTopicId, id);
    QCOMPARE(t.ForumTopicTitle, title);
}

void TestForumRecords::topicList_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("code");
    QTest::addColumn<QList<quint64>>("expected");

    // Ids "0" and absent both count as no id. Of the four records only 31 and 33 remain, still in
    // their original order.
    QTest::newRow("topics without an id dropped")
        << R"({"result_code": "1", "forum_topic": {"list": [
               {"ForumTopicId": "31", "ForumTopicTitle": "a"},
               {"ForumTopicId": "0", "ForumTopicTitle": "b"},
               {"ForumTopicTitle": "c"},
               {"ForumTopicId": "33", "ForumTopicTitle": "d"}]}})"
        << 1 << QList<quint64>{31, 33};
    // The list of topics the user posted in comes as topic records; post ids do not count.
    QTest::newRow("post records are not topics")
        << R"({"result_code": "1", "forum_post": {"list": [
               {"ForumPostId": "90", "ForumId": "3"}, {"ForumPostId": "91", "ForumTopicId": "32"}]}})"
        << 1 << QList<quint64>{32};
    // Keys are visited in sorted order. Inside "x", list_a is read before list_b, so list_b's
    // array comes last and is kept. The empty list_c under "y" replaces nothing, which gives {2}.
    QTest::newRow("the last non-empty array wins")
        << R"({"result_code": "1", "x": {"list_b": [{"ForumTopicId": "2"}], "list_a": [{"ForumTopicId": "1"}]},
               "y": {"list_c": []}})"
        << 1 << QList<quint64>{2};
    // Empty arrays yield no records, but the code 3 is still returned.
    QTest::newRow("only empty arrays") << R"({"result_code": "3", "x": {"list": []}})" << 3 << QList<quint64>{};
    // An empty answer gives code 0 and an empty list.
    QTest::newRow("no code, no list") << R"({})" << 0 << QList<quint64>{};
    // The top-level "list" is ignored, as it was for single topics. Inside "x", the number 7, the
    // text "8" and null are skipped as non-objects, and the "count" text is no array, so only 9 is
    // kept. The code "-1" reads as a negative int.
    QTest::newRow("other shapes skipped")
        << R"({"result_code": "-1", "msg": "bad", "list": [{"ForumTopicId": "5"}],
               "x": {"count": "3", "list": [7, "8", null, {"ForumTopicId": "9"}]}})"
        << -1 << QList<quint64>{9};
}

void TestForumRecords::topicList()
{
    QFETCH(QString, answer);
    QFETCH(int, code);
    QFETCH(QList<quint64>, expected);

    ForumTopicCollections list;
    // The return value must equal result_code, checked apart from the records.
    QCOMPARE(list.ParseJson(json(answer.toUtf8().constData())), code);
    QCOMPARE(ids(list, [](const ForumTopic &t) { return t.ForumTopicId; }), expected);
}

void TestForumRecords::topicListKeepsItsRecordsWhenNothingReplacesThem()
{
    ForumTopicCollections list;
    list.ParseJson(json(R"({"x": {"list": [{"ForumTopicId": "1"}]}})"));
    // value(0) gives a null pointer when the list is empty, so QVERIFY(first) checks that the
    // first answer made exactly one record.
    const ForumTopicPtr first = list.ArrayList.value(0);
    QVERIFY(first);

    // An answer whose only array is empty must leave the list as it was.
    list.ParseJson(json(R"({"result_code": "1", "x": {"list": []}})"));
    QCOMPARE(list.ArrayList.size(), 1);
    // Comparing pointers checks that it is the same object, not a re-parsed copy.
    QCOMPARE(list.ArrayList.first(), first);

    // Records never all pass: the list is still replaced, by an empty one.
    list.ParseJson(json(R"({"x": {"list": [{"ForumTopicId": "0"}]}})"));
    QVERIFY(list.ArrayList.isEmpty());
}

void TestForumRecords::forumListDropsBoardsWithoutForumId()
{
    ForumCollections list;
    // Of four boards, the one with "0" and the one without ForumId are dropped, and the code "4"
    // is returned as 4.
    const int code = list.ParseJson(json(R"({"result_code": "4", "forum": {"list": [
        {"ForumId": "3", "ForumName": "城事"}, {"ForumId": "0", "SiteId": "1"}, {"SiteId": "1", "ForumRank": "2"},
        {"ForumId": "5", "ForumName": "二手"}]}})"));
    QCOMPARE(code, 4);
    QCOMPARE(ids(list, [](const Forum &f) { return f.ForumId; }), (QList<quint64>{3, 5}));
    // After the drops, index 1 is the board with id 5. Its name shows that survivors keep their
    // fields as well as their order.
    QCOMPARE(list.ArrayList.at(1)->ForumName, QStringLiteral("二手"));
}

void TestForumRecords::postReadsEveryField()
{
    ForumPost p;
    p.ParseJson(json(R"({
        "ForumPostId": "90", "SiteId": "1", "ForumId": "3", "ForumTopicId": "31", "IsTopic": "1",
        "UserId": "7", "UserName": "zhang", "ForumPostTitle": "周末去哪儿",
        "ForumPostContent": "<p>滨江</p><img src=\"/upload/a.jpg\" />", "PostTime": "2016-04-30 09:15:00",
        "ForumTopicClass": "2", "ForumTopicAudit": "1", "ForumTopicAccess": "5", "AccessLimitNumber": "6",
        "AccessLimitContent": "limit", "ShowSign": "1", "PostIp": "10.0.0.1", "IsOneSale": "1", "Sort": "10",
        "State": "2", "AddMoney": "11", "AddScore": "12", "AddCharm": "13", "AddExp": "15",
        "UploadFiles": "1,2", "AvatarUploadFilePath": "/upload/a.jpg", "AvatarUploadFileMobilePath": "/upload/a_m.jpg",
        "AvatarUploadFilePadPath": "/upload/a_p.jpg", "ShowBoughtUser": "1"
    })"));

    QCOMPARE(p.ForumPostId, 90u);
    QCOMPARE(p.SiteId, 1u);
    QCOMPARE(p.ForumId, 3u);
    QCOMPARE(p.ForumTopicId, 31u);
    QCOMPARE(p.IsTopic, 1u);
    QCOMPARE(p.UserId, 7u);
    QCOMPARE(p.UserName, QStringLiteral("zhang"));
    QCOMPARE(p.ForumPostTitle, QStringLiteral("周末去哪儿"));
    QCOMPARE(p.ForumPostContent, QStringLiteral("<p>滨江</p><img src=\"/upload/a.jpg\" />"));
    QCOMPARE(p.PostTime, at(2016, 4, 30, 9, 15));
    QCOMPARE(p.ForumTopicClass, 2u);
    QCOMPARE(p.ForumTopicAudit, 1u);
    QCOMPARE(p.ForumTopicAccess, 5u);
    QCOMPARE(p.AccessLimitNumber, 6u);
    QCOMPARE(p.AccessLimitContent, QStringLiteral("limit"));
    QCOMPARE(p.ShowSign, 1u);
    QCOMPARE(p.PostIp, QStringLiteral("10.0.0.1"));
    QCOMPARE(p.IsOneSale, 1u);
    QCOMPARE(p.Sort, 10u);
    QCOMPARE(p.State, 2u);
    QCOMPARE(p.AddMoney, 11u);
    QCOMPARE(p.AddScore, 12u);
    QCOMPARE(p.AddCharm, 13u);
    QCOMPARE(p.AddExp, 15u);
    QCOMPARE(p.UploadFiles, QStringLiteral("1,2"));
    QCOMPARE(p.AvatarUploadFilePath, QStringLiteral("/upload/a.jpg"));
    QCOMPARE(p.AvatarUploadFileMobilePath, QStringLiteral("/upload/a_m.jpg"));
    QCOMPARE(p.AvatarUploadFilePadPath, QStringLiteral("/upload/a_p.jpg"));
    // No key fills it, not even its own name.
    QCOMPARE(p.ShowBoughtUser, 0u);

    // Posts follow the same rule as topics and forums: a later partial answer changes only the
    // keys it carries.
    p.ParseJson(json(R"({"ForumPostContent": "新的"})"));
    QCOMPARE(p.ForumPostContent, QStringLiteral("新的"));
    QCOMPARE(p.ForumPostId, 90u);
}

void TestForumRecords::postListDropsPostsWithoutForumPostId()
{
    // Topic records (no post id) are no posts.
    ForumPostCollections list;
    // The records with ForumPostId "0" and with no ForumPostId are dropped. The one with IsTopic
    // "1" is kept, so IsTopic plays no part in the filter and only 90 and 91 remain.
    const int code = list.ParseJson(json(R"({"result_code": "1", "forum_post": {"list": [
        {"ForumPostId": "90", "ForumTopicId": "31"}, {"ForumPostId": "0", "ForumTopicId": "31"},
        {"ForumTopicId": "32", "ForumTopicTitle": "t"}, {"ForumPostId": "91", "IsTopic": "1"}]}})"));
    QCOMPARE(code, 1);
    QCOMPARE(ids(list, [](const ForumPost &p) { return p.ForumPostId; }), (QList<quint64>{90, 91}));
}

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication with no GUI. The .moc include is
// needed because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestForumRecords)
#include "tst_forumrecords.moc"
