// Order lines and shipments: their records, and their two loaders against the portal stub (every
// request byte for byte, folders and names, cached answers, the line create that empties its
// folder, missing inputs and failures).
#include "FileCache.h"
#include "LoaderRows.h"
#include "UserOrderProductData.h"
#include "UserOrderSendData.h"

#include <QJsonDocument>
#include <QTest>
#include <functional>

namespace {
using LoaderRows::kOther;
// The account pair as form pairs; the loaders send it right after the device fields.
const QStringList kUser = {"UserAccount=13800138000", "UserPass=e10adc3949ba59abbe56e057f20f883e"};

// An unparsable text gives a null document, and so an empty object.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

// Lines: one kept, one free of charge (kept: no price filter), one without an id.
const QByteArray kLines = R"({"result_code":"1","user_order_product":{"user_order_product_list":[
  {"UserOrderProductId":"501","UserOrderId":"42","ProductName":"城市日报全年订阅","SalePrice":"360.00"},
  {"UserOrderProductId":"502","UserOrderId":"42","ProductName":"赠阅周刊","SalePrice":"0.00","Subtotal":"0"},
  {"UserOrderProductId":"0","UserOrderId":"42","ProductName":"无编号"}]}})";
// The second shipment has id 0, so the list drops it and only 71 reaches the page.
const QByteArray kShipments = R"({"result_code":"1","user_order_send":{"user_order_send_list":[
  {"UserOrderSendId":"71","UserOrderId":"42","SendCompany":"顺丰速运"},{"UserOrderSendId":"0"}]}})";

// Both delegates record each callback's name in calls, in order; the tests count these names to
// tell an answer taken from the store (heard before the call returns) from one fetched from the
// portal (heard later).
class Listener : public UserOrderProductDataDelegate, public UserOrderSendDataDelegate
{
public:
    QStringList calls;
    int code = 0;
    // Cleared on each list callback, so it always holds only the latest list's ids.
    QList<quint64> ids; // of the list's records
    UserInfoPtr user;
    UserOrderPtr order;
    UserOrderProductPtr line;
    // Taken at the moment the create result arrives, so a false value proves that the folder was
    // emptied before the caller heard.
    bool folderHeld = false;
    // Failures are kept apart from calls, so a failed request leaves calls empty.
    QList<const BaseData *> failures;

    void ReturnUserOrderProductCollections(const UserOrderProductCollectionsPtr &l, const UserInfoPtr &u) override
    {
        calls.append("ReturnUserOrderProductCollections");
        ids.clear();
        for (const auto &r : l->ArrayList)
            ids.append(r->UserOrderProductId);
        user = u;
    }
    void ReturnUserOrderProductCreateResult(int c, const UserOrderProductPtr &l) override
    {
        calls.append("ReturnUserOrderProductCreateResult");
        code = c;
        line = l;
        folderHeld = FileCache::HasCached("user_order_product", kOther);
    }
    void ReturnUserOrderSendCollections(const UserOrderSendCollectionsPtr &l, const UserInfoPtr &u,
                                        const UserOrderPtr &o) override
    {
        calls.append("ReturnUserOrderSendCollections");
        ids.clear();
        for (const auto &r : l->ArrayList)
            ids.append(r->UserOrderSendId);
        user = u;
        order = o;
    }
    void RequestFailed(const BaseData *loader) override { failures.append(loader); }
};

// The 1 and 7 given to SiteAndReader, with the order id 42 set below, reappear in the cache names:
// GetList_1_7_42_ for lines, and GetList_7_42_ for shipments, which carry no site.
struct Loaders : LoaderRows::SiteAndReader
{
    UserOrderPtr order = std::make_shared<UserOrder>();
    std::shared_ptr<UserOrderProductData> lines = std::make_shared<UserOrderProductData>();
    std::shared_ptr<UserOrderSendData> shipments = std::make_shared<UserOrderSendData>();

    Loaders(const QString &siteUrl, Listener *page)
        : SiteAndReader(1, siteUrl, 7)
    {
        order->UserOrderId = 42;
        // The lines loader and the shipments loader report to the same page.
        lines->delegate.reset(page);
        shipments->delegate.reset(page);
    }
};

using Call = std::function<int(Loaders &)>;

// The cart line of the create: 3 of an option at 9.90, bought for 29.70.
UserCarPtr cartLine()
{
    auto l = std::make_shared<UserCar>();
    l->UserCarId = 31;
    l->ProductId = 12;
    l->ProductPriceId = 5;
    l->ActivityProductId = 0;
    l->BuyCount = 3;
    // The form sends these as "12", "9.9" and "29.7", because the decimals drop their trailing
    // zeros (3 × 9.90 = 29.70 becomes Subtotal=29.7).
    l->ProductPriceValue = Decimal::fromString("12.00");
    l->SalePrice = Decimal::fromString("9.90");
    l->BuyPrice = Decimal::fromString("29.70");
    return l;
}

}

// Registers Call as a metatype so that QTest data columns can hold it.
Q_DECLARE_METATYPE(Call)

class TestOrderLineLoaders : public LoaderRows::LoaderTestCase<Listener, Loaders>
{
    Q_OBJECT

private slots:
    // init and cleanup run around every test function and every data row, so each row starts with
    // fresh loaders.
    void init() { startLoaders(); }
    void cleanup() { endLoaders(); }

    void lineReadsEveryField()
    {
        UserOrderProduct l;
        l.ParseJson(json(R"({"UserOrderProductId":"501","UserOrderId":"42","SiteId":"1","ProductId":"12",
            "ProductIdDes":"城市日报","ProductPriceId":"5","SaleCount":"3","SaleCountDes":"3份",
            "ProductPrice":"12.00","ProductPriceDes":"￥12.00","SalePrice":"9.90","SalePriceDes":"￥9.90",
            "Subtotal":"29.70","SubtotalDes":"￥29.70","CreateDate":"2026-12-12 09:30:00","AutoSendMessage":"1",
            "State":"20","ProductName":"城市日报月度订阅","ProductTitlePic1UploadFileMobilePath":"/upload/product/200x200/p12.jpg",
            "Unknown":"x"})"));
        QCOMPARE(l.UserOrderProductId, 501u);
        QCOMPARE(l.UserOrderId, 42u);
        QCOMPARE(l.SiteId, 1u);
        QCOMPARE(l.ProductId, 12u);
        QCOMPARE(l.ProductIdDes, QStringLiteral("城市日报"));
        QCOMPARE(l.ProductPriceId, 5u);
        QCOMPARE(l.SaleCount, 3u);
        QCOMPARE(l.SaleCountDes, QStringLiteral("3份"));
        QCOMPARE(l.ProductPrice, std::optional<Decimal>(Decimal(12)));
        QCOMPARE(l.ProductPriceDes, QStringLiteral("￥12.00"));
        // The "9.90" text must equal Decimal(99, -1), and "29.70" must equal Decimal(297, -1).
        QCOMPARE(l.SalePrice, std::optional<Decimal>(Decimal(99, -1)));
        QCOMPARE(l.SalePriceDes, QStringLiteral("￥9.90"));
        QCOMPARE(l.Subtotal, std::optional<Decimal>(Decimal(297, -1)));
        QCOMPARE(l.SubtotalDes, QStringLiteral("￥29.70"));
        // CreateDate is read as a date and time from the "yyyy-MM-dd HH:mm:ss" text.
        QCOMPARE(l.CreateDate, QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
        QCOMPARE(l.AutoSendMessage, 1u);
        QCOMPARE(l.State, 20u);
        QCOMPARE(l.ProductName, QStringLiteral("城市日报月度订阅"));
        QCOMPARE(l.ProductTitlePic1UploadFileMobilePath, QStringLiteral("/upload/product/200x200/p12.jpg"));

        // A key the object lacks leaves its field; null empties a text and a price.
        l.ParseJson(json(R"({"ProductName":null,"SalePrice":null})"));
        // The id survives the second parse because the second object has no UserOrderProductId
        // key.
        QCOMPARE(l.UserOrderProductId, 501u);
        QVERIFY(l.ProductName.isNull());
        QVERIFY(!l.SalePrice.has_value());
    }

    void shipmentReadsEveryField()
    {
        UserOrderSend s;
        s.ParseJson(json(R"({"UserOrderSendId":"71","UserOrderId":"42","AcceptPersonName":"张明",
            "AcceptAddress":"长沙市芙蓉区五一大道1号","AcceptTel":"13800138000","AcceptTime":"工作日白天",
            "SendCompany":"顺丰速运","SendPersonName":"李师傅","SendPersonMobile":"13900001111","Remark":"放门卫室",
            "CreateDate":"2026-12-12 10:00:00","SendTime":"2026-12-12"})"));
        QCOMPARE(s.UserOrderSendId, 71u);
        QCOMPARE(s.UserOrderId, 42u);
        QCOMPARE(s.AcceptPersonName, QStringLiteral("张明"));
        QCOMPARE(s.AcceptAddress, QStringLiteral("长沙市芙蓉区五一大道1号"));
        QCOMPARE(s.AcceptTel, QStringLiteral("13800138000"));
        QCOMPARE(s.AcceptTime, QStringLiteral("工作日白天"));
        QCOMPARE(s.SendCompany, QStringLiteral("顺丰速运"));
        QCOMPARE(s.SendPersonName, QStringLiteral("李师傅"));
        QCOMPARE(s.SendPersonMobile, QStringLiteral("13900001111"));
        QCOMPARE(s.Remark, QStringLiteral("放门卫室"));
        QCOMPARE(s.CreateDate, QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
        QCOMPARE(s.SendTime, QDateTime(QDate(2026, 12, 12), QTime(0, 0))); // a date, not a text

        UserOrderSend late;
        late.ParseJson(json(R"({"SendTime":"明天"})"));
        // A SendTime text that is not a date leaves an invalid QDateTime.
        QVERIFY(!late.SendTime.isValid());
    }

    // Single-record answers: the code, and every object of two entries or more read in turn.
    void singleAnswers()
    {
        UserOrderProduct l;
        // "user_order_product" has two entries and is read; "one" has a single entry and is
        // skipped; "msg" is not an object.
        QCOMPARE(l.ParseJsonForOne(json(R"({"result_code":"1","user_order_product":{"UserOrderProductId":"503",
            "Subtotal":"29.7"},"one":{"State":"9"},"msg":"ok"})")), 1);
        QCOMPARE(l.UserOrderProductId, 503u);
        QCOMPARE(l.State, 0u); // an object of one entry is skipped
        UserOrderSend s;
        // With no result_code the answer's code is 0, but the record is still read.
        QCOMPARE(s.ParseJsonForOne(json(R"({"user_order_send":{"UserOrderSendId":"71","Remark":"a"}})")), 0);
        QCOMPARE(s.UserOrderSendId, 71u);
    }

    // The lists keep every record with an id, whatever its price; the last non-empty array wins.
    void listFilters()
    {
        UserOrderProductCollections lines;
        QCOMPARE(lines.ParseJson(json(kLines)), 1);
        // Of the three lines in kLines, the one with id 0 is dropped and the free one is kept,
        // with SalePrice 0.
        QCOMPARE(lines.ArrayList.size(), 2);
        QCOMPARE(lines.ArrayList.at(1)->SalePrice, std::optional<Decimal>(Decimal(0)));

        UserOrderProductCollections none;
        // Both records are dropped: one has id 0 and the other has no id at all.
        QCOMPARE(none.ParseJson(json(R"({"result_code":"1","l":{"a":[{"UserOrderProductId":"0"},{"ProductId":"3"}]}})")),
                 1);
        QVERIFY(none.ArrayList.isEmpty());

        UserOrderSendCollections shipments;
        // A failing code of -1 still lets the records be read. The arrays x (one record), y (two)
        // and z (empty) come in that order; y is the last non-empty one, so it gives ids 2 and 3,
        // and the empty z does not replace it.
        QCOMPARE(shipments.ParseJson(json(R"({"result_code":"-1","a":{"x":[{"UserOrderSendId":"1"}]},
            "b":{"y":[{"UserOrderSendId":"2"},{"UserOrderSendId":"3"}],"z":[]}})")), -1);
        QCOMPARE(shipments.ArrayList.size(), 2);
        QCOMPARE(shipments.ArrayList.at(0)->UserOrderSendId, 2u);
    }

    // Both lists: asked with the device fields and the account, stored, answered from the store
    // before they return, asked again without it.
    void lists_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("cacheName");
        QTest::addColumn<QList<quint64>>("ids");

        const QByteArray base = "/default.php?client=iphone&mod=";
        QTest::newRow("lines of an order")
            << Call([](Loaders &s) { return s.lines->GetList(s.site, s.user, s.order, true); })
            << base + "user_order_product&f=list&site_id=1&user_order_id=42" << "user_order_product"
            << "GetList_1_7_42_" << QList<quint64>{501, 502};
        QTest::newRow("shipments of an order: no site id")
            << Call([](Loaders &s) { return s.shipments->GetList(s.site, s.user, s.order, true); })
            << base + "user_order_send&f=list&user_order_id=42" << "user_order_send" << "GetList_7_42_"
            << QList<quint64>{71};
        QTest::newRow("shipments without an order: order id 0")
            << Call([](Loaders &s) {
                   // Clearing the order as well makes the page's order null, so the comparison at
                   // the end of lists holds for null against null.
                   s.order.reset();
                   return s.shipments->GetList(s.site, s.user, nullptr, true);
               })
            << base + "user_order_send&f=list&user_order_id=0" << "user_order_send" << "GetList_7_0_"
            << QList<quint64>{71};
    }

    void lists()
    {
        QFETCH(Call, call);
        QFETCH(QByteArray, target);
        QFETCH(QString, folder);
        QFETCH(QString, cacheName);
        QFETCH(QList<quint64>, ids);

        // The stub answers the list by folder: shipments for user_order_send, lines otherwise.
        m_portal->replyJson(folder, "list", folder == "user_order_send" ? kShipments : kLines);
        // The first call returns 0 and hears nothing yet, because the answer comes later from the
        // portal.
        QCOMPARE(call(*m_set), 0);
        QVERIFY(m_page->calls.isEmpty());
        QVERIFY(m_portal->waitForRequests(1));
        LoaderRows::checkRequest(m_portal->requests().at(0), {"POST", target, true, kUser});
        // checkRequest reports its mismatches without leaving this function, so the test stops
        // here rather than waiting on the reply to a wrong request.
        if (QTest::currentTestFailed())
            return;

        QTRY_COMPARE(m_page->calls.size(), 1);
        QCOMPARE(m_page->ids, ids);
        QCOMPARE(m_page->user, m_set->user);
        if (folder == "user_order_send")
            QCOMPARE(m_page->order, m_set->order); // the same order, or none
        QVERIFY(FileCache::HasCached(folder, cacheName));

        // From the store, before the call returns.
        m_page->ids.clear();
        // With the cache asked for, the stored answer reaches the page inside the call, so calls
        // is already 2 when it returns. The request count staying at 1 after idle shows that the
        // portal was not asked again.
        QCOMPARE(call(*m_set), 0);
        QCOMPARE(m_page->calls.size(), 2);
        QCOMPARE(m_page->ids, ids);
        QVERIFY(PageTestKit::waitForIdle());
        QCOMPARE(m_portal->requestCount(), 1);
    }

    // Without the cache a list goes to the portal again and its answer replaces the stored one.
    void listWithoutCacheAsksAgain()
    {
        m_portal->replyJson("user_order_send", "list", kShipments);
        QCOMPARE(m_set->shipments->GetList(m_set->site, m_set->user, m_set->order, true), 0);
        QTRY_COMPARE(m_page->calls.size(), 1);
        const QByteArray later = R"({"result_code":"1","s":{"l":[{"UserOrderSendId":"71"},{"UserOrderSendId":"72"}]}})";
        m_portal->replyJson("user_order_send", "list", later);
        // Without the cache, nothing is heard inside the call (calls stays at 1); the portal's
        // answer arrives later and overwrites the stored copy.
        QCOMPARE(m_set->shipments->GetList(m_set->site, m_set->user, m_set->order, false), 0);
        QCOMPARE(m_page->calls.size(), 1);
        QTRY_COMPARE(m_page->calls.size(), 2);
        QCOMPARE(m_page->ids, (QList<quint64>{71, 72}));
        // The stored object must be exactly the later answer, so shipments 71 and 72, and not the
        // first answer's 71 alone.
        QCOMPARE(*FileCache::GetForNSDictionary("user_order_send", "GetList_7_42_"), json(later));
    }

    // The line create copies the cart line: BuyCount as SaleCount, BuyPrice as Subtotal, the
    // prices as their own texts; it empties the folder before the caller hears, whatever the code.
    void createLine_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("code");
        QTest::addColumn<quint64>("lineId");
        QTest::newRow("made") << QByteArray(R"({"result_code":"1","user_order_product":{"UserOrderProductId":"503",
            "UserOrderId":"42","SaleCount":"3","Subtotal":"29.70"}})") << 1 << quint64(503);
        // A refused create still hands the page a line, but an empty one with id 0.
        QTest::newRow("refused") << QByteArray(R"({"result_code":"-4"})") << -4 << quint64(0);
    }

    void createLine()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, code);
        QFETCH(quint64, lineId);

        // The list call first fills the folder's cache; the kOther entry then marks the folder, so
        // the create callback can show whether it was emptied.
        m_portal->replyJson("user_order_product", "list", kLines);
        m_portal->replyJson("user_order_product", "create", answer);
        QCOMPARE(m_set->lines->GetList(m_set->site, m_set->user, m_set->order, true), 0);
        QTRY_COMPARE(m_page->calls.size(), 1);
        FileCache::SetWithNSDictionary("user_order_product", kOther, QJsonObject{{"result_code", 1}});

        QCOMPARE(m_set->lines->Create(m_set->site, m_set->user, m_set->order, cartLine()), 0);
        const auto request = m_portal->waitForRequest("user_order_product", "create");
        QVERIFY(request.has_value());
        QCOMPARE(request->method, QByteArray("POST"));
        QCOMPARE(request->target, QByteArray("/default.php?client=iphone&mod=user_order_product&f=create&site_id=1"));
        // Only the names of the device fields are compared, since their values depend on the
        // device.
        QCOMPARE(request->formNames().mid(0, kDeviceFields.size()), kDeviceFields);
        // After the device fields come the account pair and then the line fields in this exact
        // order, with the cart line mapped as BuyCount→SaleCount and BuyPrice→Subtotal.
        QCOMPARE((*request).formPairs().mid(kDeviceFields.size()),
                 (kUser + QStringList{"UserOrderId=42", "ProductId=12", "ProductPriceId=5", "ActivityProductId=0",
                                     "ProductPriceValue=12", "SalePrice=9.9", "SaleCount=3", "Subtotal=29.7"}));

        QTRY_COMPARE(m_page->calls.size(), 2);
        QCOMPARE(m_page->calls.last(), QStringLiteral("ReturnUserOrderProductCreateResult"));
        QCOMPARE(m_page->code, code);
        QVERIFY(m_page->line);
        QCOMPARE(m_page->line->UserOrderProductId, lineId);
        QVERIFY(!m_page->folderHeld);

        // The stored line list is gone with the folder: the next cached list goes to the portal.
        QCOMPARE(m_set->lines->GetList(m_set->site, m_set->user, m_set->order, true), 0);
        QCOMPARE(m_page->calls.size(), 2);
        QVERIFY(m_portal->waitForRequest("user_order_product", "list", 2).has_value());
        QTRY_COMPARE(m_page->calls.size(), 3);
    }

    // A cart line without prices sends them empty rather than a made-up value.
    void createLineWithoutPrices()
    {
        m_portal->replyJson("user_order_product", "create", R"({"result_code":"1"})");
        auto line = std::make_shared<UserCar>();
        line->ProductId = 12;
        line->BuyCount = 1;
        QCOMPARE(m_set->lines->Create(m_set->site, m_set->user, m_set->order, line), 0);
        const auto request = m_portal->waitForRequest("user_order_product", "create");
        QVERIFY(request.has_value());
        // The offset skips the device fields and the two account pairs. The unset ids go out as 0,
        // while the unset prices go out as empty values.
        QCOMPARE((*request).formPairs().mid(kDeviceFields.size() + 2),
                 (QStringList{"UserOrderId=42", "ProductId=12", "ProductPriceId=0", "ActivityProductId=0",
                              "ProductPriceValue=", "SalePrice=", "SaleCount=1", "Subtotal="}));
    }

    void missingInputs_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<int>("code");

        const Call lines = [](Loaders &s) { return s.lines->GetList(s.site, s.user, s.order, true); };
        const Call create = [](Loaders &s) { return s.lines->Create(s.site, s.user, s.order, cartLine()); };
        const Call shipments = [](Loaders &s) { return s.shipments->GetList(s.site, s.user, s.order, true); };
        using Spoil = std::function<void(Loaders &)>;
        // Each row spoils the loaders and then makes its call inside one Call; because init builds
        // fresh loaders per row, one row's spoil never leaks into the next.
        auto row = [](const char *name, Spoil spoil, Call call, int code) {
            QTest::newRow(name) << Call([spoil, call](Loaders &s) {
                spoil(s);
                return call(s);
            }) << code;
        };
        const Spoil noSite = [](Loaders &s) { s.site.reset(); };
        const Spoil noSiteUrl = [](Loaders &s) { s.site->SiteUrl.clear(); };
        const Spoil noUser = [](Loaders &s) { s.user.reset(); };
        const Spoil userZero = [](Loaders &s) { s.user->UserId = 0; };
        const Spoil noAccount = [](Loaders &s) { s.user->UserMobile.clear(); };
        const Spoil noOrder = [](Loaders &s) { s.order.reset(); };
        const Spoil orderZero = [](Loaders &s) { s.order->UserOrderId = 0; };

        // The list loaders give -1 when a site, user or order object is missing and -2 when one is
        // present but empty or zero. The create gives -11 for every missing input.
        row("lines: no site", noSite, lines, -1);
        row("lines: no user", noUser, lines, -1);
        row("lines: no order", noOrder, lines, -1);
        row("lines: order id 0", orderZero, lines, -1);
        row("lines: empty site address", noSiteUrl, lines, -2);
        row("lines: user id 0", userZero, lines, -2);
        row("lines: no account name", noAccount, lines, -2);
        row("create: no site", noSite, create, -11);
        row("create: empty site address", noSiteUrl, create, -11);
        row("create: no order", noOrder, create, -11);
        row("create: no user", noUser, create, -11);
        row("create: no account name", noAccount, create, -11);
        QTest::newRow("create: no cart line")
            << Call([](Loaders &s) { return s.lines->Create(s.site, s.user, s.order, nullptr); }) << -11;
        // The shipments list has no order rows, because a null order is sent as order id 0 (see
        // lists_data).
        row("shipments: no site", noSite, shipments, -1);
        row("shipments: no user", noUser, shipments, -1);
        row("shipments: empty site address", noSiteUrl, shipments, -2);
        row("shipments: user id 0", userZero, shipments, -2);
        row("shipments: no account name", noAccount, shipments, -2);
    }

    void missingInputs()
    {
        QFETCH(Call, call);
        QFETCH(int, code);
        LoaderRows::runMissingInput(*m_portal, *m_page, [this, call] { return call(*m_set); }, code);
    }

    // A request that brings no answer: nobody hears a result, nothing is stored or emptied.
    void failures()
    {
        // A truncated JSON body and an HTTP 503 must both end in RequestFailed, not in a result
        // callback.
        ScriptedReply broken;
        broken.body = "{\"result_code\":";
        m_portal->reply("user_order_send", "list", broken);
        ScriptedReply down;
        down.status = 503;
        m_portal->reply("user_order_product", "create", down);
        // The kOther entry must survive, showing that a failed create does not empty the product
        // folder.
        FileCache::SetWithNSDictionary("user_order_product", kOther, QJsonObject{{"result_code", 1}});

        QCOMPARE(m_set->shipments->GetList(m_set->site, m_set->user, m_set->order, true), 0);
        QCOMPARE(m_set->lines->Create(m_set->site, m_set->user, m_set->order, cartLine()), 0);
        // One failure is expected from each loader: the shipments list and the line create.
        QTRY_COMPARE(m_page->failures.size(), 2);
        QVERIFY(m_page->calls.isEmpty());
        // The broken list answer was not stored, so no cached shipments list exists afterwards.
        QVERIFY(!FileCache::HasCached("user_order_send", "GetList_7_42_"));
        QVERIFY(FileCache::HasCached("user_order_product", kOther));
    }
};

QTEST_MAIN(TestOrderLineLoaders)
#include "tst_orderlineloaders.moc"
