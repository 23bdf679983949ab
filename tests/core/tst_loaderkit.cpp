/*
 * Checks two parts of the portal loading kit: how a PortalCall writes paging and top-count
 * parameters into its address and cache name, and how the handlers that a BaseData loader builds
 * with ListTo, RecordTo and CodeTo pass answers on to a delegate. A small Sample record, a
 * delegate that logs each callback as a line of text, and a loader that exposes the three handlers
 * make up the module under test. The delegate test builds the handlers once and swaps the loader's
 * delegate afterwards, so each call shows which delegate the handler reaches at that moment.
 */
#include "BaseData.h"
#include "PortalCall.h"
#include "TestEnvironment.h"
#include "WeakRef.h"

#include <QTest>

namespace {
// A record as the portal's modules read one: its fields from the answer's object.
struct Sample
{
    QString Title;
    // Takes the title from the answer's nested "sample" object and returns the answer's result
    // code; the test gives that code as the string "2" and reads back 2, and an empty answer reads
    // back 0.
    int ParseJsonForOne(const QJsonObject &answer)
    {
        Title = answer.value("sample").toObject().value("Title").toString();
        return PortalRequest::resultCode(answer);
    }
};
using SamplePtr = std::shared_ptr<Sample>;
using Titles = QStringList;
using TitlesPtr = std::shared_ptr<Titles>;

class SampleDelegate : public PortalDataDelegate
{
public:
    // Each callback appends one line, so a single list comparison checks both the order of
    // arrivals and their arguments.
    QStringList heard;
    void ReturnList(const TitlesPtr &list, qint64 tag, const QString &key)
    {
        heard.append(QString("list %1 %2 %3").arg(list->join(',')).arg(tag).arg(key));
    }
    void ReturnOne(qint64 code, const SamplePtr &record, const QString &key)
    {
        heard.append(QString("one %1 %2 %3").arg(code).arg(record->Title, key));
    }
    void ReturnCode(int code, qint64 tag) { heard.append(QString("code %1 %2").arg(code).arg(tag)); }
};

// The handlers are the loaders' own; the loader passes its delegate field.
class SampleData : public BaseData
{
public:
    WeakRef<SampleDelegate> delegate;
    SampleData() : BaseData("sample", delegate) {}

    std::function<void(const TitlesPtr &)> list()
    {
        // The tag 4 and key "k" are bound here and come back with every list, as in "list a,b 4
        // k".
        return ListTo(delegate, &SampleDelegate::ReturnList, qint64(4), QString("k"));
    }
    PortalRequest::Handler one() { return RecordTo(delegate, &SampleDelegate::ReturnOne, QString("k")); }
    PortalRequest::Handler code() { return CodeTo(delegate, &SampleDelegate::ReturnCode, qint64(9)); }
};

QString query(const PortalCall &call)
{
    const QString address = call.address();
    // Skips past the "&f=list&" pair, eight characters long, and keeps only the parameters added
    // after it.
    return address.mid(address.indexOf("&f=list&") + 8);
}
}

class TestLoaderKit : public QObject
{
    Q_OBJECT

private slots:
    void pagesGoOutInTheModulesOrder_data()
    {
        QTest::addColumn<qint64>("pageIndex");
        QTest::addColumn<qint64>("pageSize");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("pageSizeFirst");
        QTest::addColumn<QString>("cacheName");
        QTest::newRow("as given") << qint64(3) << qint64(10) << "p=3&ps=10" << "ps=10&p=3" << "L_3_10";
        QTest::newRow("size 1 is kept") << qint64(1) << qint64(1) << "p=1&ps=1" << "ps=1&p=1" << "L_1_1";
        QTest::newRow("zeros") << qint64(0) << qint64(0) << "p=0&ps=20" << "ps=20&p=1" << "L_0_20";
        // A page index that is not made the first goes out as the portal's unsigned numbers.
        QTest::newRow("negatives") << qint64(-1) << qint64(-5) << "p=18446744073709551615&ps=20" << "ps=20&p=1"
                                   << "L_18446744073709551615_20";
    }
    void pagesGoOutInTheModulesOrder()
    {
        QFETCH(qint64, pageIndex);
        QFETCH(qint64, pageSize);
        QFETCH(QString, page);
        QFETCH(QString, pageSizeFirst);
        QFETCH(QString, cacheName);
        const auto site = std::make_shared<Site>();
        site->SiteUrl = "http://portal";
        // page() sends the index as given and replaces a size below one with 20, while
        // pageSizeFirst also raises an index below one to 1; both land where they are called among
        // the other query pairs.
        QCOMPARE(query(PortalCall(site, "m", "list").query("id", quint64(2)).page(pageIndex, pageSize).query("x", "y")),
                 "id=2&" + page + "&x=y");
        QCOMPARE(query(PortalCall(site, "m", "list").pageSizeFirst(pageIndex, pageSize)), pageSizeFirst);
        // The cache name reads the values as sent.
        QCOMPARE(PortalCall(site, "m", "list").page(pageIndex, pageSize).cachedAs("L_{p}_{ps}").cacheName(), cacheName);
    }

    void topCountsBelowOneTakeTheListsOwnDefault_data()
    {
        QTest::addColumn<qint64>("topCount");
        QTest::addColumn<QString>("query");
        QTest::newRow("given") << qint64(7) << "top=7";
        QTest::newRow("one") << qint64(1) << "top=1";
        // Counts of zero and below fall back to the second argument given to top(), here 30.
        QTest::newRow("zero") << qint64(0) << "top=30";
        QTest::newRow("negative") << qint64(-4) << "top=30";
    }
    void topCountsBelowOneTakeTheListsOwnDefault()
    {
        QFETCH(qint64, topCount);
        QFETCH(QString, query);
        const auto site = std::make_shared<Site>();
        site->SiteUrl = "http://portal";
        QCOMPARE(::query(PortalCall(site, "m", "list").top(topCount, 30)), query);
    }

    void answersGoToTheDelegateOfTheirArrival()
    {
        TestEnvironment env;
        auto loader = std::make_shared<SampleData>();
        SampleDelegate first;
        // The handlers are taken after this reset but still follow later resets, as the second
        // part shows.
        loader->delegate.reset(&first);
        const auto list = loader->list();
        const auto one = loader->one();
        const auto code = loader->code();

        list(std::make_shared<Titles>(Titles{"a", "b"}));
        one(QJsonObject{{"result_code", "2"}, {"sample", QJsonObject{{"Title", "早报"}, {"Id", "1"}}}});
        code(QJsonObject{{"result_code", -3}});
        QCOMPARE(first.heard, QStringList({"list a,b 4 k", "one 2 早报 k", "code -3 9"}));

        // A page that took over the loader hears what comes after; the first hears no more.
        SampleDelegate second;
        loader->delegate.reset(&second);
        // An answer without result_code is heard as code 0.
        code(QJsonObject{});
        QCOMPARE(second.heard, QStringList({"code 0 9"}));
        QCOMPARE(first.heard.size(), 3);

        // A delegate that has gone hears nothing, and nothing breaks.
        {
            SampleDelegate gone;
            loader->delegate.reset(&gone);
        }
        // gone was destroyed at the end of the block above, so these three calls find no delegate
        // to reach.
        list(std::make_shared<Titles>());
        one(QJsonObject{});
        code(QJsonObject{});
        QCOMPARE(second.heard.size(), 1);
    }
};

// Runs the tests under a core application with no GUI, which is enough for these checks.
QTEST_GUILESS_MAIN(TestLoaderKit)
#include "tst_loaderkit.moc"
