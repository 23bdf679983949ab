// The cart and delivery-address loaders against the portal stub: every request byte for byte,
// the two folders and their names, cached answers, the writes that empty their folder whatever
// the answer says, missing inputs and failures.
#include "FileCache.h"
#include "LoaderRows.h"
#include "UserCarData.h"
#include "UserReceiveInfoData.h"

#include <QJsonDocument>
#include <QTest>
#include <functional>

namespace {
using LoaderRows::kOther;
// The account fields every request must send after any device fields; SiteAndReader's user is
// expected to log in with its mobile number and this password field as stored.
const QStringList kUser = {"UserAccount=13800138000", "UserPass=e10adc3949ba59abbe56e057f20f883e"};

// List answers by folder: one record with an id and one without; later, two with ids.
QByteArray listAnswer(const QString &folder, bool later = false)
{
    // Only the folder user_car uses UserCarId; any other folder name gets the address key.
    const QByteArray key = folder == "user_car" ? "UserCarId" : "UserReceiveInfoId";
    // For user_car the first answer is
    // {"result_code":"1","user_car":{"list":[{"UserCarId":"31"},{"UserCarId":"0"}]}}, which parses
    // to one line; the later one has code 2 and ids 31 and 32, so two lines show a fresh answer
    // rather than a stored one.
    const QByteArray records = later ? "{\"" + key + "\":\"31\"},{\"" + key + "\":\"32\"}"
                                     : "{\"" + key + "\":\"31\"},{\"" + key + "\":\"0\"}";
    return "{\"result_code\":\"" + QByteArray(later ? "2" : "1") + "\",\"" + folder.toUtf8() + "\":{\"list\":["
           + records + "]}}";
}
const QByteArray kAnswer = listAnswer("user_car");

// A caller that listens to both loaders.
class Listener : public UserCarDataDelegate, public UserReceiveInfoDataDelegate
{
public:
    QString folder;                   // the folder whose emptying is watched
    // Callback names in the order heard; failures are kept apart in failures, so they never appear
    // here.
    QStringList calls;
    int code = 0;
    // Stays -1 until a list callback arrives.
    qsizetype listSize = -1;
    UserInfoPtr user;
    UserCarPtr line;
    bool folderHeld = false;          // whether the earlier stored entry was there when the answer came
    QList<const BaseData *> failures;

    void heard(const char *name, int c = 0)
    {
        calls.append(QLatin1String(name));
        code = c;
        // The store is sampled inside the callback, so a write's test can prove the folder was
        // emptied before the caller heard, not merely by the time the test looks.
        folderHeld = FileCache::HasCached(folder, kOther);
    }
    void ReturnUserCarCollections(const UserCarCollectionsPtr &l, const UserInfoPtr &u) override
    {
        heard("ReturnUserCarCollections");
        listSize = l->ArrayList.size();
        user = u;
    }
    void ReturnUserCarCreateResult(int c, const UserCarPtr &l) override
    {
        heard("ReturnUserCarCreateResult", c);
        line = l;
    }
    void ReturnUserCarDeleteResult(int c) override { heard("ReturnUserCarDeleteResult", c); }
    void ReturnUserReceiveInfoCollections(const UserReceiveInfoCollectionsPtr &l, const UserInfoPtr &u) override
    {
        heard("ReturnUserReceiveInfoCollections");
        listSize = l->ArrayList.size();
        user = u;
    }
    void ReturnUserReceiveInfoCreateResult(int c) override { heard("ReturnUserReceiveInfoCreateResult", c); }
    void ReturnUserReceiveInfoDeleteResult(int c) override { heard("ReturnUserReceiveInfoDeleteResult", c); }
    void ReturnUserReceiveInfoSetDefaultResult(int c) override { heard("ReturnUserReceiveInfoSetDefaultResult", c); }
    // Failures do not go through heard, so calls, code and folderHeld keep their earlier values.
    void RequestFailed(const BaseData *loader) override { failures.append(loader); }
};

// Both loaders report to the same listener; the site id 1 and user id 7 given here are the 1 and 7
// that appear in the expected cache names below.
struct Loaders : LoaderRows::SiteAndReader
{
    std::shared_ptr<UserCarData> cart = std::make_shared<UserCarData>();
    std::shared_ptr<UserReceiveInfoData> addresses = std::make_shared<UserReceiveInfoData>();

    Loaders(const QString &siteUrl, Listener *page)
        : SiteAndReader(1, siteUrl, 7)
    {
        // The listener is handed to both loaders, so every callback from either lands in one calls
        // list.
        cart->delegate.reset(page);
        addresses->delegate.reset(page);
    }
};

using Call = std::function<int(Loaders &, bool useCache)>;

ProductPtr product(quint64 id)
{
    return LoaderRows::withId(&Product::ProductId, id);
}
ProductPricePtr price(quint64 id)
{
    return LoaderRows::withId(&ProductPrice::ProductPriceId, id);
}
UserCarPtr cartLine(quint64 id)
{
    return LoaderRows::withId(&UserCar::UserCarId, id);
}
// A delivery address filled as a form would fill it, every field but the e-mail address.
UserReceiveInfoPtr address(quint64 id)
{
    auto a = std::make_shared<UserReceiveInfo>();
    a->UserReceiveInfoId = id;
    a->ReceivePersonName = QStringLiteral("张明");
    a->Address = QStringLiteral("芙蓉区五一大道 1 号");
    a->HomeTel = QStringLiteral("0731-84001234");
    a->Mobile = QStringLiteral("13800138000");
    a->Building = QStringLiteral("3栋2单元");
    a->BestSendTime = QStringLiteral("工作日 9:00-18:00");
    a->City = QStringLiteral("长沙");
    a->District = QStringLiteral("芙蓉区");
    return a;
}
// The form order a create sends: Email is absent while unset, the city and district come before
// BestSendTime, and a HomeTel set to an empty string is still sent as HomeTel= (second create
// row).
const QStringList kAddressFields = {"ReceivePersonName=张明", "Address=芙蓉区五一大道 1 号", "HomeTel=0731-84001234",
                                    "Mobile=13800138000",    "Building=3栋2单元",          "City=长沙",
                                    "District=芙蓉区",        "BestSendTime=工作日 9:00-18:00"};
using LoaderRows::fOf;
using LoaderRows::modOf;
}

// Registered so QTest data columns can hold Call and ScriptedReply values.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(ScriptedReply)

class TestCartLoaders : public LoaderRows::LoaderTestCase<Listener, Loaders>
{
    Q_OBJECT

private slots:
    // Each data row gets fresh loaders, a fresh listener and a fresh portal, so no answer or
    // stored entry leaks between rows.
    void init() { startLoaders(); }
    void cleanup() { endLoaders(); }

    // The two lists: asked with the device fields and the account, stored, answered from the store
    // before they return, asked again without it.
    void lists_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("cacheName");
        QTest::addColumn<QStringList>("fields"); // after the device fields
        QTest::addColumn<QString>("callback");

        const QByteArray base = "/default.php?client=iphone&mod=";
        QTest::newRow("cart")
            << Call([](Loaders &s, bool c) { return s.cart->GetList(s.site, s.user, 2, 10, c); })
            << base + "user_car&f=list&site_id=1&ps=10&p=2" << "user_car" << "GetList_1_7_2_10" << kUser
            << "ReturnUserCarCollections";
        // Page 0 and size 0 fall back to page 1 and size 20, both in the target and in the cache
        // name GetList_1_7_1_20.
        QTest::newRow("cart, page 0 and size 0")
            << Call([](Loaders &s, bool c) { return s.cart->GetList(s.site, s.user, 0, 0, c); })
            << base + "user_car&f=list&site_id=1&ps=20&p=1" << "user_car" << "GetList_1_7_1_20" << kUser
            << "ReturnUserCarCollections";
        // Negative values take the same fallback as zero.
        QTest::newRow("cart, negative page and size")
            << Call([](Loaders &s, bool c) { return s.cart->GetList(s.site, s.user, -4, -1, c); })
            << base + "user_car&f=list&site_id=1&ps=20&p=1" << "user_car" << "GetList_1_7_1_20" << kUser
            << "ReturnUserCarCollections";
        // An empty password is still sent as an empty UserPass field rather than left out.
        QTest::newRow("cart, no password")
            << Call([](Loaders &s, bool c) {
                   s.user->UserPass.clear();
                   return s.cart->GetList(s.site, s.user, 1, 20, c);
               })
            << base + "user_car&f=list&site_id=1&ps=20&p=1" << "user_car" << "GetList_1_7_1_20"
            << QStringList{"UserAccount=13800138000", "UserPass="} << "ReturnUserCarCollections";
        // The address list sends neither site_id nor paging, and its cache name GetList_7_ holds
        // only the user id.
        QTest::newRow("addresses: no site id, no paging")
            << Call([](Loaders &s, bool c) { return s.addresses->GetList(s.site, s.user, c); })
            << base + "user_receive_info&f=list" << "user_receive_info" << "GetList_7_" << kUser
            << "ReturnUserReceiveInfoCollections";
        // With the mobile cleared, UserAccount carries the user's e-mail instead.
        QTest::newRow("addresses of a user known by e-mail")
            << Call([](Loaders &s, bool c) {
                   s.user->UserMobile.clear();
                   s.user->UserEmail = QStringLiteral("zhangming@example.com");
                   return s.addresses->GetList(s.site, s.user, c);
               })
            << base + "user_receive_info&f=list" << "user_receive_info" << "GetList_7_"
            << QStringList{"UserAccount=zhangming@example.com", "UserPass=e10adc3949ba59abbe56e057f20f883e"}
            << "ReturnUserReceiveInfoCollections";
    }

    void lists()
    {
        QFETCH(Call, call);
        QFETCH(QByteArray, target);
        QFETCH(QString, folder);
        QFETCH(QString, cacheName);
        QFETCH(QStringList, fields);
        QFETCH(QString, callback);

        m_page->folder = folder;
        LoaderRows::Read row;
        // The row's Call is wrapped so runRead can choose whether the cache is used.
        row.call = [this, call](bool useCache) { return call(*m_set, useCache); };
        // true means the device fields are expected before the account fields; the writes below
        // pass false.
        row.request = {"POST", target, true, fields};
        row.folder = folder;
        row.cacheName = cacheName;
        row.callback = callback;
        row.answer = listAnswer(folder);
        row.laterAnswer = listAnswer(folder, true);
        row.checkFirst = [this] {
            // The first answer holds one id and one id 0, so one line reaches the caller, along
            // with the same user pointer that was passed in.
            QCOMPARE(m_page->listSize, 1); // the record without an id is dropped
            QCOMPARE(m_page->user, m_set->user);
        };
        row.checkCached = [this] { QCOMPARE(m_page->listSize, 1); };
        // Two lines can only come from the later answer, proving the request went out again
        // instead of reusing the store.
        row.checkLater = [this] { QCOMPARE(m_page->listSize, 2); };
        LoaderRows::runRead(*m_portal, *m_page, row);
    }

    // The address list's cache name holds only the user id, so the same user on another site is
    // answered from the store, while another user goes to the portal.
    void addressListIsTheUsersOnEverySite()
    {
        m_portal->replyJson("user_receive_info", "list", listAnswer("user_receive_info"));
        QCOMPARE(m_set->addresses->GetList(m_set->site, m_set->user, true), 0);
        // The first call must reach the portal, so the callback is awaited.
        QTRY_COMPARE(m_page->calls.size(), 1);

        auto other = std::make_shared<Site>();
        other->SiteId = 2;
        other->SiteUrl = m_portal->baseUrl();
        QCOMPARE(m_set->addresses->GetList(other, m_set->user, true), 0);
        // No waiting: the stored list answered before GetList returned, though the site id changed
        // from 1 to 2.
        QCOMPARE(m_page->calls.size(), 2);
        QCOMPARE(m_page->listSize, 1);

        // Another user is asked for.
        auto someone = std::make_shared<UserInfo>(*m_set->user);
        someone->UserId = 8;
        QCOMPARE(m_set->addresses->GetList(other, someone, true), 0);
        // A second request proves user 8 was not served from user 7's entry; its own answer is
        // then stored under GetList_8_.
        QVERIFY(m_portal->waitForRequests(2));
        QTRY_COMPARE(m_page->calls.size(), 3);
        QVERIFY(FileCache::HasCached("user_receive_info", "GetList_8_"));
    }

    // The writes: no device fields, nothing stored, and the folder emptied before the caller
    // hears the answer, whatever its code.
    void writes_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("callback");
        QTest::addColumn<int>("code");

        const QByteArray base = "/default.php?client=iphone&mod=";
        const QByteArray added = R"({"result_code":"1","user_car":{"UserCarId":"33","ProductId":"12","BuyCount":"2"}})";
        QTest::newRow("add to the cart")
            << Call([](Loaders &s, bool) { return s.cart->Create(s.site, product(12), s.user, price(5), 2); })
            << base + "user_car&f=create&site_id=1&product_id=12&buy_count=2&product_price_id=5" << "user_car" << kUser
            << added << "ReturnUserCarCreateResult" << 1;
        // A null product still sends a request, with product_id=0, and the refusal code is passed
        // through.
        QTest::newRow("add to the cart without a product: product id 0")
            << Call([](Loaders &s, bool) { return s.cart->Create(s.site, nullptr, s.user, price(5), 1); })
            << base + "user_car&f=create&site_id=1&product_id=0&buy_count=1&product_price_id=5" << "user_car" << kUser
            << QByteArray(R"({"result_code":"-3"})") << "ReturnUserCarCreateResult" << -3;
        QTest::newRow("remove from the cart")
            << Call([](Loaders &s, bool) { return s.cart->Delete(s.site, s.user, cartLine(31)); })
            << base + "user_car&f=delete&site_id=1&user_car_id=31" << "user_car" << kUser << added
            << "ReturnUserCarDeleteResult" << 1;
        // A null cart line sends user_car_id=0 instead of stopping the call.
        QTest::newRow("remove no line: id 0, refused")
            << Call([](Loaders &s, bool) { return s.cart->Delete(s.site, s.user, nullptr); })
            << base + "user_car&f=delete&site_id=1&user_car_id=0" << "user_car" << kUser
            << QByteArray(R"({"result_code":"-1"})") << "ReturnUserCarDeleteResult" << -1;
        QTest::newRow("new address: city and district before the delivery time, no e-mail field")
            << Call([](Loaders &s, bool) { return s.addresses->Create(s.site, address(0), s.user); })
            << base + "user_receive_info&f=create&site_id=1" << "user_receive_info" << (kUser + kAddressFields)
            << QByteArray(R"({"result_code":"1"})") << "ReturnUserReceiveInfoCreateResult" << 1;
        QTest::newRow("new address, an e-mail address and an emptied telephone")
            << Call([](Loaders &s, bool) {
                   auto a = address(0);
                   a->Email = QStringLiteral("zhangming@example.com");
                   a->HomeTel = QStringLiteral("");
                   return s.addresses->Create(s.site, a, s.user);
               })
            << base + "user_receive_info&f=create&site_id=1" << "user_receive_info"
            << (kUser + QStringList{"ReceivePersonName=张明", "Address=芙蓉区五一大道 1 号",
                                    "Email=zhangming@example.com", "HomeTel=", "Mobile=13800138000",
                                    "Building=3栋2单元", "City=长沙", "District=芙蓉区",
                                    "BestSendTime=工作日 9:00-18:00"})
            << QByteArray(R"({"result_code":"1"})") << "ReturnUserReceiveInfoCreateResult" << 1;
        // A null address leaves only the account fields in the form.
        QTest::newRow("new address without one: the account alone")
            << Call([](Loaders &s, bool) { return s.addresses->Create(s.site, nullptr, s.user); })
            << base + "user_receive_info&f=create&site_id=1" << "user_receive_info" << kUser
            << QByteArray(R"({"result_code":"-2"})") << "ReturnUserReceiveInfoCreateResult" << -2;
        // Modify puts the address id before the address fields and reports through the create
        // callback, not a callback of its own.
        QTest::newRow("change an address: the id first, answered as a create")
            << Call([](Loaders &s, bool) { return s.addresses->Modify(s.site, address(8), s.user); })
            << base + "user_receive_info&f=modify&site_id=1" << "user_receive_info"
            << (kUser + QStringList{"UserReceiveInfoId=8"} + kAddressFields) << QByteArray(R"({"result_code":"1"})")
            << "ReturnUserReceiveInfoCreateResult" << 1;
        QTest::newRow("change no address: id 0 and no address field")
            << Call([](Loaders &s, bool) { return s.addresses->Modify(s.site, nullptr, s.user); })
            << base + "user_receive_info&f=modify&site_id=1" << "user_receive_info"
            << (kUser + QStringList{"UserReceiveInfoId=0"}) << QByteArray(R"({"result_code":"0"})")
            << "ReturnUserReceiveInfoCreateResult" << 0;
        QTest::newRow("delete an address: no site id")
            << Call([](Loaders &s, bool) { return s.addresses->Delete(s.site, s.user, address(8)); })
            << base + "user_receive_info&f=delete" << "user_receive_info"
            << (kUser + QStringList{"UserReceiveInfoId=8"}) << QByteArray(R"({"result_code":"1"})")
            << "ReturnUserReceiveInfoDeleteResult" << 1;
        QTest::newRow("make an address the default: no site id")
            << Call([](Loaders &s, bool) { return s.addresses->SetDefault(s.site, s.user, address(9)); })
            << base + "user_receive_info&f=set_default" << "user_receive_info"
            << (kUser + QStringList{"UserReceiveInfoId=9"}) << QByteArray(R"({"result_code":"-1"})")
            << "ReturnUserReceiveInfoSetDefaultResult" << -1;
        // An answer without result_code reaches the caller as code 0.
        QTest::newRow("make no address the default: id 0")
            << Call([](Loaders &s, bool) { return s.addresses->SetDefault(s.site, s.user, nullptr); })
            << base + "user_receive_info&f=set_default" << "user_receive_info"
            << (kUser + QStringList{"UserReceiveInfoId=0"}) << QByteArray(R"({"msg":"no code"})")
            << "ReturnUserReceiveInfoSetDefaultResult" << 0;
    }

    void writes()
    {
        QFETCH(Call, call);
        QFETCH(QByteArray, target);
        QFETCH(QString, folder);
        QFETCH(QStringList, fields);
        QFETCH(QByteArray, answer);
        QFETCH(QString, callback);
        QFETCH(int, code);

        // modOf and fOf split the target into module and function, so the stub answers exactly
        // this write.
        m_portal->replyJson(modOf(target), fOf(target), answer);
        m_page->folder = folder;
        // The entry stored under kOther must be gone by the time the callback runs, whatever the
        // code.
        FileCache::SetWithNSDictionary(folder, kOther, QJsonObject{{"result_code", 1}});
        // The other module's folder is not this write's business.
        const QString otherFolder = folder == "user_car" ? "user_receive_info" : "user_car";
        FileCache::SetWithNSDictionary(otherFolder, kOther, QJsonObject{{"result_code", 1}});

        // Writes always answer later: the call returns 0 and nothing has been heard yet.
        QCOMPARE(call(*m_set, false), 0);
        QVERIFY(m_page->calls.isEmpty());
        QVERIFY(m_portal->waitForRequests(1));
        LoaderRows::checkRequest(m_portal->requests().at(0), {"POST", target, false, fields});
        // Stop on a mismatched request so the checks below are not run against an answer to the
        // wrong request.
        if (QTest::currentTestFailed())
            return;

        QTRY_COMPARE(m_page->calls, QStringList{callback});
        QCOMPARE(m_page->code, code);
        QVERIFY(!m_page->folderHeld); // emptied before the caller heard
        QVERIFY(!FileCache::HasCached(folder, kOther));
        QVERIFY(FileCache::HasCached(otherFolder, kOther));
        // A create hands a line to the caller even when refused; a refused one has id 0, and
        // IsSelect is false either way.
        if (callback == "ReturnUserCarCreateResult") {
            QVERIFY(m_page->line);
            if (code == 1) {
                QCOMPARE(m_page->line->UserCarId, 33u);
                QCOMPARE(m_page->line->BuyCount, 2u);
            } else {
                QCOMPARE(m_page->line->UserCarId, 0u);
            }
            QCOMPARE(m_page->line->IsSelect, false);
        }
        QVERIFY(m_page->failures.isEmpty());
    }

    // A missing input: its code at once, nothing sent, nobody told.
    void missingInputs_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<int>("code");

        auto noSite = [](Loaders &s) { s.site.reset(); };
        // Leaves the site present but with an empty URL, which the lists refuse with -2 and not
        // -1.
        auto noAddress = [](Loaders &s) { s.site->SiteUrl.clear(); };
        auto noUser = [](Loaders &s) { s.user.reset(); };
        auto userZero = [](Loaders &s) { s.user->UserId = 0; };
        auto noAccount = [](Loaders &s) { s.user->UserMobile.clear(); };
        using Spoil = std::function<void(Loaders &)>;
        // The lists give -1 for a missing site or user and -2 for a bad URL, user id 0 or missing
        // account; each write gives one fixed code whatever is missing, e.g. -11 for a create.
        const QList<QPair<const char *, Spoil>> spoils = {{"no site", noSite},
                                                         {"empty site address", noAddress},
                                                         {"no user", noUser},
                                                         {"user id 0", userZero},
                                                         {"no account name", noAccount}};
        // Codes by spoil, in the order above.
        const QList<QPair<QString, QPair<Call, QList<int>>>> operations = {
            {"cart list",
             {[](Loaders &s, bool) { return s.cart->GetList(s.site, s.user, 1, 20, true); }, {-1, -2, -1, -2, -2}}},
            {"cart add",
             {[](Loaders &s, bool) { return s.cart->Create(s.site, product(12), s.user, price(5), 1); },
              {-11, -11, -11, -11, -11}}},
            {"cart remove",
             {[](Loaders &s, bool) { return s.cart->Delete(s.site, s.user, cartLine(31)); }, {-12, -12, -12, -12, -12}}},
            {"address list",
             {[](Loaders &s, bool) { return s.addresses->GetList(s.site, s.user, true); }, {-1, -2, -1, -2, -2}}},
            {"address create",
             {[](Loaders &s, bool) { return s.addresses->Create(s.site, address(0), s.user); },
              {-11, -11, -11, -11, -11}}},
            {"address change",
             {[](Loaders &s, bool) { return s.addresses->Modify(s.site, address(8), s.user); },
              {-11, -11, -11, -11, -11}}},
            {"address delete",
             {[](Loaders &s, bool) { return s.addresses->Delete(s.site, s.user, address(8)); },
              {-31, -31, -31, -31, -31}}},
            {"address default",
             {[](Loaders &s, bool) { return s.addresses->SetDefault(s.site, s.user, address(8)); },
              {-41, -41, -41, -41, -41}}},
        };
        // Eight operations times five spoils make forty rows; the spoil runs inside the call so it
        // changes only that row's fresh loaders.
        for (const auto &operation : operations) {
            for (qsizetype n = 0; n < spoils.size(); ++n) {
                const Spoil spoil = spoils[n].second;
                const Call run = operation.second.first;
                QTest::addRow("%s, %s", qPrintable(operation.first), spoils[n].first)
                    << Call([spoil, run](Loaders &s, bool c) {
                           spoil(s);
                           return run(s, c);
                       })
                    << operation.second.second[n];
            }
        }
        // A null price option is refused at once with -11, whereas a null product or line (rows
        // above) is still sent.
        QTest::newRow("cart add without a price option")
            << Call([](Loaders &s, bool) { return s.cart->Create(s.site, product(12), s.user, nullptr, 1); }) << -11;
    }

    void missingInputs()
    {
        QFETCH(Call, call);
        QFETCH(int, code);

        m_portal->replyJson("user_car", "list", listAnswer("user_car"));
        m_portal->replyJson("user_receive_info", "list", listAnswer("user_receive_info"));
        // Even a stored list is not answered for a request that cannot be made.
        for (const char *name : {"GetList_1_7_1_20", "GetList_1_0_1_20"})
            FileCache::SetWithNSDictionary("user_car", name, QJsonDocument::fromJson(kAnswer).object());
        // Stored lists for both the normal user and user id 0 prove a spoiled request is refused
        // before the store is consulted.
        for (const char *name : {"GetList_7_", "GetList_0_"})
            FileCache::SetWithNSDictionary("user_receive_info", name,
                                           QJsonDocument::fromJson(listAnswer("user_receive_info")).object());

        // The loader must return the row's code, send nothing and call nobody, not even
        // RequestFailed.
        LoaderRows::runMissingInput(*m_portal, *m_page, [this, call] { return call(*m_set, true); }, code);
    }

    // A write that brings no answer: nobody hears a result and the stored list stays, so the next
    // cached read still answers from it. After a write that was answered, it goes to the portal.
    void failedWriteKeepsTheStoredList_data()
    {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<bool>("answered");
        ScriptedReply serverError;
        serverError.status = 500;
        serverError.body = "busy";
        // A body that is not JSON counts as no answer, just like an HTTP error status.
        ScriptedReply notJson;
        notJson.body = "<html>维护中</html>";
        ScriptedReply refused;
        // A well-formed refusal counts as answered, so it empties the stored list like a success.
        refused.body = R"({"result_code":"-5"})";
        QTest::newRow("server error") << serverError << false;
        QTest::newRow("not JSON") << notJson << false;
        QTest::newRow("answered with a refusal") << refused << true;
    }

    void failedWriteKeepsTheStoredList()
    {
        QFETCH(ScriptedReply, reply);
        QFETCH(bool, answered);

        m_portal->replyJson("user_car", "list", kAnswer);
        m_portal->reply("user_car", "delete", reply);
        QCOMPARE(m_set->cart->GetList(m_set->site, m_set->user, 1, 20, true), 0);
        // The first list fills the store that the write may or may not empty.
        QTRY_COMPARE(m_page->calls.size(), 1);

        QCOMPARE(m_set->cart->Delete(m_set->site, m_set->user, cartLine(31)), 0);
        QVERIFY(m_portal->waitForRequest("user_car", "delete").has_value());
        if (answered) {
            QTRY_COMPARE(m_page->calls.size(), 2);
            // The refusal's -5 is passed through to the caller, and no failure is reported.
            QCOMPARE(m_page->code, -5);
            QVERIFY(m_page->failures.isEmpty());
        } else {
            QTRY_COMPARE(m_page->failures.size(), 1);
            // The failure hook receives the cart loader itself, and no callback is added.
            QCOMPARE(m_page->failures.at(0), m_set->cart.get());
            QCOMPARE(m_page->calls.size(), 1);
        }

        const int before = m_page->calls.size();
        QCOMPARE(m_set->cart->GetList(m_set->site, m_set->user, 1, 20, true), 0);
        if (answered) {
            // After an answered write the cached read cannot answer from the store, so nothing is
            // heard before the second list request completes.
            QCOMPARE(m_page->calls.size(), before);
            QVERIFY(m_portal->waitForRequest("user_car", "list", 2).has_value());
            QTRY_COMPARE(m_page->calls.size(), before + 1);
        } else {
            // After an unanswered write the store is intact: the list is heard synchronously and,
            // once idle, still only one list request was ever sent.
            QCOMPARE(m_page->calls.size(), before + 1); // from the store, before the call returned
            QVERIFY(PageTestKit::waitForIdle());
            QCOMPARE(m_portal->requestsOf("user_car", "list").size(), 1);
        }
    }

    // A list that brings no answer stores nothing and answers nobody but the failure hook.
    void failedListStoresNothing()
    {
        ScriptedReply reply;
        // A bare 502 with no body is enough to count as no answer.
        reply.status = 502;
        m_portal->reply("user_receive_info", "list", reply);
        QCOMPARE(m_set->addresses->GetList(m_set->site, m_set->user, true), 0);
        QTRY_COMPARE(m_page->failures.size(), 1);
        QVERIFY(m_page->calls.isEmpty());
        // Nothing is written to the store for a list that failed, so a later cached read goes to
        // the portal.
        QVERIFY(!FileCache::HasCached("user_receive_info", "GetList_7_"));
    }

    // A caller gone before the answer hears nothing, and the loader, let go by its caller,
    // still finishes its write.
    void goneCallerHearsNothing()
    {
        m_portal->replyJson("user_car", "create", R"({"result_code":"1","user_car":{"UserCarId":"33","BuyCount":"1"}})");
        FileCache::SetWithNSDictionary("user_car", kOther, QJsonObject{{"result_code", 1}});
        QCOMPARE(m_set->cart->Create(m_set->site, product(12), m_set->user, price(5), 1), 0);
        // Both the listener and the caller's handle on the loader are released right after the
        // call; the request is still in flight.
        m_page.reset();
        m_set->cart.reset();
        QVERIFY(m_portal->waitForRequests(1));
        // The emptied folder is the only sign left that the write finished after its caller was
        // gone.
        QTRY_VERIFY(!FileCache::HasCached("user_car", kOther));
    }
};

// QTEST_MAIN runs these tests under an application object, whose event loop is what lets the QTRY
// waits receive the portal's answers.
QTEST_MAIN(TestCartLoaders)
#include "tst_cartloaders.moc"
