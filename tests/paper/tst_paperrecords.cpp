// The printed newspaper's records and lists: every key of each record, the single-record and
// list answers, bad values and the picture lookup.
#include "NewspaperArticleCollections.h"
#include "NewspaperArticlePicCollections.h"
#include "NewspaperCollections.h"
#include "NewspaperPageCollections.h"

#include <QJsonDocument>
#include <QTest>

namespace {
// Parses a test literal and aborts the whole run through qFatal when the text is not valid JSON,
// so a typo in test data fails loudly instead of silently becoming an empty object that most
// checks below would then misread as parser behaviour.
QJsonObject json(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad test JSON: %s", qPrintable(error.errorString()));
    return doc.object();
}

// Builds an expected timestamp in the same "yyyy-MM-dd HH:mm:ss" form the records are fed, so each
// comparison checks that the parser reads that form; text in any other form yields an invalid
// QDateTime.
QDateTime at(const char *text)
{
    return QDateTime::fromString(QLatin1String(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The ids a list class keeps from an answer, its records' id key standing for "Id".
template <class List, class Id>
QList<quint64> listIds(const QByteArray &answer, const char *idKey, Id id, int *code)
{
    // Works on a copy, because replace changes its receiver and the answer is const and shared by
    // all four calls; each quoted "Id" becomes the class's own key, e.g. {"Id":"3"} with
    // "NewspaperId" becomes {"NewspaperId":"3"}.
    List list;
    *code = list.ParseJson(json(QByteArray(answer).replace("\"Id\"", QByteArray("\"") + idKey + "\"")));
    QList<quint64> out;
    // Keeps ArrayList's order, so a result of {3, 1, 2} shows that records stay in answer order
    // rather than being sorted by id.
    for (const auto &record : list.ArrayList)
        out.append(id(*record));
    return out;
}

// Sets only the id and the compressed path of each picture, which is all the lookup test reads;
// the path tells which element a lookup returned.
NewspaperArticlePicCollectionsPtr pictures(std::initializer_list<std::pair<quint64, const char *>> items)
{
    auto list = std::make_shared<NewspaperArticlePicCollections>();
    for (const auto &[id, path] : items) {
        auto pic = std::make_shared<NewspaperArticlePic>();
        pic->NewspaperArticlePicId = id;
        pic->UploadFileCompressPath1 = QLatin1String(path);
        list->ArrayList.append(pic);
    }
    return list;
}
}

// Registers the shared-pointer type with Qt's meta-type system so it can serve as a QTest data
// column in pictureLookup_data.
Q_DECLARE_METATYPE(NewspaperArticlePicCollectionsPtr)

class TestPaperRecords : public QObject
{
    Q_OBJECT

private slots:
    // Keys are matched by exact case: the lowercase "newspaperid" holding 9 and the unknown
    // "Other" must leave NewspaperId at 301, and a date with no time part must read as midnight.
    void issueKeys()
    {
        Newspaper issue;
        issue.ParseJson(json(R"({"NewspaperId":"301","ChannelId":"15","NewspaperTitle":"城市日报 2026年12月12日",
            "PublishDate":"2026-12-12","CreateDate":"2026-12-11 22:30:05","newspaperid":"9","Other":"x"})"));
        QCOMPARE(issue.NewspaperId, 301u);
        QCOMPARE(issue.ChannelId, 15u);
        QCOMPARE(issue.NewspaperTitle, QString("城市日报 2026年12月12日"));
        QCOMPARE(issue.PublishDate, QDateTime(QDate(2026, 12, 12), QTime(0, 0)));
        QCOMPARE(issue.CreateDate, at("2026-12-11 22:30:05"));
    }

    void pageKeys()
    {
        NewspaperPage page;
        // Set before parsing so the check below shows that ParseJson leaves this field alone even
        // though the answer carries "9".
        page.NewspaperPageIndex = 4; // set by the pages that list an issue, never by an answer
        page.ParseJson(json(R"({"NewspaperPageId":"3011","NewspaperId":"301","NewspaperPageName":"要闻",
            "NewspaperPageNo":"A01","PicUploadFilePath":"/upload/p/a01.jpg",
            "PicUploadFileCompressPath1":"/upload/p/750x1100/a01.jpg","NewspaperPageIndex":"9"})"));
        QCOMPARE(page.NewspaperPageId, 3011u);
        QCOMPARE(page.NewspaperId, 301u);
        QCOMPARE(page.NewspaperPageName, QString("要闻"));
        QCOMPARE(page.NewspaperPageNo, QString("A01"));
        QCOMPARE(page.PicUploadFilePath, QString("/upload/p/a01.jpg"));
        QCOMPARE(page.PicUploadFileCompressPath1, QString("/upload/p/750x1100/a01.jpg"));
        QCOMPARE(page.NewspaperPageIndex, 4);
        // A fresh page must start at index 0, which is what list parsing leaves in every record.
        QCOMPARE(NewspaperPage().NewspaperPageIndex, 0);
    }

    // Twelve keys are listed literally and eleven more are built from the path suffixes, giving
    // the 23 in total.
    void articleKeys()
    {
        // Every one of the 23 keys, each with its own value.
        QJsonObject object{{"NewspaperArticleId", "30101"},
                           {"NewspaperPageId", "3011"},
                           {"NewspaperArticleTitle", "标题"},
                           {"NewspaperArticleSubTitle", "副题"},
                           {"NewspaperArticleCiteTitle", "引题"},
                           {"NewspaperArticleContent", "<p>正文</p>"},
                           {"PicMapping", "map"},
                           {"DirectUrl", "http://example.com/a"},
                           {"CreateDate", "2026-12-12 05:00:00"},
                           {"Sort", "3"},
                           {"HitCount", "120"},
                           {"CommentCount", "4"}};
        const QStringList paths = {"FilePath",       "FileMobilePath",     "FilePadPath",        "FileThumbPath1",
                                   "FileThumbPath2", "FileThumbPath3",     "FileWatermarkPath1", "FileWatermarkPath2",
                                   "FileCompressPath1", "FileCompressPath2", "FileCutPath1"};
        // Each suffix gives a distinct key and value, e.g. "FilePath" gives key
        // "TitlePic1UploadFilePath" with value "/upload/FilePath.jpg", so a value written into the
        // wrong field fails its comparison.
        for (const QString &p : paths)
            object.insert("TitlePic1Upload" + p, "/upload/" + p + ".jpg");
        NewspaperArticle article;
        article.ParseJson(object);
        QCOMPARE(article.NewspaperArticleId, 30101u);
        QCOMPARE(article.NewspaperPageId, 3011u);
        QCOMPARE(article.NewspaperArticleTitle, QString("标题"));
        QCOMPARE(article.NewspaperArticleSubTitle, QString("副题"));
        QCOMPARE(article.NewspaperArticleCiteTitle, QString("引题"));
        QCOMPARE(article.NewspaperArticleContent, QString("<p>正文</p>"));
        QCOMPARE(article.PicMapping, QString("map"));
        QCOMPARE(article.DirectUrl, QString("http://example.com/a"));
        QCOMPARE(article.CreateDate, at("2026-12-12 05:00:00"));
        QCOMPARE(article.Sort, 3u);
        QCOMPARE(article.HitCount, 120u);
        QCOMPARE(article.CommentCount, 4u);
        // Must follow the same order as paths, since the loop below pairs the two by index.
        const QString got[] = {article.TitlePic1UploadFilePath,           article.TitlePic1UploadFileMobilePath,
                               article.TitlePic1UploadFilePadPath,        article.TitlePic1UploadFileThumbPath1,
                               article.TitlePic1UploadFileThumbPath2,     article.TitlePic1UploadFileThumbPath3,
                               article.TitlePic1UploadFileWatermarkPath1, article.TitlePic1UploadFileWatermarkPath2,
                               article.TitlePic1UploadFileCompressPath1,  article.TitlePic1UploadFileCompressPath2,
                               article.TitlePic1UploadFileCutPath1};
        for (qsizetype n = 0; n < paths.size(); ++n)
            QCOMPARE(got[n], "/upload/" + paths[n] + ".jpg");
    }

    void pictureKeys()
    {
        NewspaperArticlePic pic;
        pic.ParseJson(json(R"({"NewspaperArticlePicId":"7","NewspaperArticleId":"30101","UploadFilePath":"/a.jpg",
            "UploadFileMobilePath":"/m.jpg","UploadFileWatermarkPath1":"/w.jpg","UploadFileCompressPath1":"/c.jpg"})"));
        QCOMPARE(pic.NewspaperArticlePicId, 7u);
        QCOMPARE(pic.NewspaperArticleId, 30101u);
        QCOMPARE(pic.UploadFilePath, QString("/a.jpg"));
        QCOMPARE(pic.UploadFileMobilePath, QString("/m.jpg"));
        QCOMPARE(pic.UploadFileWatermarkPath1, QString("/w.jpg"));
        QCOMPARE(pic.UploadFileCompressPath1, QString("/c.jpg"));
    }

    // Values the portal should not send: none of them crashes or leaks into another field.
    void badValues()
    {
        // A value placed here first exposes any write from the lowercase "newspaperarticletitle"
        // key further down.
        NewspaperArticle article;
        article.NewspaperArticleTitle = "kept";
        article.ParseJson(json(R"({"NewspaperArticleId":"abc","NewspaperArticleSubTitle":null,"CreateDate":"昨天",
            "HitCount":"99999999999","Sort":"-1","CommentCount":[1],"newspaperarticletitle":"ignored",
            "NewspaperArticleContent":12})"));
        // Non-numeric text reads as 0; a null, an array and a bare number each take their own
        // path, checked one by one below.
        QCOMPARE(article.NewspaperArticleId, 0u);
        QVERIFY(article.NewspaperArticleSubTitle.isNull());
        QVERIFY(!article.CreateDate.isValid());
        QCOMPARE(article.HitCount, 2147483647u);            // read as 32-bit and saturated
        QCOMPARE(article.Sort, 18446744073709551615u);      // widened with its sign
        QCOMPARE(article.CommentCount, 0u);
        QCOMPARE(article.NewspaperArticleTitle, QString("kept")); // a key in another case is ignored
        // A JSON number given for a text field is kept as its text "12" rather than dropped.
        QCOMPARE(article.NewspaperArticleContent, QString("12"));

        NewspaperPage page;
        // An empty string must stay a non-null empty QString, while a JSON null must leave the
        // field a null QString, so callers can tell the two apart.
        page.ParseJson(json(R"({"NewspaperPageNo":"","NewspaperPageName":null})"));
        QVERIFY(!page.NewspaperPageNo.isNull());
        QVERIFY(page.NewspaperPageNo.isEmpty());
        QVERIFY(page.NewspaperPageName.isNull());
    }

    // Single-record answers of the issue, the article and the picture.
    void singleRecordAnswers_data()
    {
        // Each row is parsed by three record classes, with the generic "Id" and "Title" keys
        // renamed to each class's own keys.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("code");
        QTest::addColumn<quint64>("id");
        QTest::addColumn<QString>("title");

        QTest::newRow("a record") << QByteArray(R"({"result_code":"1","newspaper":{"Id":"301","Title":"日报"}})")
                                  << 1 << quint64(301) << "日报";
        // A bare result code is returned and fills nothing, so the id stays 0 and the title null.
        QTest::newRow("only a result code") << QByteArray(R"({"result_code":"-2"})") << -2 << quint64(0) << QString();
        // With no result_code the method returns 0 but still fills the record from the nested
        // object.
        QTest::newRow("no result code") << QByteArray(R"({"newspaper":{"Id":"301","Title":"日报"}})") << 0
                                        << quint64(301) << "日报";
        // A nested object holding a single key is not taken as a record, so its id is not read.
        QTest::newRow("an object of one entry is not a record")
            << QByteArray(R"({"result_code":1,"newspaper":{"Id":"301"}})") << 1 << quint64(0) << QString();
        // Objects are applied in key order: "b" overwrites the id with 302, while the title from
        // "a" survives because "b" has no Title key.
        QTest::newRow("later objects overwrite earlier ones")
            << QByteArray(R"({"a":{"Id":"301","Title":"一"},"b":{"Id":"302","X":"y"},"result_code":1})") << 1
            << quint64(302) << "一";
        // Only nested objects are read as records; the array and the top-level "Id" both leave the
        // record empty while the code 3 is still returned.
        QTest::newRow("arrays and texts are no records")
            << QByteArray(R"({"result_code":"3","list":[{"Id":"1","Title":"x"}],"Id":"5"})") << 3 << quint64(0)
            << QString();
    }

    void singleRecordAnswers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, code);
        QFETCH(quint64, id);
        QFETCH(QString, title);

        // Renames both the id and the title keys of one answer, so a single table of rows covers
        // all three record classes.
        auto as = [&](const char *idKey, const char *titleKey) {
            return json(QByteArray(answer)
                            .replace("\"Id\"", QByteArray("\"") + idKey + "\"")
                            .replace("\"Title\"", QByteArray("\"") + titleKey + "\""));
        };
        Newspaper issue;
        QCOMPARE(issue.ParseJsonForOne(as("NewspaperId", "NewspaperTitle")), code);
        QCOMPARE(issue.NewspaperId, id);
        QCOMPARE(issue.NewspaperTitle, title);

        NewspaperArticle article;
        QCOMPARE(article.ParseJsonForOne(as("NewspaperArticleId", "NewspaperArticleTitle")), code);
        QCOMPARE(article.NewspaperArticleId, id);
        QCOMPARE(article.NewspaperArticleTitle, title);

        NewspaperArticlePic pic;
        QCOMPARE(pic.ParseJsonForOne(as("NewspaperArticlePicId", "UploadFilePath")), code);
        QCOMPARE(pic.NewspaperArticlePicId, id);
        QCOMPARE(pic.UploadFilePath, title);
    }

    // One table of list answers for all four list classes.
    void listAnswers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QList<quint64>>("ids");
        QTest::addColumn<int>("code");

        QTest::newRow("records in answer order")
            << QByteArray(R"({"result_code":"1","data":{"list":[{"Id":"3"},{"Id":"1"},{"Id":"2"}]}})")
            << QList<quint64>{3, 1, 2} << 1;
        // Records whose id is 0, missing or unreadable ("abc" reads as 0) are dropped, leaving {5,
        // 6}.
        QTest::newRow("id 0, absent and bad ids dropped")
            << QByteArray(R"({"result_code":1,"data":{"list":[{"Id":"5"},{"Id":"0"},{"X":"x"},{"Id":"abc"},{"Id":"6"}]}})")
            << QList<quint64>{5, 6} << 1;
        QTest::newRow("every record without an id")
            << QByteArray(R"({"result_code":1,"data":{"list":[{"Id":"0"},{"X":"1"}]}})") << QList<quint64>{} << 1;
        QTest::newRow("empty array") << QByteArray(R"({"result_code":"1","data":{"list":[]}})") << QList<quint64>{}
                                     << 1;
        // A failure code does not stop records from being read; the code is returned alongside
        // them.
        QTest::newRow("a failure code still gives its records")
            << QByteArray(R"({"result_code":"-1","data":{"list":[{"Id":"8"}]}})") << QList<quint64>{8} << -1;
        QTest::newRow("no result code") << QByteArray(R"({"data":{"list":[{"Id":"8"}]}})") << QList<quint64>{8} << 0;
        // A later empty array must not clear records already taken from an earlier one.
        QTest::newRow("an empty array does not clear an earlier one")
            << QByteArray(R"({"a":{"list":[{"Id":"4"}]},"b":{"list":[]},"result_code":1})") << QList<quint64>{4} << 1;
        // A later non-empty array replaces the earlier records outright, giving {9, 10} rather
        // than {4, 9, 10}.
        QTest::newRow("the last non-empty array wins")
            << QByteArray(R"({"a":{"list":[{"Id":"4"}]},"b":{"list":[{"Id":"9"},{"Id":"10"}]},"result_code":1})")
            << QList<quint64>{9, 10} << 1;
        // Only arrays nested one level inside a top-level object count, so the top-level "list"
        // array and the "one" object inside "data" both give nothing.
        QTest::newRow("an array at the top and values of other kinds are skipped")
            << QByteArray(R"({"result_code":1,"list":[{"Id":"4"}],"data":{"count":"2","one":{"Id":"5"}}})")
            << QList<quint64>{} << 1;
        // Elements that are not objects (a string, a number, a null) are skipped; only {"Id":"7"}
        // yields a record.
        QTest::newRow("elements that are no objects") << QByteArray(R"({"data":{"list":["7",7,null,{"Id":"7"}]}})")
                                                      << QList<quint64>{7} << 0;
    }

    void listAnswers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QList<quint64>, ids);
        QFETCH(int, code);
        // Overwritten by every listIds call, so each following comparison checks the code returned
        // by that class alone.
        int got = 0;
        QCOMPARE(listIds<NewspaperCollections>(answer, "NewspaperId", [](const Newspaper &r) { return r.NewspaperId; },
                                               &got),
                 ids);
        QCOMPARE(got, code);
        QCOMPARE(listIds<NewspaperPageCollections>(answer, "NewspaperPageId",
                                                   [](const NewspaperPage &r) { return r.NewspaperPageId; }, &got),
                 ids);
        QCOMPARE(got, code);
        QCOMPARE(listIds<NewspaperArticleCollections>(
                     answer, "NewspaperArticleId", [](const NewspaperArticle &r) { return r.NewspaperArticleId; },
                     &got),
                 ids);
        QCOMPARE(got, code);
        QCOMPARE(listIds<NewspaperArticlePicCollections>(
                     answer, "NewspaperArticlePicId",
                     [](const NewspaperArticlePic &r) { return r.NewspaperArticlePicId; }, &got),
                 ids);
        QCOMPARE(got, code);
    }

    // Records taken from a list answer must be filled from every key, not only the id, and their
    // index must stay at its default of 0.
    void listRecordsAreFilled()
    {
        NewspaperPageCollections pages;
        pages.ParseJson(json(R"({"result_code":1,"newspaper_page":{"list":[
            {"NewspaperPageId":"3011","NewspaperPageNo":"A01","NewspaperPageName":"要闻"},
            {"NewspaperPageId":"3012","NewspaperPageNo":"A02","NewspaperPageName":"本地"}]}})"));
        QCOMPARE(pages.ArrayList.size(), 2);
        QCOMPARE(pages.ArrayList[1]->NewspaperPageNo, QString("A02"));
        QCOMPARE(pages.ArrayList[1]->NewspaperPageName, QString("本地"));
        QCOMPARE(pages.ArrayList[1]->NewspaperPageIndex, 0);
    }

    void pictureLookup_data()
    {
        QTest::addColumn<NewspaperArticlePicCollectionsPtr>("list");
        QTest::addColumn<qint64>("id");
        // A null QString in this column means the lookup must return no picture at all.
        QTest::addColumn<QString>("found"); // the picture's path; null: nothing

        QTest::newRow("found") << pictures({{5, "/a"}, {6, "/b"}}) << qint64(6) << "/b";
        // With duplicate ids the search returns the first match in list order.
        QTest::newRow("the first of two with one id") << pictures({{6, "/a"}, {6, "/b"}}) << qint64(6) << "/a";
        QTest::newRow("not in the list") << pictures({{5, "/a"}}) << qint64(7) << QString();
        QTest::newRow("empty list") << pictures({}) << qint64(5) << QString();
        // A null list pointer must give a null result rather than being dereferenced.
        QTest::newRow("no list") << NewspaperArticlePicCollectionsPtr() << qint64(5) << QString();
    }

    void pictureLookup()
    {
        QFETCH(NewspaperArticlePicCollectionsPtr, list);
        QFETCH(qint64, id);
        QFETCH(QString, found);
        // The list searched is the one given, not the receiver.
        const NewspaperArticlePicCollections receiver = *pictures({{5, "/receiver"}, {6, "/receiver"}, {7, "/receiver"}});
        const NewspaperArticlePicPtr pic = receiver.getNewspaperArticlePicByNewspaperArticlePicId(id, list);
        if (found.isNull()) {
            QVERIFY(!pic);
            return;
        }
        QVERIFY(pic);
        QCOMPARE(pic->UploadFileCompressPath1, found);
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestPaperRecords)
#include "tst_paperrecords.moc"
