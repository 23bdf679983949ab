// The parse rules of the news, channel, slider, user and favourite records and lists.
#include "ChannelCollections.h"
#include "DocumentNewsCollections.h"
#include "PicSliderCollections.h"
#include "UserCollections.h"
#include "UserFavoriteCollections.h"

#include <QJsonDocument>
#include <QTest>

namespace {
// Parses a test table's text into an object. Malformed JSON aborts the whole run through qFatal
// with the parser's message, so a typo in a row fails loudly instead of reaching the parser under
// test as an empty object.
QJsonObject json(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad test JSON: %s", qPrintable(error.errorString()));
    return doc.object();
}

// Collects the id of every record in ArrayList order through the given accessor. Each entry is
// dereferenced, so every entry must be non-null.
template <class List, class Id>
QList<quint64> ids(const List &list, Id id)
{
    QList<quint64> out;
    for (const auto &record : list.ArrayList)
        out.append(id(*record));
    return out;
}

// Parses the answer with the given list class, its records' id key standing for "Id".
template <class List, class Id>
QList<quint64> parse(const QByteArray &answer, const char *idKey, Id id, int *code)
{
    List list;
    *code = list.ParseJson(json(QByteArray(answer).replace("\"Id\"", QByteArray("\"") + idKey + "\"")));
    return ids(list, id);
}
}

// Checks the parse rules the record and list classes share: one answer table run through four list
// classes, field-by-field reads of single records, the single-record answers of ParseJsonForOne,
// and the slider lookup.
class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    // One table of answers for every list class. Keys are walked in sorted order, at the top
    // and inside each object, so of several non-empty arrays the last in that order wins.
    void listParse_data()
    {
        // Each row gives the raw answer, the ids expected in list order after the key swap in
        // parse, and the code ParseJson must return.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QList<quint64>>("ids");
        QTest::addColumn<int>("code");
        // The result code arrives as a string and is read as the number 1. Records keep the order
        // they have in the answer, not the order of their ids.
        QTest::newRow("records in answer order")
            << QByteArray(R"({"result_code":"1","data":{"list":[{"Id":"3"},{"Id":"1"},{"Id":"2"}]}})")
            << QList<quint64>{3, 1, 2} << 1;
        // An id of "0", a missing id and a null id all read as 0, and each such record is left
        // out. A numeric result code reads the same as a string one.
        QTest::newRow("id 0, no id and null id dropped")
            << QByteArray(R"({"result_code":1,"data":{"list":[{"Id":"5"},{"Id":"0"},{"Title":"x"},{"Id":null},{"Id":"6"}]}})")
            << QList<quint64>{5, 6} << 1;
        // With no result_code the code is 0. Numeric ids are read too, and 7.9 loses its fraction
        // to give 7.
        QTest::newRow("ids as numbers") << QByteArray(R"({"data":{"list":[{"Id":12},{"Id":7.9}]}})")
                                        << QList<quint64>{12, 7} << 0;
        // 2147483647 is the largest signed 32-bit value, so the id is clamped there rather than
        // wrapped, even though the field holds 64 bits.
        QTest::newRow("an id past 32 bits saturates")
            << QByteArray(R"({"data":{"list":[{"Id":"99999999999"}]}})") << QList<quint64>{2147483647} << 0;
        // Arrays are looked for inside each top-level object. "b" sorts after "a", so the array
        // under "b" is read last and replaces the list from "a".
        QTest::newRow("last array of the sorted top-level keys wins")
            << QByteArray(R"({"b":{"x":[{"Id":"2"}]},"a":{"y":[{"Id":"1"}]}})") << QList<quint64>{2} << 0;
        QTest::newRow("last array of the sorted inner keys wins")
            << QByteArray(R"({"data":{"b":[{"Id":"2"}],"a":[{"Id":"1"}]}})") << QList<quint64>{2} << 0;
        // The array under "b" replaces the list from "a" even though every record in it is dropped
        // for its id of 0, so the list ends up empty.
        QTest::newRow("a later array of ids 0 empties the list")
            << QByteArray(R"({"data":{"a":[{"Id":"1"}],"b":[{"Id":"0"}]}})") << QList<quint64>{} << 0;
        // An empty array does not replace the list: only an array with at least one element takes
        // it over.
        QTest::newRow("a later empty array leaves the list")
            << QByteArray(R"({"data":{"a":[{"Id":"1"}],"b":[]}})") << QList<quint64>{1} << 0;
        // Several values are passed over: the array directly at the top, the object "one" inside
        // "data", and every string or number. Only the array inside "data" supplies records, and
        // the string code still reads as 1.
        QTest::newRow("values of other shapes skipped")
            << QByteArray(R"({"result_code":"1","msg":"ok","n":3,"top":[{"Id":"9"}],
                              "data":{"count":"2","one":{"Id":"7"},"list":[{"Id":"4"}]}})")
            << QList<quint64>{4} << 1;
        // Numbers, strings, null and a nested array are not objects, so they are dropped. This
        // includes the nested array that holds a valid record.
        QTest::newRow("elements that are not objects dropped")
            << QByteArray(R"({"data":{"list":[1,"x",null,[{"Id":"8"}],{"Id":"3"}]}})") << QList<quint64>{3} << 0;
        // A negative code is handed back as it stands, and the records beside it are still read.
        QTest::newRow("failure code with records still yields them")
            << QByteArray(R"({"result_code":"-3","data":{"list":[{"Id":"1"}]}})") << QList<quint64>{1} << -3;
        // A code of "0" with nothing else gives 0 and an empty list, the same result as an answer
        // with no code at all.
        QTest::newRow("failure without records") << QByteArray(R"({"result_code":"0"})") << QList<quint64>{} << 0;
        QTest::newRow("empty answer") << QByteArray("{}") << QList<quint64>{} << 0;
    }

    void listParse()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QList<quint64>, ids);
        QFETCH(int, code);
        // Each parse overwrites got, so every comparison checks the code of the call just made.
        int got = 0;
        // The extra parentheses keep the template's commas from splitting the QCOMPARE macro's
        // arguments. Each lambda picks the id field of that class's record.
        QCOMPARE((parse<DocumentNewsCollections>(answer, "DocumentNewsId",
                                                 [](const DocumentNews &r) { return r.DocumentNewsId; }, &got)),
                 ids);
        QCOMPARE(got, code);
        QCOMPARE((parse<ChannelCollections>(answer, "ChannelId", [](const Channel &r) { return r.ChannelId; }, &got)),
                 ids);
        QCOMPARE(got, code);
        QCOMPARE((parse<PicSliderCollections>(answer, "PicSliderId", [](const PicSlider &r) { return r.PicSliderId; },
                                              &got)),
                 ids);
        QCOMPARE(got, code);
        QCOMPARE((parse<UserFavoriteCollections>(answer, "UserFavoriteId",
                                                 [](const UserFavorite &r) { return r.UserFavoriteId; }, &got)),
                 ids);
        QCOMPARE(got, code);
        // The portal sends no user lists: the user list reads nothing and reports 0.
        QCOMPARE((parse<UserCollections>(answer, "UserId", [](const UserInfo &r) { return r.UserId; }, &got)),
                 QList<quint64>{});
        QCOMPARE(got, 0);
    }

    void documentFields()
    {
        DocumentNews d;
        // One object covers the kinds of value a field can meet: ids and counts as strings or
        // numbers, a full and a date-only timestamp, text that isn't a date, a negative count,
        // null and empty strings, and an unknown key that is ignored.
        d.ParseJson(json(R"({"DocumentNewsId":"9","ChannelId":100002,"DocumentNewsTitle":"市政府召开常务会议",
            "DocumentNewsTitleBold":"1","PublishDate":"2026-12-10 08:30:05","CreateDate":"2026-12-09",
            "ShowDate":"12-10","ShowFullDate":"not a date","Hit":"-1","ShowMutiPicInClientList":"2",
            "TitlePic1UploadFileMobilePath":"/upload/a.jpg","TitlePic2UploadFilePath":null,
            "ShowHour":8,"VideoUrl":"","Unknown":"x"})"));
        QCOMPARE(d.DocumentNewsId, 9u);
        // ChannelId arrives as a JSON number rather than a string and reads the same.
        QCOMPARE(d.ChannelId, 100002u);
        QCOMPARE(d.DocumentNewsTitle, QString("市政府召开常务会议"));
        QVERIFY(d.DocumentNewsTitleBold.isNull()); // never read from an answer
        QCOMPARE(d.PublishDate, QDateTime(QDate(2026, 12, 10), QTime(8, 30, 5)));
        // A date without a time reads as midnight of that day.
        QCOMPARE(d.CreateDate, QDateTime(QDate(2026, 12, 9), QTime(0, 0)));
        // Text that doesn't parse leaves the date invalid, and the other fields of the record are
        // still filled.
        QVERIFY(!d.ShowFullDate.isValid());
        QCOMPARE(d.ShowDate, QString("12-10"));
        QCOMPARE(d.Hit, std::numeric_limits<quint64>::max()); // "-1" widened with its sign
        QCOMPARE(d.ShowMutiPicInClientList, 2u);
        QCOMPARE(d.TitlePic1UploadFileMobilePath, QString("/upload/a.jpg"));
        QVERIFY(d.TitlePic2UploadFilePath.isNull()); // null stays null, for the picture readers
        QCOMPARE(d.ShowHour, QString("8"));           // a number in a text field is kept as its text
        // An empty string stays an empty, non-null string, unlike the null picture path above.
        QVERIFY(!d.VideoUrl.isNull() && d.VideoUrl.isEmpty());
        QVERIFY(d.TitlePic3UploadFilePath.isNull()); // absent
    }

    void singleRecordAnswers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("code");
        QTest::addColumn<quint64>("id");
        QTest::addColumn<QString>("title");
        // The object under "document_news" has two entries, so it is read as the record and the
        // code is 1.
        QTest::newRow("one record") << QByteArray(R"({"result_code":"1","document_news":{"DocumentNewsId":"9","DocumentNewsTitle":"标题"}})")
                                    << 1 << quint64(9) << "标题";
        // An object needs more than one entry to count as a record. With only its id, nothing is
        // filled and the id stays 0.
        QTest::newRow("a single-entry object fills nothing")
            << QByteArray(R"({"result_code":"1","document_news":{"DocumentNewsId":"9"}})") << 1 << quint64(0)
            << QString();
        // Objects are read in key order, and each fills only the keys it carries: "b" replaces the
        // title from "a" but leaves the id from "a". With no result_code the code is 0.
        QTest::newRow("later objects overwrite what they carry")
            << QByteArray(R"({"a":{"DocumentNewsId":"9","DocumentNewsTitle":"旧"},"b":{"DocumentNewsTitle":"新","Hit":"3"}})")
            << 0 << quint64(9) << "新";
        // The single-record read ignores the array and the string, yet it still returns the code
        // -6.
        QTest::newRow("values of other shapes ignored")
            << QByteArray(R"({"result_code":"-6","list":[{"DocumentNewsId":"9","Hit":"1"}],"msg":"参数错误"})") << -6
            << quint64(0) << QString();
    }

    void singleRecordAnswers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, code);
        QFETCH(quint64, id);
        QFETCH(QString, title);
        DocumentNews d;
        QCOMPARE(d.ParseJsonForOne(json(answer)), code);
        QCOMPARE(d.DocumentNewsId, id);
        QCOMPARE(d.DocumentNewsTitle, title);
        UserFavorite f;
        // The same answer, with the two keys renamed, holds UserFavorite to the same rules. The
        // two replacements don't interfere, because neither old name contains the other.
        QCOMPARE(f.ParseJsonForOne(json(QByteArray(answer).replace("DocumentNewsId", "UserFavoriteId")
                                            .replace("DocumentNewsTitle", "UserFavoriteTitle"))),
                 code);
        QCOMPARE(f.UserFavoriteId, id);
        QCOMPARE(f.UserFavoriteTitle, title);
    }

    void channelAndSliderFields()
    {
        Channel c;
        // Ids and dates arrive as strings. The third compress-path picture key is read like the
        // others.
        c.ParseJson(json(R"({"ChannelId":"100076","ChannelName":"区县","ParentId":"0","CreateDate":"2026-01-05 10:00:00",
                            "DirectUrl":"/h/zt.html","TitlePic3UploadFileCompressPath2":"/upload/c.jpg"})"));
        QCOMPARE(c.ChannelId, 100076u);
        QCOMPARE(c.ChannelName, QString("区县"));
        QCOMPARE(c.CreateDate, QDateTime(QDate(2026, 1, 5), QTime(10, 0)));
        QCOMPARE(c.DirectUrl, QString("/h/zt.html"));
        QCOMPARE(c.TitlePic3UploadFileCompressPath2, QString("/upload/c.jpg"));

        PicSlider p;
        // TableType and TableId arrive as strings and read as numbers. A null DirectUrl stays
        // null.
        p.ParseJson(json(R"({"PicSliderId":"6","PicSliderTitle":"冬季长跑","UploadFilePath":"/upload/s.jpg",
                            "TableType":"103","TableId":"12","CreateDate":"2026-12-01","DirectUrl":null})"));
        QCOMPARE(p.PicSliderId, 6u);
        QCOMPARE(p.PicSliderTitle, QString("冬季长跑"));
        QCOMPARE(p.UploadFilePath, QString("/upload/s.jpg"));
        QCOMPARE(p.TableType, 103u);
        QCOMPARE(p.TableId, 12u);
        QCOMPARE(p.CreateDate, QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
        QVERIFY(p.DirectUrl.isNull());
    }

    void sliderLookup()
    {
        auto item = [](quint64 id, const char *title) {
            auto p = std::make_shared<PicSlider>();
            p->PicSliderId = id;
            p->PicSliderTitle = title;
            return p;
        };
        auto list = std::make_shared<PicSliderCollections>();
        // Two records share id 6, so the order in which the lookup searches can be seen.
        list->ArrayList = {item(4, "a"), item(6, "first"), item(6, "second")};
        // The lookup returns the first match in list order.
        QCOMPARE(PicSliderCollections::getPicSliderByPicSliderId(6, list)->PicSliderTitle, QString("first"));
        // An id absent from the list gives a null pointer, and so do an empty list and a null list
        // on the next lines.
        QVERIFY(!PicSliderCollections::getPicSliderByPicSliderId(5, list));
        QVERIFY(!PicSliderCollections::getPicSliderByPicSliderId(6, std::make_shared<PicSliderCollections>()));
        QVERIFY(!PicSliderCollections::getPicSliderByPicSliderId(6, nullptr));
        // It looks in the list it is given, not in its own.
        PicSliderCollections own;
        own.ArrayList = {item(9, "own")};
        QVERIFY(!own.getPicSliderByPicSliderId(9, list));
    }
};

// The test shows no widgets, so a core application is enough. The moc include is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
