/*
 * Checks how UserOrder reads one order from JSON whose values are all strings, and how
 * UserOrderCollections reads a list answer. json() turns fixture text into an object and halts the
 * run on text that does not parse. ids() reduces a parsed list to its order ids, so a whole list
 * can be compared in one step. The single-order tests cover every field, keys left out of a later
 * parse, and the code ParseJsonForOne returns. The list tests cover which entries are kept and
 * which array the collection ends up holding.
 */
#include "TestEnvironment.h"
#include "UserOrderCollections.h"

#include <QJsonDocument>
#include <QtTest>

namespace {

// Text that does not parse stops the whole run through qFatal instead of failing one row, so a
// broken fixture cannot pass as an empty object. A document that is not an object gives an empty
// QJsonObject.
QJsonObject json(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad fixture: %s", qPrintable(error.errorString()));
    return document.object();
}

// Keeps the collection's order, so comparing against a list also checks that kept orders stay in
// answer order.
QList<quint64> ids(const UserOrderCollections &list)
{
    QList<quint64> out;
    for (const UserOrderPtr &order : list.ArrayList)
        out.append(order->UserOrderId);
    return out;
}

// Every value, ids and prices included, is a JSON string, so the parser must convert text to
// unsigned integers, a QDateTime and optional Decimals.
const char *const kOrder = R"({
    "UserOrderId": "42", "UserOrderName": "数字报阅读", "UserOrderNumber": "201605010001",
    "State": "10", "CreateDate": "2016-05-01 08:30:00", "UserId": "7", "AllPrice": "12.50",
    "SendPrice": "0", "UserReceiveInfoId": "3", "SendTime": "工作日", "AutoSendMessage": "1",
    "SiteId": "1", "ProductCount": "2", "BuyerRemark": "buyer", "SellerRemark": "seller",
    "FirstProductId": "9", "FirstProductName": "日报", "FirstProductSaleCount": "2",
    "FirstProductSalePrice": "6.25", "TitlePic1UploadFileMobilePath": "/upload/p_m.jpg"
})";

} // namespace

class TestUserOrder : public QObject
{
    Q_OBJECT

private slots:
    void readsEveryField();
    void absentKeysKeepTheirValue();
    void singleAnswer_data();
    void singleAnswer();
    void listKeepsOnlyRealOrders_data();
    void listKeepsOnlyRealOrders();
    void listReplacement_data();
    void listReplacement();

private:
    TestEnvironment m_env;
};

void TestUserOrder::readsEveryField()
{
    UserOrder o;
    o.ParseJson(json(kOrder));

    QCOMPARE(o.UserOrderId, 42u);
    QCOMPARE(o.UserOrderName, QStringLiteral("数字报阅读"));
    QCOMPARE(o.UserOrderNumber, QStringLiteral("201605010001"));
    QCOMPARE(o.State, 10u);
    QCOMPARE(o.CreateDate, QDateTime(QDate(2016, 5, 1), QTime(8, 30)));
    QCOMPARE(o.UserId, 7u);
    // Prices are optional, and a price of "0" is expected as a present Decimal(0), not as an empty
    // optional.
    QCOMPARE(o.AllPrice, std::optional<Decimal>(Decimal(125, -1)));
    QCOMPARE(o.SendPrice, std::optional<Decimal>(Decimal(0)));
    QCOMPARE(o.UserReceiveInfoId, 3u);
    QCOMPARE(o.SendTime, QStringLiteral("工作日"));
    QCOMPARE(o.AutoSendMessage, 1u);
    QCOMPARE(o.SiteId, 1u);
    QCOMPARE(o.ProductCount, 2u);
    QCOMPARE(o.BuyerRemark, QStringLiteral("buyer"));
    QCOMPARE(o.SellerRemark, QStringLiteral("seller"));
    QCOMPARE(o.FirstProductId, 9u);
    QCOMPARE(o.FirstProductName, QStringLiteral("日报"));
    QCOMPARE(o.FirstProductSaleCount, 2u);
    QCOMPARE(o.FirstProductSalePrice, std::optional<Decimal>(Decimal(625, -2)));
    QCOMPARE(o.TitlePic1UploadFileMobilePath, QStringLiteral("/upload/p_m.jpg"));
}

void TestUserOrder::absentKeysKeepTheirValue()
{
    // A fresh order has no AllPrice and an invalid CreateDate, so the values seen after the second
    // parse can only have come from the first one.
    UserOrder o;
    QVERIFY(!o.AllPrice);
    QVERIFY(!o.CreateDate.isValid());

    o.ParseJson(json(kOrder));
    // This object carries only State, so every other field must keep the value read from kOrder.
    o.ParseJson(json(R"({"State": "15"})"));
    QCOMPARE(o.State, 15u);
    QCOMPARE(o.AllPrice, std::optional<Decimal>(Decimal(125, -1)));
    QCOMPARE(o.UserOrderNumber, QStringLiteral("201605010001"));
}

void TestUserOrder::singleAnswer_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("code");
    QTest::addColumn<quint64>("id");
    QTest::addColumn<quint64>("state");

    // The result_code text becomes the return value. Without the key the return is 0, but the
    // nested order is still read.
    QTest::newRow("created order") << R"({"result_code": "1", "user_order": {"UserOrderId": "42", "State": "10"}})"
                                   << 1 << quint64(42) << quint64(10);
    QTest::newRow("no code") << R"({"user_order": {"UserOrderId": "42", "State": "10"}})" << 0 << quint64(42)
                             << quint64(10);
    // A negative code leaves the order untouched, so the id and state stay at their default of
    // zero.
    QTest::newRow("refused, nothing to read") << R"({"result_code": "-2", "user_order": {"UserOrderId": "42"}})"
                                              << -2 << quint64(0) << quint64(0);
    // QJsonObject keeps its keys sorted, so "a" is read before "b". The values from "b", 43 and
    // 20, are therefore the ones that remain.
    QTest::newRow("the later object overwrites")
        << R"({"result_code": "1", "b": {"UserOrderId": "43", "State": "20"}, "a": {"UserOrderId": "42", "State": "10"}})"
        << 1 << quint64(43) << quint64(20);
}

void TestUserOrder::singleAnswer()
{
    QFETCH(QString, answer);
    QFETCH(int, code);
    QFETCH(quint64, id);
    QFETCH(quint64, state);

    UserOrder o;
    // The return value is the answer's code, compared before the fields.
    QCOMPARE(o.ParseJsonForOne(json(answer)), code);
    QCOMPARE(o.UserOrderId, id);
    QCOMPARE(o.State, state);
}

void TestUserOrder::listKeepsOnlyRealOrders_data()
{
    // One order per row, inserted into an otherwise valid list answer.
    QTest::addColumn<QString>("order");
    QTest::addColumn<bool>("kept");

    // An entry is kept only if it has a non-zero UserOrderId, a non-zero FirstProductId and a
    // total above zero. A total of "0.01" is enough, and a bare JSON number counts as well.
    QTest::newRow("complete") << R"("UserOrderId": "42", "FirstProductId": "9", "AllPrice": "12.50")" << true;
    QTest::newRow("one cent") << R"("UserOrderId": "42", "FirstProductId": "9", "AllPrice": "0.01")" << true;
    QTest::newRow("total as a number") << R"("UserOrderId": "42", "FirstProductId": "9", "AllPrice": 3)" << true;
    QTest::newRow("no id") << R"("FirstProductId": "9", "AllPrice": "12.50")" << false;
    QTest::newRow("id 0") << R"("UserOrderId": "0", "FirstProductId": "9", "AllPrice": "12.50")" << false;
    QTest::newRow("no first product") << R"("UserOrderId": "42", "AllPrice": "12.50")" << false;
    QTest::newRow("first product 0") << R"("UserOrderId": "42", "FirstProductId": "0", "AllPrice": "1")" << false;
    QTest::newRow("no total") << R"("UserOrderId": "42", "FirstProductId": "9")" << false;
    QTest::newRow("null total") << R"("UserOrderId": "42", "FirstProductId": "9", "AllPrice": null)" << false;
    QTest::newRow("zero total") << R"("UserOrderId": "42", "FirstProductId": "9", "AllPrice": "0.00")" << false;
    // A total that is negative, or that does not read as a number, drops the entry just as a
    // missing total does.
    QTest::newRow("negative total") << R"("UserOrderId": "42", "FirstProductId": "9", "AllPrice": "-5")" << false;
    QTest::newRow("unreadable total") << R"("UserOrderId": "42", "FirstProductId": "9", "AllPrice": "free")"
                                      << false;
    // Compared in single precision, where this is zero.
    QTest::newRow("total below float range") << R"("UserOrderId": "42", "FirstProductId": "9", "AllPrice": "1e-50")"
                                             << false;
}

void TestUserOrder::listKeepsOnlyRealOrders()
{
    QFETCH(QString, order);
    QFETCH(bool, kept);

    UserOrderCollections list;
    // The first entry is always valid, so a dropped row gives {1} and a kept row gives {1, 42}.
    // This also shows that kept entries follow the array's order.
    const QString answer = QStringLiteral(R"({"result_code": "1", "user_order": {"list": [
        {"UserOrderId": "1", "FirstProductId": "9", "AllPrice": "1"}, {%1}]}})")
                               .arg(order);
    // The code stays 1 whichever way the row goes, because dropping an entry is not a failure of
    // the answer.
    QCOMPARE(list.ParseJson(json(answer)), 1);
    QCOMPARE(ids(list), (kept ? QList<quint64>{1, 42} : QList<quint64>{1}));
}

void TestUserOrder::listReplacement_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("code");
    QTest::addColumn<QList<quint64>>("expected");

    // The answer succeeds, but no entry has a FirstProductId, so every entry is dropped and the
    // list is empty.
    QTest::newRow("no order has a first product")
        << R"({"result_code": "1", "x": {"list": [{"UserOrderId": "1", "AllPrice": "3"},
               {"UserOrderId": "2", "AllPrice": "4"}]}})"
        << 1 << QList<quint64>{};
    // Arrays are read in key order a, b, c. The empty c does not clear the list, and b, read after
    // a, replaces a's entry instead of adding to it, so only id 2 remains.
    QTest::newRow("the last non-empty array wins")
        << R"({"result_code": "1", "x": {"b": [{"UserOrderId": "2", "FirstProductId": "9", "AllPrice": "1"}],
               "a": [{"UserOrderId": "1", "FirstProductId": "9", "AllPrice": "1"}], "c": []}})"
        << 1 << QList<quint64>{2};
    // A failure code with no body is passed back as is, and the list stays empty.
    QTest::newRow("failure code, nothing listed") << R"({"result_code": "-1"})" << -1 << QList<quint64>{};
}

void TestUserOrder::listReplacement()
{
    QFETCH(QString, answer);
    QFETCH(int, code);
    QFETCH(QList<quint64>, expected);

    UserOrderCollections list;
    QCOMPARE(list.ParseJson(json(answer)), code);
    QCOMPARE(ids(list), expected);
}

QTEST_GUILESS_MAIN(TestUserOrder)
#include "tst_userorder.moc"
