// The sample portal's answers for the cart, delivery addresses, order lines and shipments, read
// through our own records, and the failure answers it picks by the fields a loader sends.
#include "PortalStub.h"
#include "SampleAnswers.h"
#include "UserCar.h"
#include "UserCarCollections.h"
#include "UserOrderProduct.h"
#include "UserOrderProductCollections.h"
#include "UserOrderSendCollections.h"
#include "UserReceiveInfoCollections.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {
using SampleAnswers::ask;

// The reader's account, sent as the form of every read and write below; the sample answers for it
// carry user id 10001, which each record is checked against.
const QByteArray kReader = "UserAccount=reader&UserPass=4bbfebd3b3e739f5df7c96bcfdbb41da";
// An account with no stored records: its cart and address lists answer code 1 with an empty list,
// so "no records" is told apart from a refused or out-of-range request.
const QByteArray kNewUser = "UserAccount=13900139000&UserPass=p";
// Every target begins with this path, and the module name and its fields are appended after mod=.
const QByteArray kBase = "/default.php?client=iphone&mod=";

// Mobile picture paths must be /upload/product/, then a folder of two digit runs joined by x, then
// a word-character name ending in .jpg; anything else, including a stray query or folder, fails
// the match.
const QRegularExpression kPicture(QStringLiteral("^/upload/product/\\d+x\\d+/\\w+\\.jpg$"));
}

class TestCartFixtures : public QObject
{
    Q_OBJECT

private slots:
    void everyAnswerIsAnObjectWithACode()
    {
        // Passes only when firstBadAnswer reports nothing for any of the four modules; a non-empty
        // string would be printed by QCOMPARE as the failure.
        QCOMPARE(SampleAnswers::firstBadAnswer({"user_car", "user_receive_info", "user_order_product", "user_order_send"}), QString());
    }

    void theReadersCart()
    {
        UserCarCollections cart;
        // ParseJson returns the answer's result code; records whose id is 0 are left out of
        // ArrayList, so the three checked below are what remains.
        QCOMPARE(cart.ParseJson(ask(kBase + "user_car&f=list&site_id=1&ps=20&p=1", kReader)), 1);
        QCOMPARE(cart.ArrayList.size(), 3); // the line with id 0 is dropped
        int withoutPicture = 0;
        for (const UserCarPtr &line : cart.ArrayList) {
            QCOMPARE(line->UserId, 10001u);
            QVERIFY(line->ProductId != 0 && line->ProductPriceId != 0 && line->BuyCount > 0);
            QVERIFY(!line->ProductName.isEmpty() && line->CreateDate.isValid());
            // What the line costs is what it counts at its sale price.
            QVERIFY(line->SalePrice && line->BuyPrice && line->ProductPriceValue);
            // The line total must be the sale price times the count, taken through qint64 into
            // Decimal, e.g. 3 at 9.90 gives 29.70 with no rounding.
            QCOMPARE(*line->BuyPrice, *line->SalePrice * Decimal(qint64(line->BuyCount)));
            // A sale price may equal the listed price but never exceed it.
            QVERIFY(*line->SalePrice <= *line->ProductPriceValue);
            if (line->UploadFileMobilePath.isEmpty())
                ++withoutPicture;
            else
                QVERIFY2(kPicture.match(line->UploadFileMobilePath).hasMatch(), qPrintable(line->UploadFileMobilePath));
        }
        // Exactly one of the three lines has an empty picture path; the other two must match
        // kPicture.
        QCOMPARE(withoutPicture, 1);
        // The photo books are the line an order line is made from: 3 at 9.90, 29.70.
        QCOMPARE(*cart.ArrayList.at(1)->BuyPrice, Decimal(297, -1));

        UserCarCollections nextPage;
        // A page past the end answers code 0 rather than 1, with no records, so a loader can stop
        // paging without mistaking it for an empty cart.
        QCOMPARE(nextPage.ParseJson(ask(kBase + "user_car&f=list&site_id=1&ps=20&p=2", kReader)), 0);
        QVERIFY(nextPage.ArrayList.isEmpty());
        UserCarCollections empty;
        QCOMPARE(empty.ParseJson(ask(kBase + "user_car&f=list&site_id=1&ps=20&p=1", kNewUser)), 1);
        QVERIFY(empty.ArrayList.isEmpty());
    }

    void theReadersAddresses()
    {
        UserReceiveInfoCollections addresses;
        QCOMPARE(addresses.ParseJson(ask(kBase + "user_receive_info&f=list", kReader)), 1);
        QCOMPARE(addresses.ArrayList.size(), 2);
        int defaults = 0;
        for (const UserReceiveInfoPtr &a : addresses.ArrayList) {
            QCOMPARE(a->UserId, 10001u);
            QVERIFY(!a->ReceivePersonName.isEmpty() && !a->Address.isEmpty() && !a->Mobile.isEmpty());
            QCOMPARE(a->City, QStringLiteral("长沙"));
            // Any nonzero IsDefault counts as a default; the sample keeps exactly one per account.
            defaults += a->IsDefault != 0;
        }
        QCOMPARE(defaults, 1);
        QCOMPARE(addresses.ArrayList.at(0)->ReceivePersonName, QStringLiteral("张明"));
        // The second address has no e-mail in the answer, so parsing must leave Email empty rather
        // than fail.
        QVERIFY(addresses.ArrayList.at(1)->Email.isEmpty());

        UserReceiveInfoCollections none;
        QCOMPARE(none.ParseJson(ask(kBase + "user_receive_info&f=list", kNewUser)), 1);
        QVERIFY(none.ArrayList.isEmpty());
    }

    // Each write answers by the field a loader sends; the failures by the values the README names.
    void writesAnswerByTheirFields_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("form");
        QTest::addColumn<int>("code");
        // A percent-encoded receiver name, a fixed address and an open Mobile= to which each row
        // appends its number; only the mobile differs between an accepted and a refused address.
        const QByteArray address = "&ReceivePersonName=%E5%BC%A0%E6%98%8E&Address=a&Mobile=";
        QTest::newRow("cart line added") << kBase + "user_car&f=create&site_id=1&product_id=12&buy_count=1&product_price_id=122"
                                         << kReader << 1;
        // A count of 0 is refused with -3, while the same line with a count of 1 is created.
        QTest::newRow("cart line of none") << kBase + "user_car&f=create&site_id=1&product_id=12&buy_count=0&product_price_id=122"
                                           << kReader << -3;
        QTest::newRow("cart line removed") << kBase + "user_car&f=delete&site_id=1&user_car_id=801" << kReader << 1;
        // Id 0 names no line and answers -1.
        QTest::newRow("no cart line removed") << kBase + "user_car&f=delete&site_id=1&user_car_id=0" << kReader << -1;
        QTest::newRow("address added") << kBase + "user_receive_info&f=create&site_id=1" << kReader + address + "13800138000"
                                       << 1;
        // A mobile of 12345 is refused with -1 on create, and the modify row below refuses it the
        // same way.
        QTest::newRow("address with a bad mobile") << kBase + "user_receive_info&f=create&site_id=1"
                                                   << kReader + address + "12345" << -1;
        QTest::newRow("address changed") << kBase + "user_receive_info&f=modify&site_id=1"
                                         << kReader + "&UserReceiveInfoId=62" + address + "13907310088" << 1;
        QTest::newRow("address changed to a bad mobile") << kBase + "user_receive_info&f=modify&site_id=1"
                                                         << kReader + "&UserReceiveInfoId=62" + address + "12345" << -1;
        QTest::newRow("address deleted") << kBase + "user_receive_info&f=delete" << kReader + "&UserReceiveInfoId=62" << 1;
        QTest::newRow("no address deleted") << kBase + "user_receive_info&f=delete" << kReader + "&UserReceiveInfoId=0" << -1;
        QTest::newRow("default chosen") << kBase + "user_receive_info&f=set_default" << kReader + "&UserReceiveInfoId=62"
                                        << 1;
        QTest::newRow("no default chosen") << kBase + "user_receive_info&f=set_default"
                                           << kReader + "&UserReceiveInfoId=0" << -1;
        QTest::newRow("order line made") << kBase + "user_order_product&f=create&site_id=1"
                                         << kReader + "&UserOrderId=9002&ProductId=15&SaleCount=3&Subtotal=29.7" << 1;
        // A sale count of 0 is refused with -2 rather than making an empty line.
        QTest::newRow("order line of none") << kBase + "user_order_product&f=create&site_id=1"
                                            << kReader + "&UserOrderId=9002&ProductId=15&SaleCount=0&Subtotal=0" << -2;
    }
    void writesAnswerByTheirFields()
    {
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, form);
        QFETCH(int, code);
        const QJsonObject answer = ask(target, form);
        // result_code arrives as a JSON string, so it is read through toString().toInt(); a
        // numeric code would read as an empty string and compare as 0.
        QCOMPARE(answer.value("result_code").toString().toInt(), code);
        if (target.contains("user_car&f=create") && code == 1) {
            UserCar line;
            // IsSelect is set first so the check below proves ParseJsonForOne clears it instead of
            // leaving the old value.
            line.IsSelect = true;
            QCOMPARE(line.ParseJsonForOne(answer), 1);
            QCOMPARE(line.UserCarId, 804u);
            QCOMPARE(line.IsSelect, false);
            QVERIFY(kPicture.match(line.UploadFileMobilePath).hasMatch());
        }
        if (target.contains("user_order_product&f=create") && code == 1) {
            UserOrderProduct line;
            QCOMPARE(line.ParseJsonForOne(answer), 1);
            QCOMPARE(line.UserOrderProductId, 90022u);
            QCOMPARE(line.SaleCount, 3u);
            // Subtotal is optional, so it is compared as an optional: an absent subtotal fails
            // instead of comparing a default Decimal.
            QCOMPARE(line.Subtotal, std::optional<Decimal>(Decimal(297, -1)));
        }
    }

    void linesAndShipmentsOfOrders()
    {
        UserOrderProductCollections first;
        QCOMPARE(first.ParseJson(ask(kBase + "user_order_product&f=list&site_id=1&user_order_id=9001", kReader)), 1);
        // The free gift has a nonzero id, so it is kept even though its subtotal is 0.
        QCOMPARE(first.ArrayList.size(), 3); // the free gift stays
        Decimal total;
        for (const UserOrderProductPtr &line : first.ArrayList) {
            QCOMPARE(line->UserOrderId, 9001u);
            QVERIFY(line->SalePrice && line->Subtotal && !line->ProductName.isEmpty());
            QCOMPARE(*line->Subtotal, *line->SalePrice * Decimal(qint64(line->SaleCount)));
            if (!line->ProductTitlePic1UploadFileMobilePath.isEmpty())
                QVERIFY(kPicture.match(line->ProductTitlePic1UploadFileMobilePath).hasMatch());
            total += *line->Subtotal;
        }
        // The three subtotals add to 329.70; the gift contributes nothing.
        QCOMPARE(total, Decimal(3297, -1));
        QCOMPARE(first.ArrayList.last()->Subtotal, std::optional<Decimal>(Decimal(0)));

        UserOrderProductCollections second;
        QCOMPARE(second.ParseJson(ask(kBase + "user_order_product&f=list&site_id=1&user_order_id=9002", kReader)), 1);
        // Order 9002 lists two records, one with id 0, which parsing drops.
        QCOMPARE(second.ArrayList.size(), 1); // the line with id 0 is dropped
        UserOrderProductCollections none;
        // An order with no lines still answers code 1, not a refusal.
        QCOMPARE(none.ParseJson(ask(kBase + "user_order_product&f=list&site_id=1&user_order_id=77", kReader)), 1);
        QVERIFY(none.ArrayList.isEmpty());

        UserOrderSendCollections shipments;
        QCOMPARE(shipments.ParseJson(ask(kBase + "user_order_send&f=list&user_order_id=9001", kReader)), 1);
        QCOMPARE(shipments.ArrayList.size(), 2);
        for (const UserOrderSendPtr &s : shipments.ArrayList) {
            QCOMPARE(s->UserOrderId, 9001u);
            QVERIFY(!s->SendCompany.isEmpty() && !s->AcceptPersonName.isEmpty());
            QVERIFY(s->CreateDate.isValid() && s->SendTime.isValid());
        }
        QCOMPARE(shipments.ArrayList.at(1)->SendTime, QDateTime(QDate(2027, 1, 1), QTime(0, 0)));

        UserOrderSendCollections noOrder;
        // Order id 0 is refused with -1 and nothing is parsed.
        QCOMPARE(noOrder.ParseJson(ask(kBase + "user_order_send&f=list&user_order_id=0", kReader)), -1);
        QVERIFY(noOrder.ArrayList.isEmpty());
        UserOrderSendCollections other;
        // An existing order with no shipments answers 1 with an empty list.
        QCOMPARE(other.ParseJson(ask(kBase + "user_order_send&f=list&user_order_id=9002", kReader)), 1);
        QVERIFY(other.ArrayList.isEmpty());
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestCartFixtures)
#include "tst_cartfixtures.moc"
