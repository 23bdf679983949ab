// The sample portal's activity answers read through our own records: both channels' lists and
// every activity they name, the user's activities, the sign-up list, and the sign-up answers
// chosen by the activity asked for.
#include "PortalStub.h"
#include "ActivityCollections.h"
#include "ActivityDetailGen.h"
#include "ActivityUserCollections.h"
#include "SampleAnswers.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {
using SampleAnswers::ask;
using SampleAnswers::fixtures;

// Returns the parsed single-activity sample for this id, or null when ParseJsonForOne gives
// anything but 1, so callers treat null as "no readable answer for that id".
ActivityPtr activity(quint64 id)
{
    auto one = std::make_shared<Activity>();
    // The file name follows the stub's request naming, so a missing or failed answer for the id
    // shows up here as a null result rather than an exception.
    if (one->ParseJsonForOne(SampleAnswers::file("activity", QString("get_one@activity_id=%1").arg(id))) != 1)
        return nullptr;
    return one;
}

}

// Checks the sample portal's answers through the app's own parsers, so a broken or inconsistent
// sample fails here before any page test uses it.
class TestActivityFixtures : public QObject
{
    Q_OBJECT

private slots:
    void everyAnswerIsAnObjectWithACode()
    {
        // An empty string means no answer in the two folders is faulty; any other value is printed
        // by QCOMPARE as the actual result and names the problem.
        QCOMPARE(SampleAnswers::firstBadAnswer({"activity", "activity_user"}), QString());
    }

    // Each listed activity is cross-checked against its single answer, while counters over both
    // channels make sure the samples cover tickets, missing pictures, missing dates, ended
    // activities and the web mode.
    void channelsListTheirActivities()
    {
        // Accepts only pictures under a sized folder, e.g. "/upload/activity/300x200/a.jpg"
        // matches but "/upload/activity/a.jpg" does not.
        const QRegularExpression sized(QStringLiteral("^/upload/activity/\\d+x\\d+/.*\\.jpg$"));
        QSet<quint64> all;
        // Only the totals after both channels are checked, so one channel may lack a case the
        // other supplies.
        int withTickets = 0, withoutPicture = 0, withoutDates = 0, ended = 0, webMode = 0;
        // A fixed reference time keeps the "ended" count independent of when the test runs.
        const QDateTime now = QDateTime::fromString("2026-12-13 12:00:00", "yyyy-MM-dd HH:mm:ss");
        for (quint64 channel : {100034u, 100035u}) {
            ActivityCollections list;
            QCOMPARE(list.ParseJson(SampleAnswers::file("activity", QString("list_of_channel@channel_id=%1").arg(channel))), 1);
            QVERIFY(list.ArrayList.size() >= 5);
            for (const ActivityPtr &a : list.ArrayList) {
                QCOMPARE(a->ChannelId, channel);
                QVERIFY(!a->ActivityTitle.isEmpty() && a->CreateDate.isValid());
                // The full record must exist for every listed id; QVERIFY2 prints the title so a
                // failure names the activity.
                const ActivityPtr full = activity(a->ActivityId);
                QVERIFY2(full, qPrintable(a->ActivityTitle));
                QCOMPARE(full->ActivityTitle, a->ActivityTitle);
                QCOMPARE(full->EnableTicket, a->EnableTicket);
                // The single answer carries the long content the list leaves out, so a short one
                // means the wrong file was read.
                QVERIFY(full->ActivityContent.size() > 450);
                QCOMPARE(full->DirectUrl, a->DirectUrl);
                if (!full->DirectUrl.isEmpty()) {
                    ++webMode;
                    QCOMPARE(full->DirectUrl, QString("http://127.0.0.1:8080/h/activity/open-day.html"));
                    // The stub serves this page from the static folder, so the file must exist for
                    // the link to open.
                    QVERIFY(QFileInfo(fixtures() + "/static/h/activity/open-day.html").isFile());
                }
                if (full->TitlePic1UploadFilePath.isEmpty()) {
                    ++withoutPicture;
                } else {
                    QVERIFY2(sized.match(full->TitlePic1UploadFilePath).hasMatch(), qPrintable(full->TitlePic1UploadFilePath));
                    QVERIFY2(sized.match(full->TitlePic1UploadFileMobilePath).hasMatch(),
                             qPrintable(full->TitlePic1UploadFileMobilePath));
                    // Activities with a picture also embed an uploaded image in their content.
                    QVERIFY(full->ActivityContent.contains(QStringLiteral("src=\"/upload/activity/")));
                }
                // Booleans add 0 or 1, so this counts activities with tickets.
                withTickets += full->EnableTicket != 0;
                // Counts only records where both dates are invalid; one valid date is enough to
                // leave it out.
                withoutDates += !full->BeginDate.isValid() && !full->EndDate.isValid();
                // An invalid end date counts as not ended.
                ended += full->EndDate.isValid() && full->EndDate < now;
                // The set drops duplicate ids, so an activity listed by both channels counts once
                // toward the 12.
                all.insert(a->ActivityId);
            }
        }
        QCOMPARE(all.size(), 12);
        // Ticket and ticketless activities must both occur.
        QVERIFY(withTickets > 0 && withTickets < all.size());
        QVERIFY(withoutPicture > 0);
        QCOMPARE(withoutDates, 1);
        QCOMPARE(webMode, 1); // activity 7 opens its own web page
        QVERIFY(ended > 0);

        // The picture slider and the favourites name activity 12.
        const ActivityPtr twelve = activity(12);
        QVERIFY(twelve);
        QCOMPARE(twelve->ActivityTitle, QString("新年亲子读书会"));

        // An activity nobody wrote answers a failure.
        Activity unknown;
        // Asked through the stub's routing with an empty body; an id with no written answer must
        // give -1, not a parse of some other file.
        QCOMPARE(unknown.ParseJsonForOne(ask("/default.php?client=iphone&mod=activity&f=get_one&site_id=1&activity_id=99", "")), -1);
    }

    void theUsersActivitiesAndSignUps()
    {
        ActivityCollections mine;
        // The user's list needs the account and password in the form body, as the app sends them.
        QCOMPARE(mine.ParseJson(ask("/default.php?client=iphone&mod=activity&f=list_of_user&site_id=1&ps=10&p=1",
                                    "UserAccount=13800138000&UserPass=p")),
                 1);
        QVERIFY(!mine.ArrayList.isEmpty());
        // Each of the user's activities must also have its own single answer.
        for (const ActivityPtr &a : mine.ArrayList)
            QVERIFY(activity(a->ActivityId));

        ActivityUserCollections signUps;
        // The sign-up list for activity 12; every entry must belong to that activity.
        QCOMPARE(signUps.ParseJson(ask("/default.php?client=iphone&mod=activity&f=list&site_id=1&activity_id=12&ps=20&p=1", "")), 1);
        QVERIFY(!signUps.ArrayList.isEmpty());
        for (const ActivityUserPtr &u : signUps.ArrayList)
            QCOMPARE(u->ActivityId, 12u);
    }

    // The sign-up answers by the activity asked for: each code the activity page tells apart.
    void signUpAnswersByActivity_data()
    {
        QTest::addColumn<QByteArray>("activityId");
        QTest::addColumn<int>("code");
        QTest::newRow("open activity: signed up") << QByteArray("2") << 1;
        QTest::newRow("already signed up") << QByteArray("12") << -9;
        QTest::newRow("ended activity") << QByteArray("6") << 0;
        QTest::newRow("contest closed") << QByteArray("3") << -1;
    }
    void signUpAnswersByActivity()
    {
        // The stub picks the create answer by the activity id in the body, and ParseJsonForOne
        // returns that answer's code, compared directly with the column.
        QFETCH(QByteArray, activityId);
        QFETCH(int, code);
        Activity answered;
        QCOMPARE(answered.ParseJsonForOne(ask("/default.php?client=iphone&mod=activity_user&f=create&site_id=1",
                                              "UserAccount=13800138000&UserPass=p&activity_id=" + activityId)),
                 code);
    }

    // The e-ticket web page finds the activity and the reader by what the activity page sends;
    // a value changed on the way (unescaped base64) finds nothing.
    void theTicketPage_data()
    {
        QTest::addColumn<quint64>("activityId");
        QTest::addColumn<quint64>("userId");
        QTest::addColumn<bool>("spoilDigest");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the sample reader's ticket") << quint64(12) << quint64(10001) << false << QString("新年亲子读书会");
        QTest::newRow("another activity") << quint64(4) << quint64(10001) << false << QString("电子券</div><h1>");
        QTest::newRow("unknown reader") << quint64(12) << quint64(10002) << false << QString("电子券无效");
        QTest::newRow("unknown activity") << quint64(99) << quint64(10001) << false << QString("电子券无效");
        QTest::newRow("digest changed on the way") << quint64(12) << quint64(10001) << true << QString("电子券无效");
    }
    void theTicketPage()
    {
        QFETCH(quint64, activityId);
        QFETCH(quint64, userId);
        QFETCH(bool, spoilDigest);
        QFETCH(QString, expected);
        // Builds the address exactly as the activity page does, so the test covers the same digest
        // the page produces.
        QString address = ActivityDetailGen::ticketAddress(SampleAnswers::Base, 1, activityId, userId, "k3y!Sam9");
        if (spoilDigest)
            address.replace("&activity_id_md5=", "&activity_id_md5=0");
        const QUrl url(address);
        // FullyEncoded keeps the escapes as sent, so the stub sees the same bytes a browser would.
        const HttpServerResponse response = SampleAnswers::respond(
            url.path(QUrl::FullyEncoded).toUtf8() + '?' + url.query(QUrl::FullyEncoded).toUtf8(), {}, "GET");
        // The page answers 200 even for an invalid ticket; only its text tells valid from invalid.
        QCOMPARE(response.status, 200);
        const QString page = QString::fromUtf8(response.body);
        QVERIFY2(page.contains(expected), qPrintable(page.right(300)));
        // The invalid text must appear exactly when it is expected, so a page showing both a title
        // and the invalid text also fails.
        QCOMPARE(page.contains("电子券无效"), expected == "电子券无效");
    }
};

// No widgets are needed here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestActivityFixtures)
#include "tst_activityfixtures.moc"
