// The sample portal's shop answers read through our own records: both channels' products and
// every product they name, the recommended, discounted and searched lists, and the pictures and
// price options of each product.
#include "PortalStub.h"
#include "ProductCollections.h"
#include "ProductPicCollections.h"
#include "ProductPriceCollections.h"
#include "SampleAnswers.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {
// Every request target starts with this prefix, followed by the module and function as
// mod=...&f=...; every request in this file names site 1.
const QByteArray kBase = "/default.php?client=iphone&mod=";

// The sample portal's answer to a request, read as the loaders read it: a POST carries the
// device's fields.
QJsonObject ask(const QByteArray &method, const QByteArray &target)
{
    return SampleAnswers::ask(target, "UserPhoneIdentifier=x&device_id=y", method);
}

// Reads one product's full record through get_one as a POST. Any result from ParseJsonForOne other
// than 1 gives null, so callers can QVERIFY the pointer, and an unknown id (code -1) never reaches
// a field check.
ProductPtr product(quint64 id)
{
    auto one = std::make_shared<Product>();
    if (one->ParseJsonForOne(ask("POST", kBase + "product&f=get_one&site_id=1&product_id=" + QByteArray::number(id))) != 1)
        return nullptr;
    return one;
}

// A sized picture path is a .jpg directly under /upload/product/ in a WxH folder:
// /upload/product/640x640/p61.jpg matches, but /upload/product/p61.jpg or a deeper folder does
// not.
const QRegularExpression kSized(QStringLiteral("^/upload/product/\\d+x\\d+/[^/]+\\.jpg$"));
}

class TestProductFixtures : public QObject
{
    Q_OBJECT

private slots:
    void everyAnswerIsAnObjectWithACode()
    {
        // An empty string means every sample answer of the three modules passed; QCOMPARE shows
        // any other text as the mismatch.
        QCOMPARE(SampleAnswers::firstBadAnswer({"product", "product_pic", "product_price"}), QString());
    }

    void channelsListTheirProducts()
    {
        // The set merges the ids of both channels, so its final size shows whether any product is
        // listed in both.
        QSet<quint64> all;
        int withoutPicture = 0, withFourPictures = 0, autoRemoved = 0;
        // Each channel's first page of up to 20 must hold exactly three products. Each listed
        // product is read again through get_one so the list entry and the full record can be
        // compared.
        for (quint64 channel : {100041u, 100042u}) {
            ProductCollections list;
            QCOMPARE(list.ParseJson(ask("GET", kBase + "product&f=list_by_channel&site_id=1&channel_id="
                                                   + QByteArray::number(channel) + "&ps=20&p=1&order=")),
                     1);
            QCOMPARE(list.ArrayList.size(), 3);
            for (const ProductPtr &p : list.ArrayList) {
                QCOMPARE(p->ChannelId, channel);
                const ProductPtr full = product(p->ProductId);
                QVERIFY2(full, qPrintable(p->ProductName));
                QCOMPARE(full->ProductName, p->ProductName);
                QVERIFY(!full->ProductName.isEmpty() && !full->ProductIntro.isEmpty());
                QVERIFY(full->SalePrice && full->MarketPrice && full->SendPrice && full->SendPriceAdd);
                // The price rules are a positive sale price, a market price not below it, and
                // IsDiscount set exactly when the sale price is lower. A sale price of 298 under a
                // market price of 368.5 needs a non-zero IsDiscount; equal prices need 0.
                QVERIFY(*full->SalePrice > Decimal(0));
                QVERIFY(!(*full->MarketPrice < *full->SalePrice));
                QCOMPARE(full->IsDiscount != 0, *full->SalePrice < *full->MarketPrice);
                QVERIFY(full->CreateDate.isValid() && full->PublishDate.isValid());
                // A missing first title picture must come with file id 0. A present one needs all
                // five variants in sized folders and a non-zero file id.
                if (full->TitlePic1UploadFilePath.isEmpty()) {
                    ++withoutPicture;
                    QCOMPARE(full->TitlePic1UploadFileId, 0u);
                } else {
                    for (const QString &path : {full->TitlePic1UploadFilePath, full->TitlePic1UploadFileMobilePath,
                                                full->TitlePic1UploadFilePadPath, full->TitlePic1UploadFileThumbPath3,
                                                full->TitlePic1UploadFileCompressPath2})
                        QVERIFY2(kSized.match(path).hasMatch(), qPrintable(path));
                    QVERIFY(full->TitlePic1UploadFileId != 0);
                }
                // A product counts as having four pictures when its fourth title picture has a
                // second watermark path.
                withFourPictures += !full->TitlePic4UploadFileWatermarkPath2.isEmpty();
                if (full->OpenAutoRemove) {
                    ++autoRemoved;
                    QVERIFY(full->AutoRemoveDate.isValid());
                }
                all.insert(p->ProductId);
            }
        }
        // Six distinct ids from two lists of three means no product is in both channels. Each of
        // the three counters allows exactly one product of the six.
        QCOMPARE(all, (QSet<quint64>{61, 62, 63, 64, 65, 66}));
        QCOMPARE(withoutPicture, 1);
        QCOMPARE(withFourPictures, 1);
        QCOMPARE(autoRemoved, 1);

        // The favourites name product 61.
        const ProductPtr favourite = product(61);
        QVERIFY(favourite);
        QCOMPARE(favourite->ProductName, QString("城市日报2026年度合订本（精装）"));

        // A product nobody wrote and a channel without products.
        Product unknown;
        // An id with no sample record reads as -1 and leaves ProductId at 0. A channel with no
        // products still answers code 1 with an empty list.
        QCOMPARE(unknown.ParseJsonForOne(ask("POST", kBase + "product&f=get_one&site_id=1&product_id=99")), -1);
        QCOMPARE(unknown.ProductId, 0u);
        ProductCollections empty;
        QCOMPARE(empty.ParseJson(ask("GET", kBase + "product&f=list_by_channel&site_id=1&channel_id=5&ps=20&p=1&order=")), 1);
        QVERIFY(empty.ArrayList.isEmpty());
    }

    // The other product lists, asked as the loader asks them.
    void selectedLists_data()
    {
        // Each row pairs a target, always asked as a POST, with the product ids expected in the
        // order the list returns them.
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QList<quint64>>("ids");
        QTest::newRow("recommended, level 3")
            << kBase + "product&f=list_of_rec_level&site_id=1&rec_level=3&top=4" << QList<quint64>{61, 64};
        QTest::newRow("recommended, another level")
            << kBase + "product&f=list_of_rec_level&site_id=1&rec_level=7&top=4" << QList<quint64>{};
        QTest::newRow("discounted subscriptions")
            << kBase + "product&f=list_of_discount&site_id=1&channel_id=100041&top=4" << QList<quint64>{61, 62};
        QTest::newRow("discounted merchandise")
            << kBase + "product&f=list_of_discount&site_id=1&channel_id=100042&top=4" << QList<quint64>{64, 66};
        QTest::newRow("search in the subscriptions")
            << kBase + "product&f=list_for_search&site_id=1&channel_id=100041&search_key=%E6%97%A5%E6%8A%A5&order=&p=1&ps=100"
            << QList<quint64>{61, 62};
        QTest::newRow("search elsewhere")
            << kBase + "product&f=list_for_search&site_id=1&channel_id=100042&search_key=x&order=&p=1&ps=100"
            << QList<quint64>{};
    }
    void selectedLists()
    {
        QFETCH(QByteArray, target);
        QFETCH(QList<quint64>, ids);
        ProductCollections list;
        QCOMPARE(list.ParseJson(ask("POST", target)), 1);
        QList<quint64> got;
        for (const ProductPtr &p : list.ArrayList) {
            got.append(p->ProductId);
            const ProductPtr full = product(p->ProductId);
            QVERIFY(full);
            // The function named in the target picks the extra check: every recommended product
            // must be level 3, and every discounted one must have IsDiscount 1. Rows with empty
            // lists check nothing here.
            if (target.contains("list_of_rec_level"))
                QCOMPARE(full->RecLevel, 3u);
            if (target.contains("list_of_discount"))
                QCOMPARE(full->IsDiscount, 1u);
        }
        // The ids are compared as lists, so their order matters as well as which ones appear.
        QCOMPARE(got, ids);
    }

    // Every product's pictures and price options belong to it; some products have no pictures.
    void picturesAndPriceOptions()
    {
        int withPictures = 0;
        for (quint64 id = 61; id <= 66; ++id) {
            const QByteArray pair = "&site_id=1&product_id=" + QByteArray::number(id);
            ProductPicCollections pictures;
            QCOMPARE(pictures.ParseJson(ask("POST", kBase + "product_pic&f=list_by_product" + pair)), 1);
            QSet<quint64> pictureIds;
            for (const ProductPicPtr &pic : pictures.ArrayList) {
                QCOMPARE(pic->ProductId, id);
                QVERIFY(!pic->ProductPicTag.isEmpty());
                for (const QString &path : {pic->UploadFilePath, pic->UploadFileMobilePath, pic->UploadFileThumbPath1,
                                            pic->UploadFileCompressPath2})
                    QVERIFY2(kSized.match(path).hasMatch(), qPrintable(path));
                pictureIds.insert(pic->ProductPicId);
            }
            // Equal sizes mean no picture id repeats within one product's list.
            QCOMPARE(pictureIds.size(), pictures.ArrayList.size());
            withPictures += !pictures.ArrayList.isEmpty();

            ProductPriceCollections prices;
            QCOMPARE(prices.ParseJson(ask("POST", kBase + "product_price&f=list_by_product" + pair)), 1);
            // Every product has at least one price option, even those without pictures.
            QVERIFY(!prices.ArrayList.isEmpty());
            for (const ProductPricePtr &price : prices.ArrayList) {
                QCOMPARE(price->ProductId, id);
                QVERIFY(price->ProductPriceValue && *price->ProductPriceValue > Decimal(0));
                QVERIFY(!price->ProductPriceIntro.isEmpty() && !price->ProductUnit.isEmpty());
                QVERIFY(price->CreateDate.isValid());
            }
        }
        // Four of the six products have pictures, so two have an empty picture list that still
        // reads as code 1.
        QCOMPARE(withPictures, 4);

        // A product the portal does not know has neither.
        ProductPicCollections none;
        // Unlike get_one, which gives -1 for id 99, both list functions answer code 1 with an
        // empty list.
        QCOMPARE(none.ParseJson(ask("POST", kBase + "product_pic&f=list_by_product&site_id=1&product_id=99")), 1);
        QVERIFY(none.ArrayList.isEmpty());
        ProductPriceCollections noPrices;
        QCOMPARE(noPrices.ParseJson(ask("POST", kBase + "product_price&f=list_by_product&site_id=1&product_id=99")), 1);
        QVERIFY(noPrices.ArrayList.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestProductFixtures)
#include "tst_productfixtures.moc"
