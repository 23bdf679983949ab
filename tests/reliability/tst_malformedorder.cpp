// The orders' loaders (orders, newspaper purchases, order lines, shipments and delivery
// addresses) against answers a portal should never send.
#include "MalformedAnswerRun.h"
#include "PortalStub.h"
#include "UserOrderData.h"
#include "UserOrderNewspaperData.h"
#include "UserOrderProductData.h"
#include "UserOrderSendData.h"
#include "UserReceiveInfoData.h"

#include <QTest>

namespace {
using Cache = LoaderOperation::Cache;

// Registers the order, newspaper purchase, order line, shipment and delivery address loaders with
// the malformed-answer test. Factories build a sample order, cart line and address, each call
// returning a new object. Order id 9001 is the one in the fixture names
// "list@user_order_id=9001.json". operations() binds one OperationsOf<T> per loader class to the
// shared list, a mod and a cache folder, and each add() appends an entry whose closure calls one
// method with the test inputs. Reads pass the run's cache flag through; writes and GetSendPrice
// ignore it.
UserOrderPtr order()
{
    auto o = std::make_shared<UserOrder>();
    o->UserOrderId = 9001;
    return o;
}

// The prices agree with the count: 2 at 29.7 gives the buy price 59.4. Product 61 and price 611
// are the same ids the shop test's entries use.
UserCarPtr cartLine()
{
    auto line = std::make_shared<UserCar>();
    line->UserCarId = 501;
    line->ProductId = 61;
    line->ProductPriceId = 611;
    line->BuyCount = 2;
    line->SalePrice = Decimal::fromString(QStringLiteral("29.7"));
    line->BuyPrice = Decimal::fromString(QStringLiteral("59.4"));
    return line;
}

// Sets id 71 and the contact fields. The same address is used by order creation and by every
// address write below.
UserReceiveInfoPtr address()
{
    auto a = std::make_shared<UserReceiveInfo>();
    a->UserReceiveInfoId = 71;
    a->ReceivePersonName = QStringLiteral("张明");
    a->Mobile = QStringLiteral("13800138000");
    a->Address = QStringLiteral("人民路1号");
    return a;
}

QList<LoaderOperation> operations()
{
    QList<LoaderOperation> ops;
    OperationsOf<UserOrderData> orders{ops, "UserOrderData", "user_order", UserOrderData::CacheFolder};
    orders.add("GetList", "list", "user_order/list.json", Cache::Read, "ReturnUserOrderCollections",
               [](UserOrderData &l, const LoaderInputs &in, bool c) { l.GetList(in.site, in.user, 0, 1, 20, c); });
    orders.add("Create", "create", "user_order/create.json", Cache::Write, "ReturnUserOrderCreateResult",
               [](UserOrderData &l, const LoaderInputs &in, bool) {
                   // Creates an order to address() with the decimals 72 and 0 and the ids 301,
                   // 30101 and 2. The values 301 and 30101 are also the newspaper and article ids
                   // of the purchase below.
                   l.Create(in.site, in.user, address(), Decimal::fromString(QStringLiteral("72")),
                            Decimal::fromString(QStringLiteral("0")), 301, 30101, 2);
               });
    // Moves order 9001 to state 100.
    orders.add("ModifyState", "modify_state", "user_order/modify_state.json", Cache::Write,
               "ReturnUserOrderModifyStateResult",
               [](UserOrderData &l, const LoaderInputs &in, bool) { l.ModifyState(in.site, in.user, order(), 100); });
    // GetSendPrice is the only entry here with Cache::None.
    orders.add("GetSendPrice", "send_price_for_confirm", "user_order/send_price_for_confirm.json", Cache::None,
               "ReturnUserOrderGetSendPriceResult", [](UserOrderData &l, const LoaderInputs &in, bool) {
                   // The cart is a collection holding the single cartLine().
                   auto lines = std::make_shared<UserCarCollections>();
                   lines->ArrayList = {cartLine()};
                   l.GetSendPrice(in.site, in.user, lines);
               });

    OperationsOf<UserOrderNewspaperData> purchases{ops, "UserOrderNewspaperData", "user_order_newspaper",
                                                   UserOrderNewspaperData::CacheFolder};
    // Purchases are listed per order, so order() is passed along with the cache flag.
    purchases.add("GetList", "list", "user_order_newspaper/list.json", Cache::Read,
                  "ReturnUserOrderNewspaperCollections", [](UserOrderNewspaperData &l, const LoaderInputs &in, bool c) {
                      l.GetList(in.site, in.user, order(), c);
                  });
    purchases.add("Create", "create", "user_order_newspaper/create.json", Cache::Write,
                  "ReturnUserOrderNewspaperCreateResult", [](UserOrderNewspaperData &l, const LoaderInputs &in, bool) {
                      auto purchase = std::make_shared<UserOrderNewspaper>();
                      purchase->NewspaperId = 301;
                      purchase->NewspaperArticleId = 30101;
                      // Sale price 72 matches the amount passed to the order Create above.
                      purchase->SalePrice = Decimal::fromString(QStringLiteral("72"));
                      l.Create(in.site, in.user, order(), purchase);
                  });

    OperationsOf<UserOrderProductData> lines{ops, "UserOrderProductData", "user_order_product",
                                             UserOrderProductData::CacheFolder};
    lines.add("GetList", "list", "user_order_product/list@user_order_id=9001.json", Cache::Read,
              "ReturnUserOrderProductCollections",
              [](UserOrderProductData &l, const LoaderInputs &in, bool c) { l.GetList(in.site, in.user, order(), c); });
    lines.add("Create", "create", "user_order_product/create.json", Cache::Write, "ReturnUserOrderProductCreateResult",
              [](UserOrderProductData &l, const LoaderInputs &in, bool) {
                  // Adds cartLine() as a line of order 9001.
                  l.Create(in.site, in.user, order(), cartLine());
              });

    OperationsOf<UserOrderSendData> shipments{ops, "UserOrderSendData", "user_order_send",
                                              UserOrderSendData::CacheFolder};
    // Shipments are only read; this file has no write entry for them.
    shipments.add("GetList", "list", "user_order_send/list@user_order_id=9001.json", Cache::Read,
                  "ReturnUserOrderSendCollections",
                  [](UserOrderSendData &l, const LoaderInputs &in, bool c) { l.GetList(in.site, in.user, order(), c); });

    OperationsOf<UserReceiveInfoData> addresses{ops, "UserReceiveInfoData", "user_receive_info",
                                                UserReceiveInfoData::CacheFolder};
    // The address list takes no order, only the site and the user.
    addresses.add("GetList", "list", "user_receive_info/list.json", Cache::Read, "ReturnUserReceiveInfoCollections",
                  [](UserReceiveInfoData &l, const LoaderInputs &in, bool c) { l.GetList(in.site, in.user, c); });
    // Create and Modify take the address before the user, unlike Delete and SetDefault.
    addresses.add("Create", "create", "user_receive_info/create.json", Cache::Write,
                  "ReturnUserReceiveInfoCreateResult",
                  [](UserReceiveInfoData &l, const LoaderInputs &in, bool) { l.Create(in.site, address(), in.user); });
    addresses.add("Modify", "modify", "user_receive_info/modify.json", Cache::Write,
                  "ReturnUserReceiveInfoCreateResult",
                  [](UserReceiveInfoData &l, const LoaderInputs &in, bool) { l.Modify(in.site, address(), in.user); });
    addresses.add("Delete", "delete", "user_receive_info/delete.json", Cache::Write,
                  "ReturnUserReceiveInfoDeleteResult",
                  [](UserReceiveInfoData &l, const LoaderInputs &in, bool) { l.Delete(in.site, in.user, address()); });
    addresses.add("SetDefault", "set_default", "user_receive_info/set_default.json", Cache::Write,
                  "ReturnUserReceiveInfoSetDefaultResult", [](UserReceiveInfoData &l, const LoaderInputs &in, bool) {
                      l.SetDefault(in.site, in.user, address());
                  });
    return ops;
}
}

class TestMalformedOrder : public MalformedAnswerTest
{
    Q_OBJECT

public:
    // Each test object receives the list as built by operations().
    TestMalformedOrder() : MalformedAnswerTest(operations()) {}
};

QTEST_MAIN(TestMalformedOrder)
#include "tst_malformedorder.moc"
