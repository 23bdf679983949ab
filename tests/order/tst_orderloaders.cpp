// The order and newspaper purchase loaders against the portal stub: every request byte for byte,
// their cache names, cached answers, the writes that empty their folder, the shipping price,
// failures, missing inputs and the state names.
#include "FileCache.h"
#include "LoaderRows.h"
#include "UserOrderData.h"
#include "UserOrderNewspaperData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <functional>

namespace {
// The two account fields every request must carry right after the device fields; write rows and
// sent() append each endpoint's own fields after them, while list rows expect these alone.
const QStringList kUser = {"UserAccount=13800138000", "UserPass=e10adc3949ba59abbe56e057f20f883e"};
using LoaderRows::kOther;

// Lists of two: one record that passes the list's filter and one that does not.
const QByteArray kOrders = R"({"result_code":"1","user_order":{"user_order_list":[
  {"UserOrderId":"42","FirstProductId":"9","AllPrice":"72","UserOrderName":"全年阅读"},
  {"UserOrderId":"43","FirstProductId":"0","AllPrice":"72"}]}})";
// In kOrders the record with FirstProductId 0 is dropped, so the page sees 1; here both records
// have a nonzero FirstProductId, so checkLater's size of 2 tells this answer apart from the stored
// one.
const QByteArray kLaterOrders = R"({"result_code":"2","user_order":{"user_order_list":[
  {"UserOrderId":"42","FirstProductId":"9","AllPrice":"72"},{"UserOrderId":"44","FirstProductId":"9","AllPrice":"0.01"}]}})";
// The second purchase is priced 0.00, which purchaseRecords shows the purchase list drops, so the
// first answer also yields one record.
const QByteArray kPurchases = R"({"result_code":"1","user_order_newspaper":{"user_order_newspaper_list":[
  {"UserOrderNewspaperId":"5","UserOrderId":"42","SalePrice":"72"},
  {"UserOrderNewspaperId":"6","UserOrderId":"42","SalePrice":"0.00"}]}})";
// Both purchases are priced above zero, so this later answer yields two records against the first
// answer's one.
const QByteArray kLaterPurchases = R"({"result_code":"2","user_order_newspaper":{"user_order_newspaper_list":[
  {"UserOrderNewspaperId":"5","UserOrderId":"42","SalePrice":"72"},
  {"UserOrderNewspaperId":"7","UserOrderId":"42","SalePrice":"36"}]}})";

// One page object stands in for both delegates and records what each callback received, and the
// tests read these fields after waiting on calls.
class Listener : public UserOrderDataDelegate, public UserOrderNewspaperDataDelegate
{
public:
    // The callback names in the order they arrived; failures are not added here, which lets the
    // failures test expect this list to stay empty.
    QStringList calls;
    int code = 0;
    // Stays -1 until a list callback runs, so a missing list answer cannot pass as an empty list.
    qsizetype listSize = -1;
    UserInfoPtr user;
    UserOrderPtr order;
    UserOrderNewspaperPtr purchase;
    QString price;
    bool folderHeld = false; // whether the entry stored earlier was there when the answer came
    // The cache folder whose kOther entry heard() looks for; each test sets it before the call so
    // the check looks at the loader's own folder.
    QString folder;
    QList<const BaseData *> failures;

    // Runs first in every result callback and samples the cache at that moment, so a test can tell
    // whether the folder was emptied before the page heard the answer or only afterwards.
    void heard(const char *name)
    {
        calls.append(QLatin1String(name));
        folderHeld = FileCache::HasCached(folder, kOther);
    }
    void ReturnUserOrderCollections(const UserOrderCollectionsPtr &l, const UserInfoPtr &u) override
    {
        heard("ReturnUserOrderCollections");
        listSize = l->ArrayList.size();
        user = u;
    }
    void ReturnUserOrderCreateResult(int c, const UserOrderPtr &o) override
    {
        heard("ReturnUserOrderCreateResult");
        code = c;
        order = o;
    }
    void ReturnUserOrderModifyStateResult(int c, const UserOrderPtr &o) override
    {
        heard("ReturnUserOrderModifyStateResult");
        code = c;
        order = o;
    }
    void ReturnUserOrderGetSendPriceResult(int c, const Decimal &p) override
    {
        heard("ReturnUserOrderGetSendPriceResult");
        code = c;
        // Kept as Decimal text, so the check compares its printed form: the sendPrice rows expect
        // "10.00" from the portal to arrive as "10".
        price = p.toString();
    }
    void ReturnUserOrderNewspaperCollections(const UserOrderNewspaperCollectionsPtr &l, const UserInfoPtr &u) override
    {
        heard("ReturnUserOrderNewspaperCollections");
        listSize = l->ArrayList.size();
        user = u;
    }
    void ReturnUserOrderNewspaperCreateResult(int c, const UserOrderNewspaperPtr &p) override
    {
        heard("ReturnUserOrderNewspaperCreateResult");
        code = c;
        purchase = p;
    }
    // Not routed through heard(), so a failure never appears in calls and never updates
    // folderHeld.
    void RequestFailed(const BaseData *loader) override { failures.append(loader); }
};

// The 3 and 7 given to SiteAndReader reappear as the first two parts of every cache name, such as
// GetList_3_7_2_5_10, and the 3 also appears as site_id in every target.
struct Loaders : LoaderRows::SiteAndReader
{
    std::shared_ptr<UserOrderData> orders = std::make_shared<UserOrderData>();
    std::shared_ptr<UserOrderNewspaperData> purchases = std::make_shared<UserOrderNewspaperData>();

    Loaders(const QString &siteUrl, Listener *page)
        : SiteAndReader(3, siteUrl, 7)
    {
        // Both loaders report to the same Listener, so calls interleaves their callbacks in the
        // order they arrive.
        orders->delegate.reset(page);
        purchases->delegate.reset(page);
    }
};

using Call = std::function<int(Loaders &, bool useCache)>;

// Builds an order that has only its id set; the rows pass order(0) to check that an id of zero is
// refused.
UserOrderPtr order(quint64 id)
{
    return LoaderRows::withId(&UserOrder::UserOrderId, id);
}

// A null price leaves SalePrice empty, which the "no price" row expects Create to refuse with -11;
// the orderId set here is not the one sent, because the create rows expect UserOrderId to come
// from the separate order argument.
UserOrderNewspaperPtr purchase(quint64 orderId, quint64 issue, quint64 article, const char *price)
{
    auto p = std::make_shared<UserOrderNewspaper>();
    p->UserOrderId = orderId;
    p->NewspaperId = issue;
    p->NewspaperArticleId = article;
    if (price)
        p->SalePrice = Decimal::fromString(QString::fromLatin1(price));
    return p;
}

// One cart line per id, kept in the given order, so cart({5, 9, 12}) is expected to become
// "UserCarIds=5,9,12"; cart({}) builds an empty cart, which GetSendPrice refuses with -13.
UserCarCollectionsPtr cart(const QList<quint64> &ids)
{
    auto c = std::make_shared<UserCarCollections>();
    for (quint64 id : ids) {
        auto line = std::make_shared<UserCar>();
        line->UserCarId = id;
        c->ArrayList.append(line);
    }
    return c;
}

// Returns whatever Decimal::fromString gives; the "free" row passes text that is no number and
// expects Create to refuse it with -11, the same code as a missing total.
std::optional<Decimal> amount(const char *text)
{
    return Decimal::fromString(QString::fromLatin1(text));
}
}

// Lets QTest data columns and QFETCH carry a std::function, so each row can supply its own loader
// call.
Q_DECLARE_METATYPE(Call)

class TestOrderLoaders : public LoaderRows::LoaderTestCase<Listener, Loaders>
{
    Q_OBJECT

    // Sends the call and checks the request it made: target, form POST, device fields first,
    // then these fields in order.
    RecordedRequest sent(const Call &call, const QByteArray &target, const QStringList &fields)
    {
        // QCOMPARE and QVERIFY leave the enclosing function with a bare return, which a function
        // returning a value cannot do, so they run inside a void lambda and callers check
        // QTest::currentTestFailed() afterwards.
        [&] {
            QCOMPARE(call(*m_set, true), 0);
            QVERIFY(m_portal->waitForRequests(1));
        }();
        // value(0) gives a default request when nothing was recorded, so checkRequest fails on it
        // instead of indexing past the end.
        const RecordedRequest request = m_portal->requests().value(0);
        LoaderRows::checkRequest(request, {"POST", target, true, fields});
        return request;
    }

private slots:
    // Every test function and every data row starts with fresh loaders, stub and page, so cache
    // entries and recorded calls do not carry over between rows.
    void init() { startLoaders(); }
    void cleanup() { endLoaders(); }

    // The lists: asked, stored whatever their code, answered from the store before the call
    // returns, asked again without it.
    void lists_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QString>("cacheName");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("laterAnswer");

        const QByteArray base = "/default.php?client=iphone&mod=";
        // Arguments are state 10, page 2 and size 5; the target writes them as ps, p, State, while
        // the cache name orders them page, size, state.
        QTest::newRow("orders in a state")
            << Call([](Loaders &s, bool c) { return s.orders->GetList(s.site, s.user, 10, 2, 5, c); }) << "user_order"
            << base + "user_order&f=list&site_id=3&ps=5&p=2&State=10" << "GetList_3_7_2_5_10" << kOrders
            << kLaterOrders;
        // Page 0 and size 0 are expected to become p=1 and ps=20, in the cache name as well as in
        // the target, so the defaults are applied before the name is built.
        QTest::newRow("orders, page 0 and size 0")
            << Call([](Loaders &s, bool c) { return s.orders->GetList(s.site, s.user, 10, 0, 0, c); }) << "user_order"
            << base + "user_order&f=list&site_id=3&ps=20&p=1&State=10" << "GetList_3_7_1_20_10" << kOrders
            << kLaterOrders;
        // State -1 must stay -1 in both the query and the cache name rather than wrap to a large
        // unsigned number.
        QTest::newRow("orders in a negative state, written signed")
            << Call([](Loaders &s, bool c) { return s.orders->GetList(s.site, s.user, -1, 1, 20, c); }) << "user_order"
            << base + "user_order&f=list&site_id=3&ps=20&p=1&State=-1" << "GetList_3_7_1_20_-1" << kOrders
            << kLaterOrders;
        // The purchase list is keyed by the order's id alone, giving a cache name with a trailing
        // underscore, GetList_3_7_42_.
        QTest::newRow("purchases of an order")
            << Call([](Loaders &s, bool c) { return s.purchases->GetList(s.site, s.user, order(42), c); })
            << "user_order_newspaper" << base + "user_order_newspaper&f=list&site_id=3&user_order_id=42"
            << "GetList_3_7_42_" << kPurchases << kLaterPurchases;
    }
    void lists()
    {
        QFETCH(Call, call);
        QFETCH(QString, folder);
        QFETCH(QByteArray, target);
        QFETCH(QString, cacheName);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, laterAnswer);

        // Set before the call so that heard() inspects this row's folder when the answer comes.
        m_page->folder = folder;
        LoaderRows::Read row;
        // Binds the row's call to the loaders that init() built for this row, leaving only the
        // cache flag for runRead to choose.
        row.call = [this, call](bool useCache) { return call(*m_set, useCache); };
        row.request = {"POST", target, true, kUser};
        row.folder = folder;
        row.cacheName = cacheName;
        row.answer = answer;
        row.laterAnswer = laterAnswer;
        row.checkFirst = [this] {
            // Both first answers hold one record that passes and one that does not.
            QCOMPARE(m_page->listSize, 1); // the record the list's filter refuses is dropped
            QCOMPARE(m_page->user, m_set->user);
            QVERIFY(m_page->folderHeld); // a read empties nothing
        };
        // The later answers hold two passing records, so a size of 2 shows this answer reached the
        // page rather than the stored one.
        row.checkLater = [this] { QCOMPARE(m_page->listSize, 2); };
        LoaderRows::runRead(*m_portal, *m_page, row);
    }

    // The writes: their fields in order, nothing stored, and their folder emptied before the page
    // hears the answer, whatever its code.
    void writes_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("callback");
        QTest::addColumn<int>("code");

        const QByteArray base = "/default.php?client=iphone&mod=";
        // A successful create answer carrying order id 42, which the check after the callback
        // expects to find on the page's order.
        const QByteArray created = R"({"result_code":"1","user_order":{"UserOrderId":"42","UserOrderNumber":"N2026"}})";
        // With a null address the request still sends UserReceiveInfoId=0; the remaining arguments
        // map to NewspaperId 0, NewspaperArticleId 30101 and UserOrderTableType 1, as the field
        // list shows.
        QTest::newRow("an order for a newspaper, no address")
            << Call([](Loaders &s, bool) {
                   return s.orders->Create(s.site, s.user, nullptr, amount("72"), amount("0"), 0, 30101, 1);
               })
            << "user_order" << base + "user_order&f=create&site_id=3"
            << (kUser + QStringList{"AllPrice=72", "SendPrice=0", "UserReceiveInfoId=0", "NewspaperId=0",
                                    "NewspaperArticleId=30101", "UserOrderTableType=1"})
            << created << "ReturnUserOrderCreateResult" << 1;
        // Prices go out in the Decimal's own text: 72.50 is expected as AllPrice=72.5. The
        // answer's code -3 still reaches the page, and the order it gets keeps id 0.
        QTest::newRow("an order with an address and prices in their own text form")
            << Call([](Loaders &s, bool) {
                   auto address = std::make_shared<UserReceiveInfo>();
                   address->UserReceiveInfoId = 5;
                   return s.orders->Create(s.site, s.user, address, amount("72.50"), amount("8.5"), 301, 30101, 1);
               })
            << "user_order" << base + "user_order&f=create&site_id=3"
            << (kUser + QStringList{"AllPrice=72.5", "SendPrice=8.5", "UserReceiveInfoId=5", "NewspaperId=301",
                                    "NewspaperArticleId=30101", "UserOrderTableType=1"})
            << QByteArray(R"({"result_code":"-3"})") << "ReturnUserOrderCreateResult" << -3;
        // State 15 is the value that stateNames maps to the cash-on-delivery name.
        QTest::newRow("cash on delivery")
            << Call([](Loaders &s, bool) { return s.orders->ModifyState(s.site, s.user, order(42), 15); })
            << "user_order" << base + "user_order&f=modify_state&site_id=3"
            << (kUser + QStringList{"UserOrderId=42", "State=15"}) << QByteArray(R"({"result_code":"1"})")
            << "ReturnUserOrderModifyStateResult" << 1;
        // The record's own order id is 99 but the request sends UserOrderId=42 from the order
        // argument, while issue, article and price come from the record.
        QTest::newRow("a purchase: the order's id, the record's issue, article and price")
            << Call([](Loaders &s, bool) {
                   return s.purchases->Create(s.site, s.user, order(42), purchase(99, 301, 30101, "72"));
               })
            << "user_order_newspaper" << base + "user_order_newspaper&f=create&site_id=3"
            << (kUser + QStringList{"UserOrderId=42", "NewspaperId=301", "NewspaperArticleId=30101", "SalePrice=72"})
            << QByteArray(R"({"result_code":"1","user_order_newspaper":{"UserOrderNewspaperId":"5","UserOrderId":"42"}})")
            << "ReturnUserOrderNewspaperCreateResult" << 1;
        // "72.00" goes out as SalePrice=72, and code 0 is still delivered to the page with a
        // purchase whose id stays 0.
        QTest::newRow("a purchase refused")
            << Call([](Loaders &s, bool) {
                   return s.purchases->Create(s.site, s.user, order(42), purchase(42, 0, 30102, "72.00"));
               })
            << "user_order_newspaper" << base + "user_order_newspaper&f=create&site_id=3"
            << (kUser + QStringList{"UserOrderId=42", "NewspaperId=0", "NewspaperArticleId=30102", "SalePrice=72"})
            << QByteArray(R"({"result_code":"0"})") << "ReturnUserOrderNewspaperCreateResult" << 0;
    }
    void writes()
    {
        QFETCH(Call, call);
        QFETCH(QString, folder);
        QFETCH(QByteArray, target);
        QFETCH(QStringList, fields);
        QFETCH(QByteArray, answer);
        QFETCH(QString, callback);
        QFETCH(int, code);

        // Splits the expected target into its mod and f values so the stub answers exactly this
        // endpoint.
        m_portal->replyJson(LoaderRows::modOf(target), LoaderRows::fOf(target), answer);
        // Seeds an entry in the write's folder; folderHeld turning false then shows the write
        // emptied the folder before its callback ran.
        FileCache::SetWithNSDictionary(folder, kOther, QJsonObject{{"result_code", 1}});
        m_page->folder = folder;
        sent(call, target, fields);
        // sent() reports a failed check by marking the test failed, not by returning; stop here so
        // later checks do not run on a bad request.
        if (QTest::currentTestFailed())
            return;
        // Exactly one callback, and the one named in the row.
        QTRY_COMPARE(m_page->calls, QStringList{callback});
        QCOMPARE(m_page->code, code);
        QVERIFY(!m_page->folderHeld);
        QVERIFY(m_page->failures.isEmpty());
        if (callback == "ReturnUserOrderCreateResult") {
            QVERIFY(m_page->order);
            // Only successful answers carry the new record, so the expected id is 42 for code 1
            // and 0 for the -3 refusal.
            QCOMPARE(m_page->order->UserOrderId, code == 1 ? 42u : 0u);
        } else if (callback == "ReturnUserOrderNewspaperCreateResult") {
            QVERIFY(m_page->purchase);
            // Likewise 5 for the accepted purchase and 0 for the refusal with code 0.
            QCOMPARE(m_page->purchase->UserOrderNewspaperId, code == 1 ? 5u : 0u);
        }
    }

    // The order takes the state asked for when the portal answers, even a refusal; the page gets
    // the caller's own order back.
    void stateChangeRefusedStillSetsTheState()
    {
        m_portal->replyJson("user_order", "modify_state", R"({"result_code":"-1"})");
        const UserOrderPtr mine = order(42);
        // A starting state different from the one requested, so the test can see when the change
        // lands.
        mine->State = 10;
        QCOMPARE(m_set->orders->ModifyState(m_set->site, m_set->user, mine, 15), 0);
        // ModifyState returns before the answer comes, and the state must not change yet.
        QCOMPARE(mine->State, 10u); // not before the answer
        QTRY_COMPARE(m_page->calls.size(), 1);
        QCOMPARE(m_page->code, -1);
        // Compared by pointer: the page receives the very object the caller passed, not a copy
        // parsed from the answer.
        QCOMPARE(m_page->order, mine);
        // Set from the request once the answer arrives, even though the code here is -1.
        QCOMPARE(mine->State, 15u);
        QCOMPARE(UserOrderData::GetStateName(qint64(mine->State)), QString("货到付款"));
    }

    // After a write the next cached list goes to the portal again.
    void aWriteSendsTheNextListToThePortal()
    {
        m_portal->replyJson("user_order", "list", kOrders);
        m_portal->replyJson("user_order", "create", R"({"result_code":"1"})");
        // The first cached call has nothing stored yet, so it goes to the portal and answers
        // later.
        QCOMPARE(m_set->orders->GetList(m_set->site, m_set->user, 10, 1, 20, true), 0);
        QTRY_COMPARE(m_page->calls.size(), 1);
        // Answered from the store before GetList returns, so the count is already 2 without
        // waiting.
        QCOMPARE(m_set->orders->GetList(m_set->site, m_set->user, 10, 1, 20, true), 0);
        QCOMPARE(m_page->calls.size(), 2);
        // Any create answer empties the user_order folder, including the stored list.
        QCOMPARE(m_set->orders->Create(m_set->site, m_set->user, nullptr, amount("72"), amount("0"), 0, 1, 1), 0);
        QTRY_COMPARE(m_page->calls.size(), 3);
        QCOMPARE(m_set->orders->GetList(m_set->site, m_set->user, 10, 1, 20, true), 0);
        // With the folder emptied the same call no longer answers at once and has to wait for the
        // portal.
        QCOMPARE(m_page->calls.size(), 3);
        QTRY_COMPARE(m_page->calls.size(), 4);
        // Two list requests: the first call and the one after the write, none for the call
        // answered from the store.
        QCOMPARE(m_portal->requestsOf("user_order", "list").size(), 2);
    }

    // The shipping price: the cart's line ids joined, the price as a number or a text, nothing
    // stored and nothing emptied.
    void sendPrice_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("price");
        // result_code is accepted both as text and as a number, and the price both as a JSON
        // number and as text; "10.00" prints as "10".
        QTest::newRow("a number") << QByteArray(R"({"result_code":"1","user_order_send_price":8.5})") << 1 << "8.5";
        QTest::newRow("a text") << QByteArray(R"({"result_code":1,"user_order_send_price":"10.00"})") << 1 << "10";
        // Without a price field the page still hears the code and a price of 0; an empty object
        // gives code 0 as well.
        QTest::newRow("no price") << QByteArray(R"({"result_code":"-2"})") << -2 << "0";
        QTest::newRow("nothing at all") << QByteArray("{}") << 0 << "0";
    }
    void sendPrice()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, code);
        QFETCH(QString, price);
        m_portal->replyJson("user_order", "send_price_for_confirm", answer);
        // Seeds the folder so folderHeld can show that asking for a price empties nothing.
        FileCache::SetWithNSDictionary("user_order", kOther, QJsonObject{{"result_code", 1}});
        m_page->folder = "user_order";
        sent([](Loaders &s, bool) { return s.orders->GetSendPrice(s.site, s.user, cart({5, 9, 12})); },
             "/default.php?client=iphone&mod=user_order&f=send_price_for_confirm&site_id=3",
             kUser + QStringList{"UserCarIds=5,9,12"});
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE(m_page->calls, QStringList{"ReturnUserOrderGetSendPriceResult"});
        QCOMPARE(m_page->code, code);
        QCOMPARE(m_page->price, price);
        QVERIFY(m_page->folderHeld);
    }

    // Refused at once, nothing sent, nobody told.
    void missingInputs_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<int>("code");
        // Each change runs inside the call, after init() has built fresh loaders, so one row's
        // change never leaks into another row.
        auto noSite = [](Loaders &s) { s.site = nullptr; };
        auto noAddress = [](Loaders &s) { s.site->SiteUrl.clear(); };
        auto noUser = [](Loaders &s) { s.user = nullptr; };
        auto noAccount = [](Loaders &s) { s.user->UserMobile.clear(); };
        auto noUserId = [](Loaders &s) { s.user->UserId = 0; };
        using Change = std::function<void(Loaders &)>;
        // A null site or a null user makes either list return -1 at once.
        const QList<QPair<const char *, Change>> orderListCases = {
            {"no site", noSite}, {"no user", noUser}};
        for (const auto &[name, change] : orderListCases) {
            QTest::addRow("order list, %s", name) << Call([change](Loaders &s, bool c) {
                change(s);
                return s.orders->GetList(s.site, s.user, 10, 1, 20, c);
            }) << -1;
            QTest::addRow("purchase list, %s", name) << Call([change](Loaders &s, bool c) {
                change(s);
                return s.purchases->GetList(s.site, s.user, order(42), c);
            }) << -1;
        }
        // A site without an address, a user id of 0 or an empty account name gives -2 instead,
        // telling a present but incomplete input apart from a missing one.
        const QList<QPair<const char *, Change>> secondCases = {
            {"no site address", noAddress}, {"user id 0", noUserId}, {"no account name", noAccount}};
        for (const auto &[name, change] : secondCases) {
            QTest::addRow("order list, %s", name) << Call([change](Loaders &s, bool c) {
                change(s);
                return s.orders->GetList(s.site, s.user, 10, 1, 20, c);
            }) << -2;
            QTest::addRow("purchase list, %s", name) << Call([change](Loaders &s, bool c) {
                change(s);
                return s.purchases->GetList(s.site, s.user, order(42), c);
            }) << -2;
        }
        // The purchase list also needs its order, and an order with id 0 counts as missing, both
        // -1.
        QTest::newRow("purchase list, no order")
            << Call([](Loaders &s, bool c) { return s.purchases->GetList(s.site, s.user, nullptr, c); }) << -1;
        QTest::newRow("purchase list, order id 0")
            << Call([](Loaders &s, bool c) { return s.purchases->GetList(s.site, s.user, order(0), c); }) << -1;

        // The writes check fewer user fields than the lists: a user id of 0 is not among these
        // cases, and each write returns its own code for every case, -11 for both creates, -12 for
        // the state change and -13 for the price.
        const QList<QPair<const char *, Change>> writeCases = {
            {"no site", noSite}, {"no site address", noAddress}, {"no user", noUser}, {"no account name", noAccount}};
        for (const auto &[name, change] : writeCases) {
            QTest::addRow("order create, %s", name) << Call([change](Loaders &s, bool) {
                change(s);
                return s.orders->Create(s.site, s.user, nullptr, amount("72"), amount("0"), 0, 1, 1);
            }) << -11;
            QTest::addRow("state change, %s", name) << Call([change](Loaders &s, bool) {
                change(s);
                return s.orders->ModifyState(s.site, s.user, order(42), 15);
            }) << -12;
            QTest::addRow("shipping price, %s", name) << Call([change](Loaders &s, bool) {
                change(s);
                return s.orders->GetSendPrice(s.site, s.user, cart({5}));
            }) << -13;
            QTest::addRow("purchase create, %s", name) << Call([change](Loaders &s, bool) {
                change(s);
                return s.purchases->Create(s.site, s.user, order(42), purchase(42, 0, 1, "72"));
            }) << -11;
        }
        // std::nullopt stands for a total that is absent, and Create refuses it with the same -11
        // as the unparsable shipping price below.
        QTest::newRow("order create, no total") << Call([](Loaders &s, bool) {
            return s.orders->Create(s.site, s.user, nullptr, std::nullopt, amount("0"), 0, 1, 1);
        }) << -11;
        QTest::newRow("order create, a shipping price that is no number") << Call([](Loaders &s, bool) {
            return s.orders->Create(s.site, s.user, nullptr, amount("72"), amount("free"), 0, 1, 1);
        }) << -11;
        QTest::newRow("state change, no order")
            << Call([](Loaders &s, bool) { return s.orders->ModifyState(s.site, s.user, nullptr, 15); }) << -12;
        QTest::newRow("shipping price, no cart")
            << Call([](Loaders &s, bool) { return s.orders->GetSendPrice(s.site, s.user, nullptr); }) << -13;
        QTest::newRow("shipping price, empty cart")
            << Call([](Loaders &s, bool) { return s.orders->GetSendPrice(s.site, s.user, cart({})); }) << -13;
        QTest::newRow("purchase create, no order")
            << Call([](Loaders &s, bool) { return s.purchases->Create(s.site, s.user, nullptr, purchase(42, 0, 1, "72")); })
            << -11;
        // Both parts of a purchase are required: a null record or a record without a price is
        // refused with -11.
        QTest::newRow("purchase create, no record")
            << Call([](Loaders &s, bool) { return s.purchases->Create(s.site, s.user, order(42), nullptr); }) << -11;
        QTest::newRow("purchase create, no price")
            << Call([](Loaders &s, bool) { return s.purchases->Create(s.site, s.user, order(42), purchase(42, 0, 1, nullptr)); })
            << -11;
        // Returns 0 like a call that started, yet the row expects no request to reach the portal
        // and no callback to reach the page.
        QTest::newRow("the wallet operation sends nothing")
            << Call([](Loaders &s, bool) { return s.orders->PayByAlipay(s.site, s.user, order(42)); }) << 0;
    }
    void missingInputs()
    {
        QFETCH(Call, call);
        QFETCH(int, code);
        // Each call runs with the cache flag set, so a refused list must still neither send a
        // request nor answer from the store.
        LoaderRows::runMissingInput(*m_portal, *m_page, [this, call] { return call(*m_set, true); }, code);
    }

    // A failed request answers nobody with a result and stores nothing; the page hears of the
    // failure so that it can stop waiting.
    void failures_data()
    {
        QTest::addColumn<ScriptedReply>("reply");
        // A server error and a 200 answer whose body is not JSON are both expected to count as
        // failures.
        QTest::newRow("500") << ScriptedReply{500, "text/html", "oops", 0, false};
        QTest::newRow("not JSON") << ScriptedReply{200, "text/html", "<html>", 0, false};
    }
    void failures()
    {
        QFETCH(ScriptedReply, reply);
        // The same reply for a list, an order create and a purchase create, so each kind of
        // request is seen failing.
        m_portal->reply("user_order", "list", reply);
        m_portal->reply("user_order", "create", reply);
        m_portal->reply("user_order_newspaper", "create", reply);
        QCOMPARE(m_set->orders->GetList(m_set->site, m_set->user, 10, 1, 20, true), 0);
        QCOMPARE(m_set->orders->Create(m_set->site, m_set->user, nullptr, amount("72"), amount("0"), 0, 1, 1), 0);
        QCOMPARE(m_set->purchases->Create(m_set->site, m_set->user, order(42), purchase(42, 0, 1, "72")), 0);
        // One failure for each of the three calls.
        QTRY_COMPARE(m_page->failures.size(), 3);
        QVERIFY(m_page->calls.isEmpty());
        // The cache name the successful list would have used, from the same page, size and state,
        // shows a failed answer is not stored.
        QVERIFY(!FileCache::HasCached("user_order", "GetList_3_7_1_20_10"));
    }

    void stateNames_data()
    {
        QTest::addColumn<qint64>("state");
        QTest::addColumn<QString>("name");
        // Named states plus three others: a gap between named values, a negative value and one
        // above the largest all fall back to one shared name.
        const QList<QPair<qint64, QString>> table = {
            {0, "新建"},          {10, "未付款"},          {15, "货到付款"}, {20, "已付款，未发货"}, {25, "已发货"},
            {30, "交易完成"},     {31, "交易完成，已评价"}, {40, "交易关闭"}, {50, "申请退款"},       {55, "退款完成"},
            {70, "未评价"},       {100, "已删"},           {16, "未知状态"}, {-1, "未知状态"},       {1000, "未知状态"}};
        for (const auto &[state, name] : table)
            QTest::addRow("%lld", state) << state << name;
    }
    void stateNames()
    {
        QFETCH(qint64, state);
        QFETCH(QString, name);
        QCOMPARE(UserOrderData::GetStateName(state), name);
    }

    // The purchase record reads every key; the list keeps only purchases with an id, an order
    // and a price above zero.
    void purchaseRecords()
    {
        // The single-record parse reads the record under "user_order_newspaper"; every id arrives
        // as text and is expected as an unsigned number.
        UserOrderNewspaper one;
        const QJsonObject all{{"UserOrderNewspaperId", "5"}, {"SiteId", "1"},          {"ChannelId", "100"},
                              {"UserOrderId", "42"},          {"NewspaperId", "301"},   {"NewspaperArticleId", "30101"},
                              {"State", "20"},                {"CreateDate", "2026-12-13 10:00:00"},
                              {"BeginDate", "2026-12-13"},     {"EndDate", "2027-12-13"}, {"UserId", "10001"},
                              {"SalePrice", "72.00"}};
        QCOMPARE(one.ParseJsonForOne(QJsonObject{{"result_code", "1"}, {"user_order_newspaper", all}}), 1);
        QCOMPARE(one.UserOrderNewspaperId, 5u);
        QCOMPARE(one.SiteId, 1u);
        QCOMPARE(one.ChannelId, 100u);
        QCOMPARE(one.UserOrderId, 42u);
        QCOMPARE(one.NewspaperId, 301u);
        QCOMPARE(one.NewspaperArticleId, 30101u);
        QCOMPARE(one.State, 20u);
        QCOMPARE(one.CreateDate, QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
        // Begin and end dates arrive without a time, so only the date part is compared.
        QCOMPARE(one.BeginDate.date(), QDate(2026, 12, 13));
        QCOMPARE(one.EndDate.date(), QDate(2027, 12, 13));
        QCOMPARE(one.UserId, 10001u);
        QVERIFY(one.SalePrice);
        // "72.00" prints as "72", the Decimal's text without trailing zeros.
        QCOMPARE(one.SalePrice->toString(), QString("72"));

        // Each record with whether the list keeps it: 0.01 is kept, while a zero, negative or
        // missing price, a zero purchase id or a zero order id drops the record.
        const QList<QPair<QJsonObject, bool>> rows = {
            {all, true},
            {QJsonObject{{"UserOrderNewspaperId", "6"}, {"UserOrderId", "42"}, {"SalePrice", "0.01"}}, true},
            {QJsonObject{{"UserOrderNewspaperId", "6"}, {"UserOrderId", "42"}, {"SalePrice", "0.00"}}, false},
            {QJsonObject{{"UserOrderNewspaperId", "6"}, {"UserOrderId", "42"}, {"SalePrice", "-3"}}, false},
            {QJsonObject{{"UserOrderNewspaperId", "6"}, {"UserOrderId", "42"}}, false},
            {QJsonObject{{"UserOrderNewspaperId", "0"}, {"UserOrderId", "42"}, {"SalePrice", "72"}}, false},
            {QJsonObject{{"UserOrderNewspaperId", "6"}, {"UserOrderId", "0"}, {"SalePrice", "72"}}, false},
        };
        for (const auto &[record, kept] : rows) {
            UserOrderNewspaperCollections list;
            const QJsonObject answer{{"result_code", "1"},
                                     {"user_order_newspaper", QJsonObject{{"list", QJsonArray{record}}}}};
            // The parse still returns 1 when its only record is dropped, so only the size shows
            // the filter.
            QCOMPARE(list.ParseJson(answer), 1);
            QCOMPARE(list.ArrayList.size(), kept ? 1 : 0);
        }
    }
};

// Runs under a console application, which is enough for the stub portal and the QTRY waits, with
// no GUI.
QTEST_GUILESS_MAIN(TestOrderLoaders)
#include "tst_orderloaders.moc"
