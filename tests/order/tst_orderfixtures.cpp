// The sample portal's order and newspaper purchase answers read through our own records: the
// list keeps the orders with a product, the create answers carry what the payment page needs.
#include "PortalStub.h"
#include "SampleAnswers.h"
#include "UserOrderCollections.h"
#include "UserOrderData.h"
#include "UserOrderNewspaperCollections.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QTest>

namespace {
using SampleAnswers::ask;

// Login fields that every request in this file sends; calls that need more fields append them to
// this body with a leading ampersand.
const QByteArray kUser = "UserAccount=13800138000&UserPass=p";
}

class TestOrderFixtures : public QObject
{
    Q_OBJECT

private slots:
    void ordersOfTheReader()
    {
        UserOrderCollections orders;
        // ParseJson returns the answer's result_code, 1 here, while the list keeps only the
        // records it accepts.
        QCOMPARE(orders.ParseJson(ask("/default.php?client=iphone&mod=user_order&f=list&site_id=1&ps=20&p=1&State=10", kUser)), 1);
        QCOMPARE(orders.ArrayList.size(), 2); // the newspaper order has no product
        for (const UserOrderPtr &order : orders.ArrayList) {
            QVERIFY(!order->UserOrderName.isEmpty() && !order->UserOrderNumber.isEmpty());
            // GetStateName falls back to the text compared here for a state it does not know, so
            // this checks that each kept order has a known state.
            QVERIFY(UserOrderData::GetStateName(qint64(order->State)) != QString("未知状态"));
        }
        UserOrderCollections none;
        // A state with no orders in the sample answers still gives code 1, with an empty list
        // rather than a failure.
        QCOMPARE(none.ParseJson(ask("/default.php?client=iphone&mod=user_order&f=list&site_id=1&ps=20&p=1&State=100", kUser)), 1);
        QVERIFY(none.ArrayList.isEmpty());
    }

    void theNewspaperOrderFlow()
    {
        UserOrder order;
        // The total sent as AllPrice=72 must come back in the parsed order, as the text "72", so
        // the payment page shows the portal's own figure.
        QCOMPARE(order.ParseJsonForOne(ask("/default.php?client=iphone&mod=user_order&f=create&site_id=1",
                                           kUser + "&AllPrice=72&SendPrice=0&UserReceiveInfoId=0&NewspaperId=0"
                                                   "&NewspaperArticleId=30104&UserOrderTableType=1")),
                 1);
        QVERIFY(order.UserOrderId != 0);
        QVERIFY(!order.UserOrderNumber.isEmpty() && !order.UserOrderName.isEmpty());
        QVERIFY(order.AllPrice && order.AllPrice->toString() == QString("72"));

        UserOrderNewspaper purchase;
        // The newspaper purchase is tied to the order just created by sending the UserOrderId that
        // the create answer returned.
        QCOMPARE(purchase.ParseJsonForOne(ask("/default.php?client=iphone&mod=user_order_newspaper&f=create&site_id=1",
                                              kUser + "&UserOrderId=" + QByteArray::number(order.UserOrderId)
                                                      + "&NewspaperId=0&NewspaperArticleId=30104&SalePrice=72")),
                 1);
        QCOMPARE(purchase.UserOrderId, order.UserOrderId);

        // The sample answers decide per order id: order 9101 accepts state 15 with code 1, and
        // order 9002 refuses it with -1.
        QCOMPARE(PortalCode(ask("/default.php?client=iphone&mod=user_order&f=modify_state&site_id=1",
                                kUser + "&UserOrderId=9101&State=15")),
                 1);
        QCOMPARE(PortalCode(ask("/default.php?client=iphone&mod=user_order&f=modify_state&site_id=1",
                                kUser + "&UserOrderId=9002&State=15")),
                 -1);

        UserOrderNewspaperCollections bought;
        QCOMPARE(bought.ParseJson(ask("/default.php?client=iphone&mod=user_order_newspaper&f=list&site_id=1&user_order_id=9100", kUser)), 1);
        QCOMPARE(bought.ArrayList.size(), 1);
        QCOMPARE(bought.ArrayList.at(0)->UserOrderId, 9100u);
    }

private:
    // Reads result_code as a JSON string and then as an integer, so a missing, numeric or
    // non-numeric code gives 0.
    static int PortalCode(const QJsonObject &answer) { return answer.value("result_code").toString().toInt(); }
};

QTEST_GUILESS_MAIN(TestOrderFixtures)
#include "tst_orderfixtures.moc"
