// The sample portal's forum answers read through our own records, what one answer names another
// one answers, and the sample portal taking the two multipart creates.
#include "ForumCollections.h"
#include "ForumPostCollections.h"
#include "ForumTopicCollections.h"
#include "PortalStub.h"
#include "SampleAnswers.h"
#include "SamplePortal.h"
#include "UserFavoriteCollections.h"

#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using Fields = QList<QPair<QString, QString>>;

namespace {
using SampleAnswers::Base;

// Text that is not a JSON object gives an empty object, which the parsers then see as carrying no
// data.
QJsonObject json(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

// A picture path the sample portal draws at the size it names.
bool sizedPicture(const QString &path)
{
    // Anchored at both ends, so a path matches only in the form /upload/<lowercase
    // letters>/<width>x<height>/<name>.jpg.
    static const QRegularExpression sized(QStringLiteral("^/upload/[a-z]+/\\d+x\\d+/[A-Za-z0-9_]+\\.jpg$"));
    return sized.match(path).hasMatch();
}

// A portal request as the sample portal receives it: the query, and the fields and pictures of a
// multipart body as our client writes them.
HttpServerRequest portalRequest(const QString &query, const QList<QPair<QString, QString>> &fields = {},
                                const QList<QByteArray> &pictures = {})
{
    HttpServerRequest request;
    request.method = "POST";
    // Every request targets the same script with the same client parameter first; the test's own
    // query follows.
    request.setTarget(("/default.php?client=iphone&" + query).toUtf8());
    // With no fields and no pictures the request stays a bare POST with no content type or body.
    if (fields.isEmpty() && pictures.isEmpty())
        return request;
    const QByteArray boundary = "boundary_.oOo._MTIzNDU2Nzg5";
    // The boundary is quoted in the content type, as the client writes it.
    request.contentType = "multipart/form-data; boundary=\"" + boundary + '"';
    for (const auto &field : fields) {
        // Each field becomes one form-data part; names and values go as UTF-8, so Chinese text
        // survives.
        request.body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + field.first.toUtf8()
                        + "\"\r\n\r\n" + field.second.toUtf8() + "\r\n";
    }
    for (qsizetype n = 0; n < pictures.size(); ++n) {
        // Pictures are named img0, img1 and so on, each with a .jpg filename and an image/jpeg
        // type.
        const QByteArray name = "img" + QByteArray::number(n);
        request.body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"; filename=\""
                        + name + ".jpg\"\r\nContent-Type: image/jpeg\r\n\r\n" + pictures.at(n) + "\r\n";
    }
    // The closing delimiter carries two trailing dashes; the parts are decoded only after the body
    // is complete.
    request.body += "--" + boundary + "--\r\n";
    request.decodeBody();
    return request;
}

QJsonObject portalAnswer(SamplePortal &portal, const HttpServerRequest &request)
{
    const HttpServerResponse response = portal.handle(request);
    // Any status other than 200, or any other content type, yields an empty object instead of
    // parsing the body.
    if (response.status != 200 || response.contentType != "text/html; charset=utf-8")
        return {};
    return json(response.body);
}

QList<QPair<QString, QString>> postFields(const QString &content)
{
    // Only the content varies between reply rows; every reply goes to topic 3001 in board 12 with
    // IsTopic 0.
    return {{"UserAccount", "13800138000"}, {"UserPass", "4bbfebd3b3e739f5df7c96bcfdbb41da"},
            {"SiteId", "1"},                {"ForumId", "12"},
            {"ForumTopicId", "3001"},       {"ForumPostTitle", ""},
            {"ForumPostContent", content},  {"IsTopic", "0"}};
}
}

class TestForumFixtures : public QObject
{
    Q_OBJECT

private slots:
    void everyAnswerIsAnObjectWithACode()
    {
        // An empty result is expected across the forum, forum_topic and forum_post answers.
        QCOMPARE(SampleAnswers::firstBadAnswer({"forum", "forum_topic", "forum_post"}), QString());
    }

    void theReadersTopics()
    {
        ForumTopicCollections topics;
        // ParseJson returns the answer's code, 1 for the sample, and fills ArrayList with twelve
        // topics.
        QCOMPARE(topics.ParseJson(SampleAnswers::file("forum_topic", "list_of_user")), 1);
        QCOMPARE(topics.ArrayList.size(), 12);
        ForumCollections boards;
        QCOMPARE(boards.ParseJson(SampleAnswers::file("forum", "list_by_rank")), 1);
        QSet<quint64> boardIds;
        for (const ForumPtr &b : boards.ArrayList)
            boardIds.insert(b->ForumId);
        // Counting distinct board ids through a set ignores boards that repeat in the rank list.
        QCOMPARE(boardIds.size(), 3);

        static const QRegularExpression chinese(QStringLiteral("\\p{Han}"),
                                                QRegularExpression::UseUnicodePropertiesOption);
        int withPictures = 0;
        for (const ForumTopicPtr &t : topics.ArrayList) {
            QCOMPARE(t->UserId, 10001u);
            QCOMPARE(t->UserName, QStringLiteral("reader"));
            QVERIFY2(chinese.match(t->ForumTopicTitle).hasMatch(), qPrintable(t->ForumTopicTitle));
            QVERIFY(t->PostTime.isValid());
            QVERIFY(boardIds.contains(t->ForumId));
            QVERIFY(sizedPicture(t->AvatarUploadFilePath));
            const QStringList pictures = {t->ContentUploadFilePath1, t->ContentUploadFilePath2,
                                          t->ContentUploadFilePath3};
            for (const QString &path : pictures)
                QVERIFY2(path.isEmpty() || sizedPicture(path), qPrintable(path));
            // The bool adds 1 for each topic whose first picture is set; the check below needs
            // some topics with pictures and some without.
            withPictures += !t->ContentUploadFilePath1.isEmpty();
        }
        QVERIFY(withPictures > 0 && withPictures < 12);

        // The reader's favourite forum topic is one of them, under the same title.
        UserFavoriteCollections favourites;
        // Each favourite's TableId must name one of the reader's topics and carry the same title.
        favourites.ParseJson(SampleAnswers::file("user_favorite", "list@table_type=4"));
        QVERIFY(!favourites.ArrayList.isEmpty());
        for (const UserFavoritePtr &f : favourites.ArrayList) {
            const auto found = std::find_if(topics.ArrayList.cbegin(), topics.ArrayList.cend(),
                                            [&](const ForumTopicPtr &t) { return t->ForumTopicId == f->TableId; });
            QVERIFY(found != topics.ArrayList.cend());
            QCOMPARE((*found)->ForumTopicTitle, f->UserFavoriteTitle);
        }
    }

    void topicsPostedInComeInPagesOfFive()
    {
        QSet<quint64> seen;
        const QStringList pages = {"list_of_user", "list_of_user@p=2"};
        // Seven topics split into pages of five: five on the first page, two on the second.
        const QList<int> sizes = {5, 2};
        for (qsizetype n = 0; n < pages.size(); ++n) {
            ForumTopicCollections topics;
            QCOMPARE(topics.ParseJson(SampleAnswers::file("forum_post", pages[n])), 1);
            QCOMPARE(topics.ArrayList.size(), sizes[n]);
            for (const ForumTopicPtr &t : topics.ArrayList) {
                // No topic may appear on both pages.
                QVERIFY(!seen.contains(t->ForumTopicId));
                seen.insert(t->ForumTopicId);
                // Every topic listed either has a reply or was started by the reader, user 10001.
                QVERIFY(t->ReplyCount >= 1 || t->UserId == 10001);
            }
        }
    }

    // Each topic's posts: its own, its content first, its reply count kept, and the pictures in
    // the HTML drawn by the portal.
    void postsOfTopics()
    {
        // Topics from three lists are merged by id; a later list's topic replaces an earlier one
        // with the same id.
        QHash<quint64, ForumTopicPtr> topics;
        const QList<std::pair<QString, QString>> lists = {
            {"forum_topic", "list_of_user"}, {"forum_post", "list_of_user"}, {"forum_post", "list_of_user@p=2"}};
        for (const auto &[mod, name] : lists) {
            ForumTopicCollections list;
            list.ParseJson(SampleAnswers::file(mod, name));
            for (const ForumTopicPtr &t : list.ArrayList)
                topics.insert(t->ForumTopicId, t);
        }

        static const QRegularExpression source(QStringLiteral("src=\"([^\"]*)\""), QRegularExpression::CaseInsensitiveOption);
        const QDir dir(SampleAnswers::fixtures() + "/forum_post");
        int withPosts = 0;
        // Only first pages are taken here; the later pages of each topic are read in the loop
        // below.
        for (const QString &file : dir.entryList({"list_of_forum_topic@forum_topic_id=*.json"}, QDir::Files)) {
            if (file.contains("@p="))
                continue;
            // For list_of_forum_topic@forum_topic_id=3001.json, section('=', 1) gives 3001.json
            // and section('.', 0, 0) gives 3001.
            const quint64 id = file.section('=', 1).section('.', 0, 0).toULongLong();
            QVERIFY2(topics.contains(id), qPrintable(file));
            const ForumTopicPtr topic = topics.value(id);

            QList<ForumPostPtr> posts;
            // Pages are read until a file is missing: page 1 has no suffix, page 2 adds @p=2, and
            // so on.
            for (int page = 1;; ++page) {
                const QString name = QFileInfo(file).completeBaseName() + (page > 1 ? QString("@p=%1").arg(page) : "");
                if (!QFileInfo::exists(dir.filePath(name + ".json")))
                    break;
                ForumPostCollections list;
                QCOMPARE(list.ParseJson(SampleAnswers::file("forum_post", name)), 1);
                QVERIFY(list.ArrayList.size() <= 10); // the replies page asks ten at a time
                posts += list.ArrayList;
            }
            QVERIFY(!posts.isEmpty());
            QCOMPARE(posts.first()->IsTopic, 1u);
            QCOMPARE(posts.first()->ForumPostTitle, topic->ForumTopicTitle);
            QCOMPARE(posts.first()->UserId, topic->UserId);
            // The opening post counts as no reply, so the reply count is one less than the posts.
            QCOMPARE(quint64(posts.size() - 1), topic->ReplyCount);
            QSet<quint64> ids;
            for (const ForumPostPtr &p : posts) {
                QCOMPARE(p->ForumTopicId, id);
                QCOMPARE(p->ForumId, topic->ForumId);
                QVERIFY(!ids.contains(p->ForumPostId));
                ids.insert(p->ForumPostId);
                QVERIFY(!p->ForumPostContent.isEmpty());
                for (auto it = source.globalMatch(p->ForumPostContent); it.hasNext();)
                    QVERIFY2(sizedPicture(it.next().captured(1)), qPrintable(p->ForumPostContent));
                // Only the opening post may carry IsTopic 1.
                if (p != posts.first())
                    QCOMPARE(p->IsTopic, 0u);
            }
            ++withPosts;
        }
        // At least three topics must have post files, so the loop cannot pass by finding none.
        QVERIFY(withPosts >= 3);
    }

    // MARK: the sample portal itself

    void listsThroughThePortal_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("count");

        // Topic 3001 has 13 replies at ten a page: ten, then three, then code 0 with nothing.
        QTest::newRow("replies of 3001") << "mod=forum_post&f=list_of_forum_topic&site_id=1&forum_topic_id=3001&p=1&ps=10"
                                         << 1 << 10;
        QTest::newRow("replies of 3001, page 2")
            << "mod=forum_post&f=list_of_forum_topic&site_id=1&forum_topic_id=3001&p=2&ps=10" << 1 << 3;
        QTest::newRow("replies of 3001, page 3: nothing more")
            << "mod=forum_post&f=list_of_forum_topic&site_id=1&forum_topic_id=3001&p=3&ps=10" << 0 << 0;
        // Topic 3004 has no posts, yet the portal answers with code 1 and an empty list.
        QTest::newRow("replies of a topic without posts")
            << "mod=forum_post&f=list_of_forum_topic&site_id=1&forum_topic_id=3004&p=1&ps=10" << 1 << 0;
        QTest::newRow("topics posted in, page 2") << "mod=forum_post&f=list_of_user&site_id=1&p=2&ps=5" << 1 << 2;
        QTest::newRow("topics posted in, page 3") << "mod=forum_post&f=list_of_user&site_id=1&p=3&ps=5" << 0 << 0;
        QTest::newRow("topics of board 11") << "mod=forum_topic&f=list_of_forum&site_id=1&forum_id=11&p=1&ps=20" << 1
                                            << 6;
        QTest::newRow("topics of another board") << "mod=forum_topic&f=list_of_forum&site_id=1&forum_id=13&p=1&ps=20"
                                                 << 1 << 0;
    }
    void listsThroughThePortal()
    {
        QFETCH(QString, query);
        QFETCH(int, code);
        QFETCH(int, count);
        SamplePortal portal(SampleAnswers::fixtures(), Base);
        const QJsonObject reply = portalAnswer(portal, portalRequest(query));
        // The query decides which parser reads the answer: post lists for a topic's replies, topic
        // lists otherwise.
        const bool posts = query.contains("list_of_forum_topic");
        ForumPostCollections postList;
        ForumTopicCollections topicList;
        QCOMPARE(posts ? postList.ParseJson(reply) : topicList.ParseJson(reply), code);
        QCOMPARE(posts ? postList.ArrayList.size() : topicList.ArrayList.size(), count);
    }

    void createsThroughThePortal_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<Fields>("fields");
        QTest::addColumn<QList<QByteArray>>("pictures");
        QTest::addColumn<int>("code");
        QTest::addColumn<quint64>("topicId"); // of the topic a topic create answers with

        const QString post = "mod=forum_post&f=create";
        const QString topic = "mod=forum_topic&f=create";
        // The explicit length keeps the bytes after the NUL; the bytes also hold a CRLF and a
        // dashed line that almost matches the real boundary, which the parts count check below
        // must survive.
        const QByteArray jpeg("\xFF\xD8\xFF\xE0\r\n--boundary\x00\xFF\xD9", 19);
        QTest::newRow("reply") << post << postFields("同去！") << QList<QByteArray>() << 1 << quint64(0);
        QTest::newRow("reply with pictures") << post << postFields("<p>看图</p>") << QList<QByteArray>{jpeg, jpeg}
                                             << 1 << quint64(0);
        // Content reading fail makes the portal answer -1.
        QTest::newRow("reply that fails") << post << postFields("fail") << QList<QByteArray>{jpeg} << -1 << quint64(0);
        // A picture's bytes never choose an answer.
        QTest::newRow("a picture reading fail") << post << postFields("ok") << QList<QByteArray>{"fail"} << 1
                                                << quint64(0);
        // A created topic answers with id 3013; every other row expects 0.
        QTest::newRow("new topic")
            << topic
            << QList<QPair<QString, QString>>{{"UserAccount", "13800138000"}, {"SiteId", "1"}, {"ForumId", "11"},
                                              {"ForumTopicTitle", "新主题"}}
            << QList<QByteArray>() << 1 << quint64(3013);
        QTest::newRow("new topic that fails")
            << topic
            << QList<QPair<QString, QString>>{{"UserAccount", "13800138000"}, {"SiteId", "1"}, {"ForumId", "11"},
                                              {"ForumTopicTitle", "fail"}}
            << QList<QByteArray>() << -1 << quint64(0);
    }
    void createsThroughThePortal()
    {
        QFETCH(QString, query);
        QFETCH(Fields, fields);
        QFETCH(QList<QByteArray>, pictures);
        QFETCH(int, code);
        QFETCH(quint64, topicId);
        SamplePortal portal(SampleAnswers::fixtures(), Base);
        const HttpServerRequest request = portalRequest(query, fields, pictures);
        // One decoded part per field and per picture shows the picture bytes did not break or
        // merge parts.
        QCOMPARE(request.parts.size(), fields.size() + pictures.size());
        ForumTopic created;
        // ParseJsonForOne returns the answer's code; a failed or unreadable answer leaves
        // ForumTopicId as checked next.
        QCOMPARE(created.ParseJsonForOne(portalAnswer(portal, request)), code);
        QCOMPARE(created.ForumTopicId, topicId);
    }
};

QTEST_GUILESS_MAIN(TestForumFixtures)
#include "tst_forumfixtures.moc"
