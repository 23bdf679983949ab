// The shop catalogue's records and its three loaders against the portal stub: every request byte
// for byte, the cache folders and their names, cached answers before the call returns, missing
// inputs, failures, and the list filters.
#include "FileCache.h"
#include "Folders.h"
#include "LoaderRows.h"
#include "ProductData.h"
#include "ProductPicData.h"
#include "ProductPriceData.h"

#include <QDir>
#include <QJsonDocument>
#include <QTest>
#include <functional>
#include <optional>

namespace {
using LoaderRows::kOther;

// One answer every list and the single product can read: a product object, and a list of one
// record with an id and one without (for each of the three records).
const QByteArray kAnswer = R"({"result_code":"1",
  "product":{"ProductId":"42","ProductName":"城市日报2026年度合订本（精装）"},
  "list":{"items":[{"ProductId":"4","ProductPicId":"7001","ProductPriceId":"9001"},
                   {"ProductId":"0","ProductPicId":"0","ProductPriceId":"0"}]}})";
// This answer differs from kAnswer in its code (2 against 1), the product's name and a second
// record with ids. That lets checkLater tell a fresh answer, with two records or code 2, from the
// stored one.
const QByteArray kLaterAnswer = R"({"result_code":"2",
  "product":{"ProductId":"42","ProductName":"已改名"},
  "list":{"items":[{"ProductId":"4","ProductPicId":"7001","ProductPriceId":"9001"},
                   {"ProductId":"5","ProductPicId":"7002","ProductPriceId":"9002"}]}})";

QJsonObject json(const QByteArray &text)
{
    // Text that is not valid JSON, or is JSON but not an object, gives an empty object.
    return QJsonDocument::fromJson(text).object();
}

// A page that listens to the three loaders.
class Listener : public ProductDataDelegate, public ProductPicDataDelegate, public ProductPriceDataDelegate
{
public:
    // Holds callback names in arrival order. The tests check its size right after a call to tell
    // an answer handed out before the call returns from one that needs a QTRY wait.
    QStringList calls;
    // Stays -1 until a list callback runs, so reads() can tell a list answer from a get_one
    // answer.
    qsizetype listSize = -1;
    std::shared_ptr<void> handedBack; // the channel or product the answer names
    std::optional<qint64> number;     // the level or channel id the answer names
    QString searchKey;
    qint64 code = 0;
    ProductPtr product; // the product an answer was read into
    QList<const BaseData *> failures;

    // Shared by the list callbacks. It records the name, the number of records read and the
    // pointer handed back, which is null for lists that name only a number.
    void list(const char *name, qsizetype size, std::shared_ptr<void> back)
    {
        calls.append(QLatin1String(name));
        listSize = size;
        handedBack = std::move(back);
    }

    void ReturnProductCollectionsOfChannel(const ProductCollectionsPtr &l, const ChannelPtr &channel) override
    {
        list("ReturnProductCollectionsOfChannel", l->ArrayList.size(), channel);
    }
    void ReturnProductCollectionsOfRecLevel(const ProductCollectionsPtr &l, qint64 recLevel) override
    {
        list("ReturnProductCollectionsOfRecLevel", l->ArrayList.size(), nullptr);
        number = recLevel;
    }
    void ReturnProductCollectionsOfDiscount(const ProductCollectionsPtr &l, qint64 channelId) override
    {
        list("ReturnProductCollectionsOfDiscount", l->ArrayList.size(), nullptr);
        number = channelId;
    }
    // The single product never touches listSize, so listSize stays -1 for get_one; the code and
    // the product read arrive here instead.
    void ReturnProductOfGetOne(qint64 c, const ProductPtr &p) override
    {
        calls.append("ReturnProductOfGetOne");
        code = c;
        product = p;
    }
    void ReturnProductCollectionsOfSearch(const ProductCollectionsPtr &l, const ChannelPtr &channel,
                                          const QString &key) override
    {
        list("ReturnProductCollectionsOfSearch", l->ArrayList.size(), channel);
        searchKey = key;
    }
    void ReturnProductPicCollectionsOfProduct(const ProductPicCollectionsPtr &l, const ProductPtr &p) override
    {
        list("ReturnProductPicCollectionsOfProduct", l->ArrayList.size(), p);
    }
    void ReturnProductPriceCollectionsOfProduct(const ProductPriceCollectionsPtr &l, const ProductPtr &p) override
    {
        list("ReturnProductPriceCollectionsOfProduct", l->ArrayList.size(), p);
    }
    // Records which loader failed; failuresReachRequestFailed compares these addresses with its
    // own three loaders.
    void RequestFailed(const BaseData *loader) override { failures.append(loader); }
};

// Holds the three loaders, all on one site and all reporting to the same page, plus what the
// current call expects the page to receive.
struct Loaders
{
    SitePtr site = std::make_shared<Site>();
    // The Call helpers set these: the channel or product the callback must hand back, the level or
    // channel id it must name, and the search key.
    std::shared_ptr<void> expectBack;
    std::optional<qint64> expectNumber;
    QString expectKey;
    std::shared_ptr<ProductData> products = std::make_shared<ProductData>();
    std::shared_ptr<ProductPicData> pictures = std::make_shared<ProductPicData>();
    std::shared_ptr<ProductPriceData> prices = std::make_shared<ProductPriceData>();

    Loaders(const QString &siteUrl, Listener *page)
    {
        // Site 3 is the site_id carried by every expected target and cache name in this file.
        site->SiteId = 3;
        site->SiteUrl = siteUrl;
        // All three loaders report to one page, so calls keeps their callbacks in one shared
        // order.
        products->delegate.reset(page);
        pictures->delegate.reset(page);
        prices->delegate.reset(page);
    }
};

// A call of one operation; the lists, which return nothing, give 0.
using Call = std::function<int(Loaders &, bool useCache)>;

ChannelPtr channel(quint64 id)
{
    return LoaderRows::withId(&Channel::ChannelId, id);
}
ProductPtr product(quint64 id)
{
    return LoaderRows::withId(&Product::ProductId, id);
}

// Each helper below turns one loader operation into a Call and notes what the answer must carry;
// ofChannel expects its channel pointer back.
Call ofChannel(quint64 channelId, qint64 pageIndex, qint64 pageSize, const QString &order)
{
    return [=](Loaders &s, bool c) {
        auto ch = channel(channelId);
        s.expectBack = ch;
        s.products->GetListOfChannel(s.site, ch, pageIndex, pageSize, order, c);
        return 0;
    };
}
// The answer must name the level, not the top count.
Call ofRecLevel(qint64 topCount, qint64 level)
{
    return [=](Loaders &s, bool c) {
        s.expectNumber = level;
        s.products->GetListOfRecLevel(s.site, topCount, level, c);
        return 0;
    };
}
// The discounted list hands back no pointer, so the page must receive the channel's id as its
// number instead.
Call ofDiscount(quint64 channelId, qint64 topCount)
{
    return [=](Loaders &s, bool c) {
        s.expectNumber = qint64(channelId);
        s.products->GetListOfDiscount(s.site, channel(channelId), topCount, c);
        return 0;
    };
}
Call ofSearch(quint64 channelId, qint64 topCount, const QString &key, const QString &order)
{
    return [=](Loaders &s, bool c) {
        auto ch = channel(channelId);
        s.expectBack = ch;
        s.expectKey = key;
        s.products->GetListOfSearch(s.site, ch, topCount, key, order, c);
        return 0;
    };
}
// This is the only Call that returns the operation's own result: 0 once a request is under way, -3
// when an input is missing.
Call one(qint64 id)
{
    return [=](Loaders &s, bool c) { return s.products->GetOne(s.site, id, c); };
}
Call pictures(quint64 productId)
{
    return [=](Loaders &s, bool c) {
        auto p = product(productId);
        s.expectBack = p;
        s.pictures->GetListByProduct(s.site, p, c);
        return 0;
    };
}
Call prices(quint64 productId)
{
    return [=](Loaders &s, bool c) {
        auto p = product(productId);
        s.expectBack = p;
        s.prices->GetListOfProduct(s.site, p, c);
        return 0;
    };
}
}

// Lets a Call be a QTest data column.
Q_DECLARE_METATYPE(Call)

class TestProductLoaders : public LoaderRows::LoaderTestCase<Listener, Loaders>
{
    Q_OBJECT

private slots:
    // Qt runs init before, and cleanup after, every test function and every data row, so each row
    // runs between startLoaders and endLoaders.
    void init() { startLoaders(); }
    void cleanup() { endLoaders(); }

    // Every read: asked, stored, answered from the store before it returns, asked again without.
    void reads_data()
    {
        // The columns are the operation, the method and target it must send, the cache folder and
        // entry name of its answer, and the page callback that receives it.
        QTest::addColumn<Call>("call");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("cacheName");
        QTest::addColumn<QString>("callback");

        const QByteArray base = "/default.php?client=iphone&mod=";
        QTest::newRow("products of a channel, a plain GET")
            << ofChannel(5, 2, 10, "sort_desc") << QByteArray("GET")
            << base + "product&f=list_by_channel&site_id=3&channel_id=5&ps=10&p=2&order=sort_desc" << "product"
            << "GetListByChannel_3_5_2_10_sort_desc" << "ReturnProductCollectionsOfChannel";
        // Page 0 and size 0 are sent as p=1 and ps=20. The cache name holds the values sent, not
        // the ones asked for.
        QTest::newRow("products of a channel, page 0 and size 0")
            << ofChannel(5, 0, 0, "sort_desc") << QByteArray("GET")
            << base + "product&f=list_by_channel&site_id=3&channel_id=5&ps=20&p=1&order=sort_desc" << "product"
            << "GetListByChannel_3_5_1_20_sort_desc" << "ReturnProductCollectionsOfChannel";
        // A negative page and size get the same fallback. An empty order leaves order= empty and
        // makes the cache name end in an underscore.
        QTest::newRow("products of a channel, negative page and size")
            << ofChannel(5, -2, -7, "") << QByteArray("GET")
            << base + "product&f=list_by_channel&site_id=3&channel_id=5&ps=20&p=1&order=" << "product"
            << "GetListByChannel_3_5_1_20_" << "ReturnProductCollectionsOfChannel";
        // The target carries the top count, but the cache name holds only the site and the level:
        // GetListOfRecLevel_3_3 for site 3, level 3.
        QTest::newRow("recommended products")
            << ofRecLevel(6, 3) << QByteArray("POST")
            << base + "product&f=list_of_rec_level&site_id=3&rec_level=3&top=6" << "product" << "GetListOfRecLevel_3_3"
            << "ReturnProductCollectionsOfRecLevel";
        // A top count of 0 is sent as top=4.
        QTest::newRow("recommended products, top 0")
            << ofRecLevel(0, 2) << QByteArray("POST")
            << base + "product&f=list_of_rec_level&site_id=3&rec_level=2&top=4" << "product" << "GetListOfRecLevel_3_2"
            << "ReturnProductCollectionsOfRecLevel";
        // The discounted list's cache name holds the channel id alone, with no site and no top
        // count.
        QTest::newRow("discounted products")
            << ofDiscount(5, 8) << QByteArray("POST")
            << base + "product&f=list_of_discount&site_id=3&channel_id=5&top=8" << "product" << "GenListOfDiscount5"
            << "ReturnProductCollectionsOfDiscount";
        // A negative top count is also sent as top=4.
        QTest::newRow("discounted products, negative top")
            << ofDiscount(100041, -1) << QByteArray("POST")
            << base + "product&f=list_of_discount&site_id=3&channel_id=100041&top=4" << "product"
            << "GenListOfDiscount100041" << "ReturnProductCollectionsOfDiscount";
        // Search always asks for page 1 and sends the top count as the page size, so top 12 gives
        // p=1&ps=12.
        QTest::newRow("search, always page 1")
            << ofSearch(5, 12, "dictionary", "price") << QByteArray("POST")
            << base + "product&f=list_for_search&site_id=3&channel_id=5&search_key=dictionary&order=price&p=1&ps=12"
            << "product" << "GenListOfSearch5_dictionary_price" << "ReturnProductCollectionsOfSearch";
        // A top count of 0 becomes ps=100. The key is percent-encoded as UTF-8 with the space as
        // %20, the same way in the target and in the cache name.
        QTest::newRow("search, top 0 and a key with a space and Chinese")
            << ofSearch(5, 0, "合订本 2026", "price") << QByteArray("POST")
            << base + "product&f=list_for_search&site_id=3&channel_id=5"
                      "&search_key=%E5%90%88%E8%AE%A2%E6%9C%AC%202026&order=price&p=1&ps=100"
            << "product" << "GenListOfSearch5_%E5%90%88%E8%AE%A2%E6%9C%AC%202026_price"
            << "ReturnProductCollectionsOfSearch";
        // Plus, slash and colon are escaped as %2B, %2F and %3A.
        QTest::newRow("search, reserved characters escaped")
            << ofSearch(5, 3, "a+b/c:d", "") << QByteArray("POST")
            << base + "product&f=list_for_search&site_id=3&channel_id=5&search_key=a%2Bb%2Fc%3Ad&order=&p=1&ps=3"
            << "product" << "GenListOfSearch5_a%2Bb%2Fc%3Ad_" << "ReturnProductCollectionsOfSearch";
        // With &, = and # escaped as %26, %3D and %23, site_id=3 stays the only site field, and
        // the rest of the target follows the key.
        QTest::newRow("search, a key that would add fields or cut the address")
            << ofSearch(5, 3, "a&site_id=9#x", "") << QByteArray("POST")
            << base + "product&f=list_for_search&site_id=3&channel_id=5&search_key=a%26site_id%3D9%23x&order=&p=1&ps=3"
            << "product" << "GenListOfSearch5_a%26site_id%3D9%23x_" << "ReturnProductCollectionsOfSearch";
        // The single product's cache name is GenOne followed by the id, with no site.
        QTest::newRow("one product") << one(42) << QByteArray("POST")
                                     << base + "product&f=get_one&site_id=3&product_id=42" << "product" << "GenOne42"
                                     << "ReturnProductOfGetOne";
        // Pictures and price options use the same entry name, ending in an underscore, and are
        // kept apart only by their folders.
        QTest::newRow("pictures of a product")
            << pictures(42) << QByteArray("POST") << base + "product_pic&f=list_by_product&site_id=3&product_id=42"
            << "product_pic" << "GetListByProduct_3_42_" << "ReturnProductPicCollectionsOfProduct";
        QTest::newRow("price options of a product")
            << prices(42) << QByteArray("POST") << base + "product_price&f=list_by_product&site_id=3&product_id=42"
            << "product_price" << "GetListByProduct_3_42_" << "ReturnProductPriceCollectionsOfProduct";
    }

    void reads()
    {
        QFETCH(Call, call);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(QString, folder);
        QFETCH(QString, cacheName);
        QFETCH(QString, callback);

        LoaderRows::Read row;
        // runRead calls this with or without the cache. The Call acts on the current m_set, so it
        // reaches this row's loaders and page.
        row.call = [this, call](bool useCache) { return call(*m_set, useCache); };
        // A GET has no body and no device fields; a POST has the device fields and nothing else.
        row.request = {method, target, method == "POST", {}};
        row.folder = folder;
        row.cacheName = cacheName;
        row.callback = callback;
        row.answer = kAnswer;
        row.laterAnswer = kLaterAnswer;
        // Checks the first answer, read from kAnswer. A list keeps one of its two records, while
        // get_one gives code 1 and product 42 with the answer's name.
        row.checkFirst = [this] {
            if (m_page->listSize >= 0) {
                QCOMPARE(m_page->listSize, 1); // the record without an id is dropped
            } else {
                QCOMPARE(m_page->code, 1);
                QVERIFY(m_page->product);
                QCOMPARE(m_page->product->ProductId, 42u);
                QCOMPARE(m_page->product->ProductName, QString("城市日报2026年度合订本（精装）"));
            }
            // Only the channel and product calls set expectBack. For the level and discount lists
            // both pointers stay null and the check is skipped.
            if (m_set->expectBack)
                QCOMPARE(m_page->handedBack, m_set->expectBack);
            // Both optionals stay empty unless the call names a level or a channel id, and the key
            // stays empty outside search.
            QCOMPARE(m_page->number, m_set->expectNumber);
            QCOMPARE(m_page->searchKey, m_set->expectKey);
        };
        // For the answer handed out from the store, only the handed-back pointer is checked again.
        row.checkCached = [this] {
            if (m_set->expectBack)
                QCOMPARE(m_page->handedBack, m_set->expectBack);
        };
        // After asking again without the store, the page must hold kLaterAnswer: two records for a
        // list, or code 2 for get_one.
        row.checkLater = [this] {
            if (m_page->listSize >= 0)
                QCOMPARE(m_page->listSize, 2);
            else
                QCOMPARE(m_page->code, 2);
        };
        LoaderRows::runRead(*m_portal, *m_page, row);
    }

    // The cache names that meet and those that do not.
    void cacheEntries()
    {
        // The stub answers these four functions with kAnswer; every call below allows the cache.
        m_portal->replyJson("product", "list_of_rec_level", kAnswer);
        m_portal->replyJson("product", "list_of_discount", kAnswer);
        m_portal->replyJson("product_pic", "list_by_product", kAnswer);
        m_portal->replyJson("product_price", "list_by_product", kAnswer);

        // The top count takes no part in the recommended list's name: a larger top is answered
        // from the smaller one's entry.
        m_set->products->GetListOfRecLevel(m_set->site, 4, 3, true);
        // QTRY waits for the first answer, which comes from the stub. The second call, with top
        // 20, is answered before it returns, so a plain QCOMPARE already sees two calls.
        QTRY_COMPARE(m_page->calls.size(), 1);
        m_set->products->GetListOfRecLevel(m_set->site, 20, 3, true);
        QCOMPARE(m_page->calls.size(), 2);
        // Another level has an entry of its own.
        m_set->products->GetListOfRecLevel(m_set->site, 4, 1, true);
        QTRY_COMPARE(m_page->calls.size(), 3);
        // There were two requests, one for level 3 and one for level 1; the top-20 call sent none.
        QCOMPARE(m_portal->requestCount(), 2);

        // The discounted list of a channel is one entry on every site.
        m_set->products->GetListOfDiscount(m_set->site, channel(5), 4, true);
        QTRY_COMPARE(m_page->calls.size(), 4);
        // A copy of the site with id 9 gets site 3's entry for channel 5 at once, with 5 as the
        // number. Only the first discounted call raised the request count to 3.
        auto otherSite = std::make_shared<Site>(*m_set->site);
        otherSite->SiteId = 9;
        m_set->products->GetListOfDiscount(otherSite, channel(5), 4, true);
        QCOMPARE(m_page->calls.size(), 5);
        QCOMPARE(*m_page->number, qint64(5));
        QCOMPARE(m_portal->requestCount(), 3);
        // The product folder holds exactly these three entries, sorted by name; neither the top-20
        // call nor site 9 added one.
        QCOMPARE(QDir(Folders::caches() + "/product").entryList(QDir::Files, QDir::Name),
                 QStringList({"GenListOfDiscount5", "GetListOfRecLevel_3_1", "GetListOfRecLevel_3_3"}));

        // Pictures and price options of one product share a name, each in its own folder.
        m_set->pictures->GetListByProduct(m_set->site, product(42), true);
        QTRY_COMPARE(m_page->calls.size(), 6);
        m_set->prices->GetListOfProduct(m_set->site, product(42), true);
        QTRY_COMPARE(m_page->calls.size(), 7);
        QCOMPARE(m_page->calls.last(), QString("ReturnProductPriceCollectionsOfProduct"));
        // There were five requests: the price options were asked for even though an entry of the
        // same name already sat in product_pic.
        QCOMPARE(m_portal->requestCount(), 5);
        // QTRY lets the stored files appear after the callbacks have run.
        for (const char *folder : {"product_pic", "product_price"})
            QTRY_COMPARE(QDir(Folders::caches() + '/' + folder).entryList(QDir::Files), QStringList{"GetListByProduct_3_42_"});
    }

    // Answers that carry a failure code reach the page as read, and are stored all the same.
    void failureCodesArriveAndAreStored()
    {
        // The single product answers -1 with a message, and the channel list answers 0 with an
        // empty list.
        m_portal->replyJson("product", "get_one", R"({"result_code":"-1","msg":"商品不存在"})");
        m_portal->replyJson("product", "list_by_channel", R"({"result_code":"0","product":{"product_list":[]}})");

        // GetOne returns 0 once it has asked. The failure code arrives with the callback, along
        // with a product object whose id stays 0.
        QCOMPARE(m_set->products->GetOne(m_set->site, 77, false), 0);
        QTRY_COMPARE(m_page->calls, QStringList{"ReturnProductOfGetOne"});
        QCOMPARE(m_page->code, -1);
        QVERIFY(m_page->product);
        QCOMPARE(m_page->product->ProductId, 0u);
        // The answer is stored under GenOne77 even though its code is -1.
        QTRY_VERIFY(FileCache::HasCached("product", "GenOne77"));

        m_set->products->GetListOfChannel(m_set->site, channel(5), 1, 20, "new", false);
        QTRY_COMPARE(m_page->calls.size(), 2);
        QCOMPARE(m_page->listSize, 0);
        QTRY_VERIFY(FileCache::HasCached("product", "GetListByChannel_3_5_1_20_new"));

        // From the store, the same failure arrives again.
        QCOMPARE(m_set->products->GetOne(m_set->site, 77, true), 0);
        // With the cache allowed, the stored -1 answer arrives before the call returns, and the
        // stub's request count stays at 2.
        QCOMPARE(m_page->calls.size(), 3);
        QCOMPARE(m_page->code, -1);
        QCOMPARE(m_portal->requestCount(), 2);
    }

    void missingInputSendsNothing_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<int>("code"); // the single product's; the lists give 0

        auto noSite = [](Loaders &s) { s.site.reset(); };
        auto noUrl = [](Loaders &s) { s.site->SiteUrl.clear(); };
        // Builds a row whose Call first spoils the set and then runs the operation. A null spoil
        // is for rows whose missing input lies in the call's own arguments.
        auto add = [](const QString &name, std::function<void(Loaders &)> spoil, Call call, int code) {
            QTest::newRow(qPrintable(name)) << Call([spoil, call](Loaders &s, bool c) {
                if (spoil)
                    spoil(s);
                return call(s, c);
            }) << code;
        };
        // Each operation gets a no-site row and a no-address row; the single product expects -3
        // and every list expects 0.
        const QList<std::tuple<const char *, Call, int>> all = {
            {"channel list", ofChannel(5, 1, 20, "x"), 0}, {"recommended", ofRecLevel(4, 3), 0},
            {"discounted", ofDiscount(5, 4), 0},           {"search", ofSearch(5, 10, "k", "x"), 0},
            {"one", one(42), -3},                          {"pictures", pictures(42), 0},
            {"price options", prices(42), 0}};
        for (const auto &[name, call, code] : all) {
            add(QString("%1, no site").arg(name), noSite, call, code);
            add(QString("%1, no site address").arg(name), noUrl, call, code);
        }
        // Calls the operation with a null channel and the cache allowed; the Call's own flag is
        // ignored.
        const auto noChannel = [](std::function<void(Loaders &, const ChannelPtr &)> op) {
            return Call([op](Loaders &s, bool) {
                op(s, nullptr);
                return 0;
            });
        };
        add("channel list, no channel", nullptr,
            noChannel([](Loaders &s, const ChannelPtr &c) { s.products->GetListOfChannel(s.site, c, 1, 20, "x", true); }), 0);
        add("discounted, no channel", nullptr,
            noChannel([](Loaders &s, const ChannelPtr &c) { s.products->GetListOfDiscount(s.site, c, 4, true); }), 0);
        add("search, no channel", nullptr,
            noChannel([](Loaders &s, const ChannelPtr &c) { s.products->GetListOfSearch(s.site, c, 4, "k", "x", true); }), 0);
        // An id of 0 counts as missing, for channels here and for products below, and so does a
        // negative product id.
        add("channel list, channel id 0", nullptr, ofChannel(0, 1, 20, "x"), 0);
        add("discounted, channel id 0", nullptr, ofDiscount(0, 4), 0);
        add("search, channel id 0", nullptr, ofSearch(0, 4, "k", "x"), 0);
        add("one, id 0", nullptr, one(0), -3);
        add("one, negative id", nullptr, one(-42), -3);
        add("pictures, no product", nullptr, [](Loaders &s, bool c) {
            s.pictures->GetListByProduct(s.site, nullptr, c);
            return 0;
        }, 0);
        add("price options, no product", nullptr, [](Loaders &s, bool c) {
            s.prices->GetListOfProduct(s.site, nullptr, c);
            return 0;
        }, 0);
        add("pictures, product id 0", nullptr, pictures(0), 0);
        add("price options, product id 0", nullptr, prices(0), 0);
    }

    void missingInputSendsNothing()
    {
        QFETCH(Call, call);
        QFETCH(int, code);
        // Even a stored answer under the name the call would have is not handed out.
        for (const char *folder : {"product", "product_pic", "product_price"}) {
            // These names cover the ids 0 and 42, channel 5, and the key k with order x that the
            // rows would use. Every name goes into all three folders, so it does not matter which
            // folder a loader reads.
            for (const char *name : {"GenOne42", "GenOne0", "GetListByProduct_3_42_", "GetListByProduct_3_0_",
                                     "GetListByChannel_3_5_1_20_x", "GetListByChannel_3_0_1_20_x",
                                     "GetListOfRecLevel_3_3", "GenListOfDiscount5", "GenListOfDiscount0",
                                     "GenListOfSearch5_k_x", "GenListOfSearch0_k_x"})
                FileCache::SetWithNSDictionary(folder, name, json(kAnswer));
        }
        // The call runs with the cache allowed, and code is what runMissingInput expects it to
        // return.
        LoaderRows::runMissingInput(*m_portal, *m_page, [this, call] { return call(*m_set, true); }, code);
    }

    // A request that brings no answer reaches RequestFailed of the loader's page only; nothing
    // is stored and an older stored answer stays.
    void failuresReachRequestFailed_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("mod");
        QTest::addColumn<QString>("f");
        QTest::addColumn<QString>("cacheName");
        QTest::addColumn<int>("status");
        // Indexes the list of the three loaders built in the test, in the same order.
        QTest::addColumn<int>("loader"); // 0 products, 1 pictures, 2 price options

        // Rows with status 200 are the ones named for a body that is not JSON; the others carry an
        // error status.
        QTest::newRow("channel list, server error")
            << ofChannel(5, 1, 20, "x") << "product" << "list_by_channel" << "GetListByChannel_3_5_1_20_x" << 500 << 0;
        QTest::newRow("recommended, not JSON")
            << ofRecLevel(4, 3) << "product" << "list_of_rec_level" << "GetListOfRecLevel_3_3" << 200 << 0;
        QTest::newRow("discounted, server error")
            << ofDiscount(5, 4) << "product" << "list_of_discount" << "GenListOfDiscount5" << 502 << 0;
        QTest::newRow("search, not JSON")
            << ofSearch(5, 4, "k", "x") << "product" << "list_for_search" << "GenListOfSearch5_k_x" << 200 << 0;
        QTest::newRow("one, server error") << one(42) << "product" << "get_one" << "GenOne42" << 500 << 0;
        QTest::newRow("pictures, not JSON")
            << pictures(42) << "product_pic" << "list_by_product" << "GetListByProduct_3_42_" << 200 << 1;
        QTest::newRow("price options, server error")
            << prices(42) << "product_price" << "list_by_product" << "GetListByProduct_3_42_" << 404 << 2;
    }

    void failuresReachRequestFailed()
    {
        QFETCH(Call, call);
        QFETCH(QString, mod);
        QFETCH(QString, f);
        QFETCH(QString, cacheName);
        QFETCH(int, status);
        QFETCH(int, loader);

        LoaderRows::replyFailure(*m_portal, mod, f, status);

        // Nothing stored yet: a failure stores nothing.
        QCOMPARE(call(*m_set, true), 0);
        // Nothing was stored, so the call had to ask the stub, and that request's failure reaches
        // the page.
        QTRY_COMPARE(m_page->failures.size(), 1);
        const QList<const BaseData *> loaders = {m_set->products.get(), m_set->pictures.get(), m_set->prices.get()};
        // The failure must name, by address, the loader that sent the request, not another of the
        // three that share the page.
        QCOMPARE(m_page->failures.at(0), loaders.at(loader));
        QVERIFY(m_page->calls.isEmpty());
        QVERIFY(!FileCache::HasCached(mod, cacheName));

        // An older answer stays as it was.
        const QJsonObject older{{"result_code", "1"}, {"older", "kept"}};
        // This entry is stored before the call. With the cache off the loader asks again, and
        // after the failure the entry must read back unchanged.
        FileCache::SetWithNSDictionary(mod, cacheName, older);
        QCOMPARE(call(*m_set, false), 0);
        QTRY_COMPARE(m_page->failures.size(), 2);
        QVERIFY(m_page->calls.isEmpty());
        // value_or gives an empty object when no entry is read, and that would not equal older.
        QCOMPARE(FileCache::GetForNSDictionary(mod, cacheName).value_or(QJsonObject()), older);
    }

    // A page that has gone away hears nothing, but the answer is still kept.
    void answerAfterThePageIsGone()
    {
        m_portal->replyJson("product", "get_one", kAnswer);
        // The page is dropped after the call returns, possibly before the answer arrives. The test
        // asks only that the request reaches the stub and that the answer is still stored.
        QCOMPARE(m_set->products->GetOne(m_set->site, 42, false), 0);
        m_page.reset();
        QVERIFY(m_portal->waitForRequests(1));
        QTRY_VERIFY(FileCache::HasCached("product", "GenOne42"));
    }

    // The loader stays alive until its answer is handed on, even when its caller lets it go.
    void answerAfterTheLoaderIsLetGo()
    {
        m_portal->replyJson("product", "get_one", kAnswer);
        // This loader sits outside m_set, and its only owner in the test is this local pointer;
        // dropping it right after GetOne must not stop the callback.
        auto loader = std::make_shared<ProductData>();
        loader->delegate.reset(m_page.get());
        QCOMPARE(loader->GetOne(m_set->site, 42, false), 0);
        loader.reset();
        QTRY_COMPARE(m_page->calls, QStringList{"ReturnProductOfGetOne"});
    }

    void removeCacheDirRemovesProductsOnly()
    {
        for (const char *folder : {"product", "product_pic", "product_price"})
            FileCache::SetWithNSDictionary(folder, "GetListByProduct_3_42_", json(kAnswer));
        // Only the product folder is removed; the same-named entries in product_pic and
        // product_price remain.
        m_set->products->RemoveCacheDir();
        QVERIFY(!QDir(Folders::caches() + "/product").exists());
        QVERIFY(FileCache::HasCached("product_pic", "GetListByProduct_3_42_"));
        QVERIFY(FileCache::HasCached("product_price", "GetListByProduct_3_42_"));
    }

    // The list filters: each list keeps the records with an id of its own kind, from the last
    // non-empty array read.
    void listFilters_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("code");
        QTest::addColumn<QList<quint64>>("ids");

        // The first record has all three ids at 0, and the second has only a ProductId of 42; both
        // sit in an array nested under x.
        const QByteArray allZero = R"({"result_code":"1","x":{"list":[{"ProductId":"0","ProductPicId":"0",
            "ProductPriceId":"0","ProductName":"无编号"},{"ProductId":"42","ProductName":"仅商品"}]}})";
        for (const char *kind : {"pictures", "price options"})
            QTest::newRow(qPrintable(QString("%1: no record of its own id").arg(kind)))
                << kind << allZero << 1 << QList<quint64>{};
        QTest::newRow("products: only the product with an id")
            << "products" << allZero << 1 << QList<quint64>{42};
        // Arrays sit under y.b, x.a, x.c (empty) and s at the top level, and the expected id 2
        // comes from y.b. QJsonObject keeps its keys sorted, so y follows n, result_code, s and x,
        // and the empty x.c does not replace x.a's id 1.
        const QByteArray twoArrays = R"({"result_code":"3","y":{"b":[{"ProductPicId":"2","ProductPriceId":"2"}]},
            "x":{"a":[{"ProductPicId":"1","ProductPriceId":"1"}],"c":[]},"n":"7","s":[{"ProductPicId":"9"}]})";
        QTest::newRow("pictures: the last array read wins") << "pictures" << twoArrays << 3 << QList<quint64>{2};
        QTest::newRow("price options: the last array read wins")
            << "price options" << twoArrays << 3 << QList<quint64>{2};
        // Without a result_code the code reads as 0, yet the records are still kept.
        QTest::newRow("pictures: no code") << "pictures" << QByteArray(R"({"x":{"l":[{"ProductPicId":"5"}]}})") << 0
                                           << QList<quint64>{5};
        // A numeric result_code reads like the string form. Null and empty ids are dropped, and
        // the remaining ids keep their order.
        QTest::newRow("price options: ids as the portal writes them")
            << "price options"
            << QByteArray(R"({"result_code":1,"x":{"l":[{"ProductPriceId":"7"},{"ProductPriceId":null},
                             {"ProductPriceId":""},{"ProductPriceId":"8"}]}})")
            << 1 << QList<quint64>{7, 8};
    }

    void listFilters()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, answer);
        QFETCH(int, code);
        QFETCH(QList<quint64>, ids);

        QList<quint64> got;
        int gotCode = 0;
        // Each kind parses with its own collection and collects that kind's id, in list order.
        if (kind == "pictures") {
            ProductPicCollections list;
            gotCode = list.ParseJson(json(answer));
            for (const auto &r : list.ArrayList)
                got.append(r->ProductPicId);
        } else if (kind == "price options") {
            ProductPriceCollections list;
            gotCode = list.ParseJson(json(answer));
            for (const auto &r : list.ArrayList)
                got.append(r->ProductPriceId);
        } else {
            ProductCollections list;
            gotCode = list.ParseJson(json(answer));
            for (const auto &r : list.ArrayList)
                got.append(r->ProductId);
        }
        QCOMPARE(gotCode, code);
        QCOMPARE(got, ids);
    }

    // The three records read their keys by type; keys they do not hold are ignored, and keys
    // an answer lacks keep their value.
    void recordsReadEveryKind()
    {
        Product p;
        // This product answer mixes price strings, full and date-only times, a date text that is
        // not a date, numbers written as strings, a lower-case key and an unknown one.
        p.ParseJson(json(R"({"ProductId":"61","ProductName":"城市日报2026年度合订本（精装）","SalePrice":"298.00",
            "MarketPrice":"368.5","SendPrice":"0","CreateDate":"2026-11-02 09:30:00","PublishDate":"2026-11-03",
            "AutoRemoveDate":"不是日期","IsDiscount":"1","GetScore":"30","TitlePic1UploadFilePath":"/upload/product/640x640/p61.jpg",
            "TitlePic4UploadFileCompressPath2":"/upload/product/160x160/p61_4c2.jpg","productid":"9","Unknown":"x"})"));
        // The lower-case productid key with 9 does not replace ProductId, so keys must match in
        // case.
        QCOMPARE(p.ProductId, 61u);
        QCOMPARE(p.ProductName, QString("城市日报2026年度合订本（精装）"));
        // 298.00 compares equal to 298, and 368.5 must equal Decimal(3685, -1).
        QCOMPARE(p.SalePrice, std::optional<Decimal>(Decimal(298)));
        QCOMPARE(p.MarketPrice, std::optional<Decimal>(Decimal(3685, -1)));
        QCOMPARE(p.SendPrice, std::optional<Decimal>(Decimal(0)));
        // SendPriceAdd is absent from the answer and stays empty.
        QVERIFY(!p.SendPriceAdd);
        QCOMPARE(p.CreateDate, QDateTime(QDate(2026, 11, 2), QTime(9, 30)));
        // A date without a time reads as midnight, and text that is not a date leaves an invalid
        // value.
        QCOMPARE(p.PublishDate, QDateTime(QDate(2026, 11, 3), QTime(0, 0)));
        QVERIFY(!p.AutoRemoveDate.isValid());
        // Numbers written as strings are read as unsigned integers.
        QCOMPARE(p.IsDiscount, 1u);
        QCOMPARE(p.GetScore, 30u);
        QCOMPARE(p.TitlePic1UploadFilePath, QString("/upload/product/640x640/p61.jpg"));
        QCOMPARE(p.TitlePic4UploadFileCompressPath2, QString("/upload/product/160x160/p61_4c2.jpg"));
        // A path the answer lacks stays a null string, not merely an empty one.
        QVERIFY(p.TitlePic2UploadFilePath.isNull());

        ProductPic pic;
        pic.ParseJson(json(R"({"ProductPicId":"7001","ProductId":"61","ProductPicTag":"封面","Sort":"2","State":"0",
            "UploadFileId":"88","UploadFilePath":"/upload/product/640x640/a.jpg","UploadFileMobilePath":"/m.jpg",
            "UploadFilePadPath":"/p.jpg","UploadFileThumbPath1":"/t1.jpg","UploadFileThumbPath2":"/t2.jpg",
            "UploadFileThumbPath3":"/t3.jpg","UploadFileWatermarkPath1":"/w1.jpg","UploadFileWatermarkPath2":"/w2.jpg",
            "UploadFileCompressPath1":"/c1.jpg","UploadFileCompressPath2":null})"));
        QCOMPARE(pic.ProductPicId, 7001u);
        QCOMPARE(pic.ProductId, 61u);
        QCOMPARE(pic.ProductPicTag, QString("封面"));
        QCOMPARE(pic.Sort, 2u);
        QCOMPARE(pic.UploadFileId, 88u);
        // The nine paths are compared as one list, so a mismatch shows all of them at once.
        const QStringList paths = {pic.UploadFilePath,          pic.UploadFileMobilePath,     pic.UploadFilePadPath,
                                   pic.UploadFileThumbPath1,    pic.UploadFileThumbPath2,     pic.UploadFileThumbPath3,
                                   pic.UploadFileWatermarkPath1, pic.UploadFileWatermarkPath2, pic.UploadFileCompressPath1};
        QCOMPARE(paths, QStringList({"/upload/product/640x640/a.jpg", "/m.jpg", "/p.jpg", "/t1.jpg", "/t2.jpg", "/t3.jpg",
                                     "/w1.jpg", "/w2.jpg", "/c1.jpg"}));
        // A JSON null leaves the path a null string, just as an absent key does.
        QVERIFY(pic.UploadFileCompressPath2.isNull());

        ProductPrice price;
        price.ParseJson(json(R"({"ProductPriceId":"9001","ProductId":"61","ProductPriceValue":"298.00",
            "ProductPriceIntro":"精装一册","ProductCount":"500","ProductUnit":"册","Remark":"含邮费","Sort":"1",
            "State":"1","CreateDate":"2026-11-02 09:31:00"})"));
        QCOMPARE(price.ProductPriceId, 9001u);
        QCOMPARE(price.ProductId, 61u);
        QCOMPARE(price.ProductPriceValue, std::optional<Decimal>(Decimal(298)));
        QCOMPARE(price.ProductPriceIntro, QString("精装一册"));
        QCOMPARE(price.ProductCount, 500u);
        QCOMPARE(price.ProductUnit, QString("册"));
        QCOMPARE(price.Remark, QString("含邮费"));
        QCOMPARE(price.Sort, 1u);
        QCOMPARE(price.State, 1u);
        QCOMPARE(price.CreateDate, QDateTime(QDate(2026, 11, 2), QTime(9, 31)));
        // A later answer without a key keeps what the earlier one gave.
        price.ParseJson(json(R"({"ProductCount":"499"})"));
        QCOMPARE(price.ProductCount, 499u);
        QCOMPARE(price.ProductUnit, QString("册"));
    }
};

QTEST_GUILESS_MAIN(TestProductLoaders)
#include "tst_productloaders.moc"
