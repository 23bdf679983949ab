// The activities' records and lists: every key of both records, single-record and list
// answers, and the odd values the portal writes (missing dates, numbers written as words).
#include "ActivityCollections.h"
#include "ActivityUserCollections.h"

#include <QJsonDocument>
#include <QTest>

namespace {
// Parses test text into an object. Malformed text stops the whole run through qFatal, so a typo in
// a data row shows up as a fatal message instead of being parsed as an empty object. A top-level
// array also comes back as an empty object from doc.object().
QJsonObject json(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad test JSON: %s", qPrintable(error.errorString()));
    return doc.object();
}

// Builds expected values only, from the full "yyyy-MM-dd HH:mm:ss" form. A date-only text gives an
// invalid value here, which is why expectations spell out a midnight time.
QDateTime at(const char *text)
{
    return QDateTime::fromString(QLatin1String(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The ten path kinds of one title picture, in the same order that picturePaths lists its members
// for each picture. Three pictures times ten kinds give the 30 keys.
const char *const kPictureKinds[] = {"Path",       "MobilePath",     "PadPath",        "ThumbPath1",    "ThumbPath2",
                                     "ThumbPath3", "WatermarkPath1", "WatermarkPath2", "CompressPath1", "CompressPath2"};

// Every title-picture path of an activity, by key, in the record's order.
QList<QPair<QString, QString>> picturePaths(const Activity &a)
{
    // The table must stay picture-major, with the kinds in kPictureKinds order, because the loop
    // pairs keys with members through the running index n. Example: pic 2 with kind "PadPath"
    // reads members[10 + 2] = TitlePic2UploadFilePadPath. A swapped entry would pair a key with
    // the wrong member, and activityKeys would fail.
    const QString *const members[] = {
        &a.TitlePic1UploadFilePath,           &a.TitlePic1UploadFileMobilePath,     &a.TitlePic1UploadFilePadPath,
        &a.TitlePic1UploadFileThumbPath1,     &a.TitlePic1UploadFileThumbPath2,     &a.TitlePic1UploadFileThumbPath3,
        &a.TitlePic1UploadFileWatermarkPath1, &a.TitlePic1UploadFileWatermarkPath2, &a.TitlePic1UploadFileCompressPath1,
        &a.TitlePic1UploadFileCompressPath2,  &a.TitlePic2UploadFilePath,           &a.TitlePic2UploadFileMobilePath,
        &a.TitlePic2UploadFilePadPath,        &a.TitlePic2UploadFileThumbPath1,     &a.TitlePic2UploadFileThumbPath2,
        &a.TitlePic2UploadFileThumbPath3,     &a.TitlePic2UploadFileWatermarkPath1, &a.TitlePic2UploadFileWatermarkPath2,
        &a.TitlePic2UploadFileCompressPath1,  &a.TitlePic2UploadFileCompressPath2,  &a.TitlePic3UploadFilePath,
        &a.TitlePic3UploadFileMobilePath,     &a.TitlePic3UploadFilePadPath,        &a.TitlePic3UploadFileThumbPath1,
        &a.TitlePic3UploadFileThumbPath2,     &a.TitlePic3UploadFileThumbPath3,     &a.TitlePic3UploadFileWatermarkPath1,
        &a.TitlePic3UploadFileWatermarkPath2, &a.TitlePic3UploadFileCompressPath1,  &a.TitlePic3UploadFileCompressPath2,
    };
    QList<QPair<QString, QString>> out;
    int n = 0;
    for (int pic = 1; pic <= 3; ++pic)
        for (const char *kind : kPictureKinds)
            out.append({QStringLiteral("TitlePic%1UploadFile%2").arg(pic).arg(QLatin1String(kind)), *members[n++]});
    return out;
}
}

class TestActivityRecords : public QObject
{
    Q_OBJECT

private slots:
    // Fills every key the record reads, plus SiteId, which it ignores. Ids and counts are sent as
    // strings and checked as unsigned values.
    void activityKeys()
    {
        QJsonObject object{
            {"ActivityId", "12"},
            {"ChannelId", "100035"},
            {"ActivityTitle", "新年亲子读书会"},
            {"ActivityIntro", "亲子共读绘本"},
            {"ActivityContent", "<p>现场<img src=\"/upload/activity/640x360/a.jpg\"/></p>"},
            {"CreateDate", "2026-12-07 09:00:00"},
            {"PublishDate", "2026-12-07 09:30:00"},
            {"BeginDate", "2027-01-02"},
            {"EndDate", "2027-01-02 11:30:00"},
            {"DirectUrl", "http://example.org/act/12"},
            {"EnableTicket", "1"},
            {"TicketLimitCount", "40"},
            {"TicketPrice", "19.90"},
            {"SiteId", "1"}, // not a key of the record
        };
        // Each picture key gets a distinct path, "/upload/activity/1.jpg" through
        // "/upload/activity/30.jpg", in picturePaths order. A member read from the wrong key
        // therefore shows up as a mismatch instead of an equal copy.
        int n = 0;
        for (int pic = 1; pic <= 3; ++pic)
            for (const char *kind : kPictureKinds)
                object.insert(QStringLiteral("TitlePic%1UploadFile%2").arg(pic).arg(QLatin1String(kind)),
                              QStringLiteral("/upload/activity/%1.jpg").arg(++n));

        Activity a;
        a.ParseJson(object);
        QCOMPARE(a.ActivityId, 12u);
        QCOMPARE(a.ChannelId, 100035u);
        QCOMPARE(a.ActivityTitle, QString("新年亲子读书会"));
        QCOMPARE(a.ActivityIntro, QString("亲子共读绘本"));
        QCOMPARE(a.ActivityContent, QString("<p>现场<img src=\"/upload/activity/640x360/a.jpg\"/></p>"));
        QCOMPARE(a.CreateDate, at("2026-12-07 09:00:00"));
        QCOMPARE(a.PublishDate, at("2026-12-07 09:30:00"));
        QCOMPARE(a.BeginDate, at("2027-01-02 00:00:00")); // a short text is a day
        QCOMPARE(a.EndDate, at("2027-01-02 11:30:00"));
        QCOMPARE(a.DirectUrl, QString("http://example.org/act/12"));
        const auto paths = picturePaths(a);
        // The loop below relies on this count: ten kinds times three pictures.
        QCOMPARE(paths.size(), 30);
        for (qsizetype i = 0; i < paths.size(); ++i)
            QCOMPARE(paths[i].second, object.value(paths[i].first).toString());
        QCOMPARE(a.EnableTicket, 1u);
        QCOMPARE(a.TicketLimitCount, 40u);
        QVERIFY(a.TicketPrice.has_value());
        // TicketPrice is an optional Decimal, compared with the decimal parsed from the same text
        // and not with a floating value.
        QCOMPARE(*a.TicketPrice, Decimal::fromString("19.90"));
    }

    // Each row's record always carries ActivityId 5. The columns give the expected ticket flag and
    // whether BeginDate and TicketPrice end up set; EndDate and the title are expected to stay
    // unset in every row.
    void activityOddValues_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<quint64>("enableTicket");
        QTest::addColumn<bool>("hasBegin");
        QTest::addColumn<bool>("hasPrice");

        QTest::newRow("dates left out") << QByteArray(R"({"ActivityId":"5"})") << quint64(0) << false << false;
        QTest::newRow("dates null, price null")
            << QByteArray(R"({"ActivityId":"5","BeginDate":null,"EndDate":null,"TicketPrice":null})") << quint64(0)
            << false << false;
        QTest::newRow("dates empty or not dates")
            << QByteArray(R"({"ActivityId":"5","BeginDate":"","EndDate":"明天"})") << quint64(0) << false << false;
        // The text "yes" yields 0, while the number 2 yields 2: a flag that does not read as a
        // number counts as zero.
        QTest::newRow("ticket flag as a word") << QByteArray(R"({"ActivityId":"5","EnableTicket":"yes"})")
                                               << quint64(0) << false << false;
        QTest::newRow("ticket flag as a number") << QByteArray(R"({"ActivityId":"5","EnableTicket":2})") << quint64(2)
                                                 << false << false;
        QTest::newRow("ticket flag empty") << QByteArray(R"({"ActivityId":"5","EnableTicket":""})") << quint64(0)
                                           << false << false;
        // The only row where both are set: the bare number 80 still gives a price, and the
        // date-only "2026-12-20" gives a valid BeginDate.
        QTest::newRow("price a number") << QByteArray(R"({"ActivityId":"5","BeginDate":"2026-12-20","TicketPrice":80})")
                                        << quint64(0) << true << true;
    }
    void activityOddValues()
    {
        QFETCH(QByteArray, object);
        QFETCH(quint64, enableTicket);
        QFETCH(bool, hasBegin);
        QFETCH(bool, hasPrice);

        Activity a;
        a.ParseJson(json(object));
        QCOMPARE(a.ActivityId, 5u);
        QCOMPARE(a.EnableTicket, enableTicket);
        QCOMPARE(a.BeginDate.isValid(), hasBegin);
        QVERIFY(!a.EndDate.isValid());
        QCOMPARE(a.TicketPrice.has_value(), hasPrice);
        // A fresh record keeps a null QString for a title it never received, not merely an empty
        // one.
        QVERIFY(a.ActivityTitle.isNull());
    }

    // Parses twice into the same record. The second object holds only ChannelId, so the id 3, the
    // title and the flag 1 from the first call survive, while ChannelId takes the new value.
    void absentKeysKeepWhatWasThere()
    {
        Activity a;
        a.ParseJson(json(R"({"ActivityId":"3","ActivityTitle":"老城区摄影大赛","EnableTicket":"1"})"));
        a.ParseJson(json(R"({"ChannelId":"100034"})"));
        QCOMPARE(a.ActivityId, 3u);
        QCOMPARE(a.ActivityTitle, QString("老城区摄影大赛"));
        QCOMPARE(a.EnableTicket, 1u);
        QCOMPARE(a.ChannelId, 100034u);
    }

    // Sign-up records read their ids from strings, as activities do. ParseJsonForOne returns
    // result_code as an int and fills the record from the nested "activity_user" object.
    void activityUserKeys()
    {
        ActivityUser u;
        u.ParseJson(json(R"({"ActivityUserId":"7001","ActivityId":"12","UserId":"10001","CreateDate":"2026-12-08"})"));
        QCOMPARE(u.ActivityUserId, 7001u);
        QCOMPARE(u.ActivityId, 12u);
        QCOMPARE(u.UserId, 10001u);

        ActivityUser one;
        QCOMPARE(one.ParseJsonForOne(json(R"({"result_code":"1","activity_user":{"ActivityUserId":"7010","UserId":"7"}})")),
                 1);
        QCOMPARE(one.ActivityUserId, 7010u);
        QCOMPARE(one.UserId, 7u);
    }

    // Rows give the expected return code, id and title after ParseJsonForOne reads a whole answer.
    // A missing result_code comes back as 0.
    void singleAnswer_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("code");
        QTest::addColumn<quint64>("id");
        QTest::addColumn<QString>("title");

        QTest::newRow("one record") << QByteArray(R"({"result_code":"1","activity":{"ActivityId":"4","ActivityTitle":"新年音乐会惠民票"}})")
                                    << 1 << quint64(4) << "新年音乐会惠民票";
        QTest::newRow("only a code") << QByteArray(R"({"result_code":"-9"})") << -9 << quint64(0) << QString();
        QTest::newRow("no code") << QByteArray(R"({"activity":{"ActivityId":"4","ChannelId":"1"}})") << 0 << quint64(4)
                                 << QString();
        // An object of one entry is not a record; later records overwrite earlier ones.
        QTest::newRow("one-entry object skipped")
            << QByteArray(R"({"result_code":"1","a":{"ActivityId":"4","ActivityTitle":"甲"},"b":{"ActivityId":"9"}})")
            << 1 << quint64(4) << "甲";
        // The same two objects, but "b" now has two entries, so it counts as a record. Its
        // ActivityId 9 replaces 4, while the title, absent from "b", keeps the value read from
        // "a".
        QTest::newRow("later record overwrites")
            << QByteArray(R"({"result_code":"1","a":{"ActivityId":"4","ActivityTitle":"甲"},"b":{"ActivityId":"9","ChannelId":"2"}})")
            << 1 << quint64(9) << "甲";
    }
    void singleAnswer()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, code);
        QFETCH(quint64, id);
        QFETCH(QString, title);
        Activity a;
        QCOMPARE(a.ParseJsonForOne(json(answer)), code);
        QCOMPARE(a.ActivityId, id);
        QCOMPARE(a.ActivityTitle, title);
    }

    // The same answer text feeds every collection in lists(). Each row writes a neutral "Id" key,
    // which the test renames to the field that collection keys on.
    void lists_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("code");
        QTest::addColumn<QList<quint64>>("ids");

        // Records whose id is 0 or missing are dropped and the rest keep their order: 3, 0, 7 and
        // {} give {3, 7}.
        QTest::newRow("records without an id dropped")
            << QByteArray(R"({"result_code":"1","x":{"list":[{"Id":"3"},{"Id":"0"},{"Id":"7"},{}]}})") << 1
            << QList<quint64>{3, 7};
        // The list from "a" is replaced by the later non-empty list in "b", which gives {5}. The
        // empty "more" array that follows does not clear it.
        QTest::newRow("the last non-empty array wins")
            << QByteArray(R"({"result_code":"1","a":{"list":[{"Id":"1"},{"Id":"2"}]},"b":{"list":[{"Id":"5"}],"more":[]}})")
            << 1 << QList<quint64>{5};
        // Empty arrays, a bare array and a string hold no records, so the list stays empty; code 2
        // is still returned.
        QTest::newRow("empty arrays and other shapes") << QByteArray(R"({"result_code":"2","a":{"list":[]},"b":[1,2],"c":"x"})")
                                                       << 2 << QList<quint64>{};
        QTest::newRow("no code") << QByteArray(R"({"a":{"list":[{"Id":"8"}]}})") << 0 << QList<quint64>{8};
    }
    void lists()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, code);
        QFETCH(QList<quint64>, ids);

        ActivityCollections activities;
        // QByteArray(answer) makes a copy before the rename, so answer keeps "Id" for the two
        // renames further down.
        QCOMPARE(activities.ParseJson(json(QByteArray(answer).replace("\"Id\"", "\"ActivityId\""))), code);
        QList<quint64> got;
        for (const ActivityPtr &a : activities.ArrayList)
            got.append(a->ActivityId);
        QCOMPARE(got, ids);

        // Sign-ups keep theirs by the sign-up's id, not the activity's.
        ActivityUserCollections signUps;
        QCOMPARE(signUps.ParseJson(json(QByteArray(answer).replace("\"Id\"", "\"ActivityUserId\""))), code);
        got.clear();
        for (const ActivityUserPtr &u : signUps.ArrayList)
            got.append(u->ActivityUserId);
        QCOMPARE(got, ids);
        // The same answer keyed by ActivityId gives the sign-ups no ids of their own, so every
        // record is dropped.
        ActivityUserCollections byActivity;
        byActivity.ParseJson(json(QByteArray(answer).replace("\"Id\"", "\"ActivityId\"")));
        QVERIFY(byActivity.ArrayList.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestActivityRecords)
#include "tst_activityrecords.moc"
