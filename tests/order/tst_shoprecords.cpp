/*
 * Runs the product, cart-line and delivery-address record classes through Qt Test by feeding them
 * JSON text and checking the ids, fields and result codes they keep. json() turns each fixture
 * string into an object. For lists, parseList() routes the object to the matching collection
 * class, and ids() flattens what its ArrayList holds into plain numbers for comparison. Each
 * data-driven slot pairs a _data() table with a body that fetches columns by name, so names and
 * types must match in both. Single-record checks go through ParseJsonForOne on a whole answer,
 * while ParseJson reads one record object directly.
 */
#include "ProductCollections.h"
#include "TestEnvironment.h"
#include "UserCarCollections.h"
#include "UserReceiveInfoCollections.h"

#include <QJsonDocument>
#include <QtTest>

namespace {

// A parse error stops the whole test binary through qFatal instead of failing one row, so a broken
// fixture is noticed at once. A valid document holding an array returns an empty object.
QJsonObject json(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad fixture: %s", qPrintable(error.errorString()));
    return document.object();
}

// Collects ids in ArrayList order using the given extractor. ArrayList must be iterable, with
// elements that dereference to records, hence *record.
template <class List, class Id>
QList<quint64> ids(const List &list, Id id)
{
    QList<quint64> out;
    for (const auto &record : list.ArrayList)
        out.append(id(*record));
    return out;
}

// Parses `answer` with the named list class and gives the ids it kept, with the code.
std::pair<int, QList<quint64>> parseList(const QString &kind, const QJsonObject &answer)
{
    if (kind == QLatin1String("product")) {
        ProductCollections list;
        const int code = list.ParseJson(answer);
        return {code, ids(list, [](const Product &r) { return r.ProductId; })};
    }
    if (kind == QLatin1String("cart")) {
        UserCarCollections list;
        const int code = list.ParseJson(answer);
        return {code, ids(list, [](const UserCar &r) { return r.UserCarId; })};
    }
    // Any kind other than "product" or "cart" lands here, so a misspelled kind quietly exercises
    // the address list.
    UserReceiveInfoCollections list;
    const int code = list.ParseJson(answer);
    return {code, ids(list, [](const UserReceiveInfo &r) { return r.UserReceiveInfoId; })};
}

// Every value, numbers and prices included, is sent as a string, and cartLineReadsEveryField
// expects each one converted to its field's type.
const char *const kCartLine = R"({
    "UserCarId": "5", "UserId": "7", "ProductId": "42", "ProductPriceId": "3",
    "ActivityProductId": "11", "BuyCount": "2", "CreateDate": "2016-05-01 10:00:00",
    "ProductName": "日报全年", "ProductPriceValue": "360.00", "ProductUnit": "份",
    "ProductPriceIntro": "全年订阅", "SalePrice": "300", "BuyPrice": "600.5",
    "UploadFilePath": "/upload/p.jpg", "UploadFileMobilePath": "/upload/p_m.jpg",
    "UploadFilePadPath": "/upload/p_p.jpg", "IsSelect": "1"
})";

// Fills every address field once so addressReadsEveryField can check them all and then watch a
// partial answer change only some.
const char *const kAddress = R"({
    "UserReceiveInfoId": "8", "UserId": "7", "ReceivePersonName": "王五", "Address": "人民路1号",
    "Email": "w@example.com", "HomeTel": "0731-1234567", "Mobile": "13800000000",
    "Building": "3栋", "BestSendTime": "周末", "City": "长沙", "District": "芙蓉区", "IsDefault": "1"
})";

} // namespace

class TestShopRecords : public QObject
{
    Q_OBJECT

private slots:
    void lists_data();
    void lists();
    void listsKeepTheirRecordsWhenNothingReplacesThem();
    void productFromSingleAnswer_data();
    void productFromSingleAnswer();
    void cartLineReadsEveryField();
    void cartLineSelectionClearedByEveryParse_data();
    void cartLineSelectionClearedByEveryParse();
    void addressReadsEveryField();
    void addressFromSingleAnswer();

private:
    // Lives as long as the test object, so whatever TestEnvironment does on construction is in
    // place before the first slot runs.
    TestEnvironment m_env;
};

void TestShopRecords::lists_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("code");
    QTest::addColumn<QList<quint64>>("expected");

    // Each list filters on its own id and nothing else.
    QTest::newRow("products by ProductId")
        << "product"
        << R"({"result_code": "1", "product": {"list": [{"ProductId": "42", "SalePrice": "0"},
               {"ProductId": "0", "SiteId": "1"}, {"ProductName": "x", "ChannelId": "5"}, {"ProductId": "43"}]}})"
        << 1 << QList<quint64>{42, 43};
    // Of three entries, only the first has a nonzero UserCarId, so just 5 is expected; its
    // negative BuyPrice does not drop it.
    QTest::newRow("cart lines by UserCarId")
        << "cart"
        << R"({"result_code": "1", "user_car": {"list": [{"UserCarId": "5", "BuyPrice": "-1"},
               {"UserCarId": "0", "ProductId": "42"}, {"UserId": "7", "ProductId": "42"}]}})"
        << 1 << QList<quint64>{5};
    QTest::newRow("addresses by UserReceiveInfoId")
        << "address"
        << R"({"result_code": "1", "user_receive_info": {"list": [{"UserId": "7", "City": "长沙"},
               {"UserReceiveInfoId": "8"}, {"UserReceiveInfoId": "9", "IsDefault": "0"}]}})"
        << 1 << QList<quint64>{8, 9};

    // The outer key need not name the kind. When no entry has a nonzero id, the list comes back
    // empty but the code is still 1.
    QTest::newRow("all products without an id")
        << "product" << R"({"result_code": "1", "x": {"list": [{"ProductId": "0"}, {"SiteId": "1"}]}})" << 1
        << QList<quint64>{};
    QTest::newRow("all cart lines without an id")
        << "cart" << R"({"result_code": "1", "x": {"list": [{"UserCarId": "0"}, {"ProductId": "42"}]}})" << 1
        << QList<quint64>{};
    // The expectation rests on QJsonObject keeping keys sorted, so the arrays come in the order
    // x.a [1], x.b [2], x.c [] and then y.list [3]. The empty one does not count, y's array is the
    // last non-empty one, and only 3 is kept. "2" comes back as code 2.
    QTest::newRow("the last non-empty array wins")
        << "product"
        << R"({"result_code": "2", "y": {"list": [{"ProductId": "3"}]},
               "x": {"b": [{"ProductId": "2"}], "a": [{"ProductId": "1"}], "c": []}})"
        << 2 << QList<quint64>{3};
    // Without result_code the code is 0. The top-level "list" is not nested in an object, so its
    // id 1 is not expected. Inside x.list the string, number and null are passed over, leaving
    // only id 4.
    QTest::newRow("no code, other shapes skipped")
        << "address"
        << R"({"list": [{"UserReceiveInfoId": "1"}], "msg": "ok",
               "x": {"n": "3", "list": ["8", 9, null, {"UserReceiveInfoId": "4"}]}})"
        << 0 << QList<quint64>{4};
}

void TestShopRecords::lists()
{
    QFETCH(QString, kind);
    QFETCH(QString, answer);
    QFETCH(int, code);
    QFETCH(QList<quint64>, expected);

    // The kind string picks the collection class and extractor, so one body covers all three
    // record types.
    const auto [gotCode, gotIds] = parseList(kind, json(answer));
    QCOMPARE(gotCode, code);
    QCOMPARE(gotIds, expected);
}

void TestShopRecords::listsKeepTheirRecordsWhenNothingReplacesThem()
{
    // The application's cart is one object for the life of the program; an answer without lines
    // leaves it as it is.
    UserCarCollections cart;
    QVERIFY(cart.ArrayList.isEmpty());
    // This first answer has no result_code, and its return value is ignored; only the two stored
    // lines matter.
    cart.ParseJson(json(R"({"x": {"list": [{"UserCarId": "5"}, {"UserCarId": "6"}]}})"));
    QCOMPARE(cart.ArrayList.size(), 2);
    // An empty array still returns code 1 but leaves both earlier lines in place.
    QCOMPARE(cart.ParseJson(json(R"({"result_code": "1", "x": {"list": []}})")), 1);
    QCOMPARE(ids(cart, [](const UserCar &r) { return r.UserCarId; }), (QList<quint64>{5, 6}));
}

void TestShopRecords::productFromSingleAnswer_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("code");
    QTest::addColumn<quint64>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<quint64>("hits");

    // HitCount is absent, so the expected 0 is the field's starting value.
    QTest::newRow("one product") << R"({"result_code": "1", "product": {"ProductId": "42", "ProductName": "日报"}})"
                                 << 1 << quint64(42) << "日报" << quint64(0);
    QTest::newRow("no code") << R"({"product": {"ProductId": "42", "ProductName": "日报"}})" << 0 << quint64(42)
                             << "日报" << quint64(0);
    // Both objects fill the product; where both hold a key, the later one wins.
    QTest::newRow("two objects")
        << R"({"result_code": "1", "b": {"ProductId": "43", "HitCount": "5"},
               "a": {"ProductId": "42", "ProductName": "日报"}})"
        << 1 << quint64(43) << "日报" << quint64(5);
    // "b" holds a single key and is expected to be ignored, unlike in the previous row, so the id
    // stays 42 from "a" and HitCount stays 0.
    QTest::newRow("one-entry object skipped")
        << R"({"result_code": "1", "b": {"ProductId": "43"}, "a": {"ProductId": "42", "ProductName": "日报"}})" << 1
        << quint64(42) << "日报" << quint64(0);
    // A failure code carries no record, so every field is expected to keep its default, with the
    // name a null QString.
    QTest::newRow("failure code") << R"({"result_code": "0"})" << 0 << quint64(0) << QString() << quint64(0);
}

void TestShopRecords::productFromSingleAnswer()
{
    QFETCH(QString, answer);
    QFETCH(int, code);
    QFETCH(quint64, id);
    QFETCH(QString, name);
    QFETCH(quint64, hits);

    // A fresh Product each row, so fields missing from the answer show their defaults.
    Product p;
    QCOMPARE(p.ParseJsonForOne(json(answer)), code);
    QCOMPARE(p.ProductId, id);
    QCOMPARE(p.ProductName, name);
    QCOMPARE(p.HitCount, hits);
}

void TestShopRecords::cartLineReadsEveryField()
{
    UserCar c;
    // The return value is ignored; only the fields are checked.
    c.ParseJson(json(kCartLine));

    QCOMPARE(c.UserCarId, 5u);
    QCOMPARE(c.UserId, 7u);
    QCOMPARE(c.ProductId, 42u);
    QCOMPARE(c.ProductPriceId, 3u);
    QCOMPARE(c.ActivityProductId, 11u);
    QCOMPARE(c.BuyCount, 2u);
    QCOMPARE(c.CreateDate, QDateTime(QDate(2016, 5, 1), QTime(10, 0)));
    QCOMPARE(c.ProductName, QStringLiteral("日报全年"));
    // The answer sends "360.00", yet it must compare equal to Decimal(360).
    QCOMPARE(c.ProductPriceValue, std::optional<Decimal>(Decimal(360)));
    QCOMPARE(c.ProductUnit, QStringLiteral("份"));
    QCOMPARE(c.ProductPriceIntro, QStringLiteral("全年订阅"));
    QCOMPARE(c.SalePrice, std::optional<Decimal>(Decimal(300)));
    // Decimal(6005, -1) is the value expected from the answer's "600.5".
    QCOMPARE(c.BuyPrice, std::optional<Decimal>(Decimal(6005, -1)));
    QCOMPARE(c.UploadFilePath, QStringLiteral("/upload/p.jpg"));
    QCOMPARE(c.UploadFileMobilePath, QStringLiteral("/upload/p_m.jpg"));
    QCOMPARE(c.UploadFilePadPath, QStringLiteral("/upload/p_p.jpg"));
    // Not a portal key, whatever the answer holds.
    QCOMPARE(c.IsSelect, false);

    // An absent key keeps the value it had.
    c.ParseJson(json(R"({"BuyCount": "3"})"));
    QCOMPARE(c.BuyCount, 3u);
    QCOMPARE(c.BuyPrice, std::optional<Decimal>(Decimal(6005, -1)));
    QCOMPARE(c.ProductName, QStringLiteral("日报全年"));
}

void TestShopRecords::cartLineSelectionClearedByEveryParse_data()
{
    QTest::addColumn<bool>("single");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("selected");

    // IsSelect is sent as a JSON true here, and it is still expected to be cleared.
    QTest::newRow("a line") << false << R"({"UserCarId": "5", "IsSelect": true})" << false;
    // Even an empty object resets the mark, so clearing happens whatever keys are present.
    QTest::newRow("an empty object") << false << "{}" << false;
    QTest::newRow("a single answer") << true << R"({"result_code": "1", "user_car": {"UserCarId": "5", "BuyCount": "1"}})"
                                     << false;
    // Nothing of the answer is a line, so the line is not parsed and keeps its mark.
    QTest::newRow("a single answer without a line") << true << R"({"result_code": "-1"})" << true;
}

void TestShopRecords::cartLineSelectionClearedByEveryParse()
{
    QFETCH(bool, single);
    QFETCH(QString, input);
    QFETCH(bool, selected);

    UserCar c;
    // The mark is set before parsing, so a false result shows that parsing reset it.
    c.IsSelect = true;
    if (single)
        c.ParseJsonForOne(json(input));
    else
        c.ParseJson(json(input));
    QCOMPARE(c.IsSelect, selected);
}

void TestShopRecords::addressReadsEveryField()
{
    UserReceiveInfo a;
    a.ParseJson(json(kAddress));

    QCOMPARE(a.UserReceiveInfoId, 8u);
    QCOMPARE(a.UserId, 7u);
    QCOMPARE(a.ReceivePersonName, QStringLiteral("王五"));
    QCOMPARE(a.Address, QStringLiteral("人民路1号"));
    QCOMPARE(a.Email, QStringLiteral("w@example.com"));
    QCOMPARE(a.HomeTel, QStringLiteral("0731-1234567"));
    QCOMPARE(a.Mobile, QStringLiteral("13800000000"));
    QCOMPARE(a.Building, QStringLiteral("3栋"));
    QCOMPARE(a.BestSendTime, QStringLiteral("周末"));
    QCOMPARE(a.City, QStringLiteral("长沙"));
    QCOMPARE(a.District, QStringLiteral("芙蓉区"));
    QCOMPARE(a.IsDefault, 1u);

    // A later answer without some keys leaves those fields alone; one with null clears a text.
    a.ParseJson(json(R"({"IsDefault": "0", "Email": null})"));
    // The string "0" must overwrite the earlier 1.
    QCOMPARE(a.IsDefault, 0u);
    // isNull, not isEmpty, is checked, so a JSON null must leave a null QString, not an empty one.
    QVERIFY(a.Email.isNull());
    QCOMPARE(a.Mobile, QStringLiteral("13800000000"));
}

void TestShopRecords::addressFromSingleAnswer()
{
    UserReceiveInfo a;
    // "note" also holds a City, but it has only one key, so City is expected to come from
    // user_receive_info alone.
    QCOMPARE(a.ParseJsonForOne(json(R"({"result_code": "1", "user_receive_info": {"UserReceiveInfoId": "8", "City": "长沙"},
                                        "note": {"City": "x"}})")),
             1);
    QCOMPARE(a.UserReceiveInfoId, 8u);
    QCOMPARE(a.City, QStringLiteral("长沙"));
}

// Builds main() around a QCoreApplication with no GUI. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestShopRecords)
#include "tst_shoprecords.moc"
