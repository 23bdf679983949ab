// The shop's loaders (products, their pictures and prices, and the cart) against answers a
// portal should never send.
#include "MalformedAnswerRun.h"
#include "PortalStub.h"
#include "ProductData.h"
#include "ProductPicData.h"
#include "ProductPriceData.h"
#include "UserCarData.h"

#include <QTest>

namespace {
using Cache = LoaderOperation::Cache;

// Registers the shop loaders with the malformed-answer test: products, their pictures and prices,
// and the cart. shopChannel(), product() and cartLine() return new objects on each call, and their
// ids, channel 100041 and product 61, are the ones in the fixture names. operations() binds one
// OperationsOf<T> per loader class to the shared list, a mod and a cache folder. Each add()
// appends an entry whose closure invokes one method with the test inputs.
ChannelPtr shopChannel()
{
    auto channel = std::make_shared<Channel>();
    channel->ChannelId = 100041;
    return channel;
}

ProductPtr product()
{
    auto p = std::make_shared<Product>();
    p->ProductId = 61;
    return p;
}

// 2 at 29.7 gives the buy price 59.4, and price id 611 is the one the cart Create below uses.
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

QList<LoaderOperation> operations()
{
    QList<LoaderOperation> ops;

    OperationsOf<ProductData> products{ops, "ProductData", "product", ProductData::CacheFolder};
    products.add("GetListOfChannel", "list_by_channel", "product/list_by_channel@channel_id=100041.json", Cache::Read,
                 "ReturnProductCollectionsOfChannel", [](ProductData &l, const LoaderInputs &in, bool c) {
                     l.GetListOfChannel(in.site, shopChannel(), 1, 20, "", c);
                 });
    // The fixture names rec_level=3, the second number passed; the 4 before it is also passed to
    // GetListOfDiscount.
    products.add("GetListOfRecLevel", "list_of_rec_level", "product/list_of_rec_level@rec_level=3.json", Cache::Read,
                 "ReturnProductCollectionsOfRecLevel",
                 [](ProductData &l, const LoaderInputs &in, bool c) { l.GetListOfRecLevel(in.site, 4, 3, c); });
    products.add("GetListOfDiscount", "list_of_discount", "product/list_of_discount@channel_id=100041.json",
                 Cache::Read, "ReturnProductCollectionsOfDiscount", [](ProductData &l, const LoaderInputs &in, bool c) {
                     l.GetListOfDiscount(in.site, shopChannel(), 4, c);
                 });
    products.add("GetListOfSearch", "list_for_search", "product/list_for_search@channel_id=100041.json", Cache::Read,
                 "ReturnProductCollectionsOfSearch", [](ProductData &l, const LoaderInputs &in, bool c) {
                     // Searches channel 100041 for a text term, with 100 and an empty string as
                     // the other arguments, plus the run's cache flag.
                     l.GetListOfSearch(in.site, shopChannel(), 100, QStringLiteral("日报"), "", c);
                 });
    products.add("GetOne", "get_one", "product/get_one@product_id=61.json", Cache::Read, "ReturnProductOfGetOne",
                 [](ProductData &l, const LoaderInputs &in, bool c) { l.GetOne(in.site, 61, c); });

    OperationsOf<ProductPicData> pictures{ops, "ProductPicData", "product_pic", ProductPicData::CacheFolder};
    pictures.add("GetListByProduct", "list_by_product", "product_pic/list_by_product@product_id=61.json", Cache::Read,
                 "ReturnProductPicCollectionsOfProduct",
                 [](ProductPicData &l, const LoaderInputs &in, bool c) { l.GetListByProduct(in.site, product(), c); });

    OperationsOf<ProductPriceData> prices{ops, "ProductPriceData", "product_price", ProductPriceData::CacheFolder};
    prices.add("GetListOfProduct", "list_by_product", "product_price/list_by_product@product_id=61.json", Cache::Read,
               "ReturnProductPriceCollectionsOfProduct",
               [](ProductPriceData &l, const LoaderInputs &in, bool c) { l.GetListOfProduct(in.site, product(), c); });

    OperationsOf<UserCarData> cart{ops, "UserCarData", "user_car", UserCarData::CacheFolder};
    // Only the cart entries take the user; the product reads need the site alone.
    cart.add("GetList", "list", "user_car/list.json", Cache::Read, "ReturnUserCarCollections",
             [](UserCarData &l, const LoaderInputs &in, bool c) { l.GetList(in.site, in.user, 1, 20, c); });
    cart.add("Create", "create", "user_car/create.json", Cache::Write, "ReturnUserCarCreateResult",
             [](UserCarData &l, const LoaderInputs &in, bool) {
                 // Only price id 611 is set; the product comes from product() and the count 2
                 // matches cartLine()'s BuyCount.
                 auto price = std::make_shared<ProductPrice>();
                 price->ProductPriceId = 611;
                 l.Create(in.site, product(), in.user, price, 2);
             });
    cart.add("Delete", "delete", "user_car/delete.json", Cache::Write, "ReturnUserCarDeleteResult",
             [](UserCarData &l, const LoaderInputs &in, bool) { l.Delete(in.site, in.user, cartLine()); });

    return ops;
}
}

class TestMalformedShop : public MalformedAnswerTest
{
    Q_OBJECT

public:
    // Each test object receives the list as built by operations().
    TestMalformedShop() : MalformedAnswerTest(operations()) {}
};

QTEST_MAIN(TestMalformedShop)
#include "tst_malformedshop.moc"
