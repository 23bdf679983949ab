// The home page's pieces: the columns loader against the portal stub, the top column bar's
// layout and cell, the slide-out channel menu container and the menu's row.
#include "Button.h"
#include "ChannelLeftMenuCell.h"
#include "ClientColumnData.h"
#include "FileCache.h"
#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "ImageView.h"
#include "Images.h"
#include "Label.h"
#include "LeftMenuView.h"
#include "LineLayout.h"
#include "Log.h"
#include "MainQueue.h"
#include "PageTestKit.h"
#include "PortalStub.h"
#include "TestEnvironment.h"
#include "TopNavUICollectionViewCell.h"
#include "View.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QSet>
#include <QTest>

namespace {
using PageTestKit::frame;


// Two portal answers in the client_column shape: one with two columns at positions 0 and 1, and
// one with a single different column. A replaced cache can therefore be told apart from the first
// answer.
const QByteArray kColumns = R"({"result_code":"1","client_column":{"client_column_list":[
  {"ClientColumnId":"11","ClientColumnName":"头条","CurrentIndex":"0"},
  {"ClientColumnId":"12","ClientColumnName":"本地","CurrentIndex":"1"}]}})";
const QByteArray kOtherColumns = R"({"result_code":"1","client_column":{"client_column_list":[
  {"ClientColumnId":"21","ClientColumnName":"财经","CurrentIndex":"0"}]}})";

// Delegate that counts callbacks and keeps the last list, tag and site it was given. names()
// dereferences the list, so it is only meaningful after at least one callback.
class ColumnsPage : public ClientColumnDataDelegate
{
public:
    int calls = 0;
    ClientColumnCollectionsPtr list;
    qint64 tag = 0;
    SitePtr site;
    void ReturnClientColumnCollectionsOfSite(const ClientColumnCollectionsPtr &l, qint64 t, const SitePtr &s) override
    {
        ++calls;
        list = l;
        tag = t;
        site = s;
    }
    QStringList names() const
    {
        QStringList out;
        for (const ClientColumnPtr &c : list->ArrayList)
            out.append(c->ClientColumnName);
        return out;
    }
};

// Records each open or close completion in arrival order, so tests can check both the count and
// the order.
class MenuPage : public LeftMenuViewDelegate
{
public:
    QStringList heard;
    void openFinished() override { heard.append("open"); }
    void closeFinished() override { heard.append("close"); }
};

// A layout whose items are given, to look at the snapping alone.
class ScriptedLineLayout : public LineLayout
{
public:
    QList<double> centers; // item centres along x, in the order the layout reports them
    // Rectangle of the last query. It is mutable because the query method is const.
    mutable QRectF askedFor;
    // Reports one 20 x 40 item per centre, at x = centre - 10, in section 0. It returns them in
    // list order whatever rectangle is asked for, so ties between items are decided by that order.
    QList<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const QRectF &rect) const override
    {
        askedFor = rect;
        QList<CollectionViewLayoutAttributes> out;
        for (int i = 0; i < centers.size(); ++i)
            out.append({IndexPath{0, i}, QRectF(centers.at(i) - 10, 0, 20, 40)});
        return out;
    }
};

// Eight column titles for a real bar.
class Titles : public CollectionViewDataSource
{
public:
    int collectionViewNumberOfItemsInSection(CollectionView *, int) override { return 8; }
    // Dequeues cells registered under COL_VIEW_CELL, so that class must be registered on the view
    // before reloadData. Each title shows its row number.
    CollectionViewCell *collectionViewCellForItemAtIndexPath(CollectionView *view, const IndexPath &indexPath) override
    {
        auto *cell = static_cast<TopNavUICollectionViewCell *>(
            view->dequeueReusableCellWithReuseIdentifier("COL_VIEW_CELL", indexPath));
        cell->labelTitle->setText(QString::number(indexPath.row));
        return cell;
    }
};

// Maps the global point into the target and delivers the event synchronously with sendEvent. The
// changed button is always the left one, and the buttons still held are passed separately.
void mouse(QWidget *target, QEvent::Type type, const QPointF &global, Qt::MouseButtons buttons)
{
    const QPointF local = target->mapFromGlobal(global);
    QMouseEvent event(type, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// A press and then a release at (5, 5) inside the target, with no movement in between, so it is
// never taken for a drag.
void tap(QWidget *target)
{
    const QPointF global = target->mapToGlobal(QPointF(5, 5));
    mouse(target, QEvent::MouseButtonPress, global, Qt::LeftButton);
    mouse(target, QEvent::MouseButtonRelease, global, Qt::NoButton);
}

// Paths are relative to the portal stub's fixtures directory, for example
// client_column/list_of_site.json.
QString fixture(const QString &path)
{
    return PortalStub::fixturesDir() + QLatin1Char('/') + path;
}
}

class TestHomePieces : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;

    // A page of 320 x 568 holding the content and the container made over it.
    struct Menu
    {
        QWidget page;
        View *content = nullptr;
        Button *button = nullptr;
        View *plain = nullptr;
        LeftMenuView *container = nullptr;
        MenuPage listener;
        int buttonTaps = 0;

        // Sets up the page at the given size. The content view is created without a parent because
        // the container takes it over. The button at (10, 500) counts TouchUpInside taps, and the
        // plain 300-high view stands for the rest of the content. The page is shown before any
        // test sends it mouse events.
        explicit Menu(bool pan, const QSizeF &size = QSizeF(320, 568))
        {
            setFrame(&page, QRectF(QPointF(0, 0), size));
            content = new View(QRectF(QPointF(0, 0), size), nullptr);
            button = new Button(content);
            setFrame(button, QRectF(10, 500, 60, 40));
            button->addAction(Button::Event::TouchUpInside, [this](Button *) { ++buttonTaps; });
            plain = new View(QRectF(0, 100, size.width(), 300), content);
            // The last argument decides whether the container gets a pan recogniser.
            // containerCreation checks that the content becomes the container's child at the same
            // full-size frame.
            container = new LeftMenuView(content, &page, pan);
            container->delegate = &listener;
            page.show();
        }
    };

private slots:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        // Time scale 0.01 for the main queue. The slide tests wait for completions with QTRY
        // macros and short qWait calls.
        MainQueue::setTimeScale(0.01);
        // Default screen of 320 x 568 with system 7.1. On it the container's closed centre is
        // (160, 284) and its open centre is (340, 284).
        PageTestKit::useScreen(QSize(320, 568), "7.1");
    }
    void cleanup()
    {
        PageTestKit::useScreen(QSize(375, 667), "9.0");
        m_env.reset();
    }

    // ---- Columns loader ----

    void columnsRequestCacheAndAnswer()
    {
        PortalStub portal;
        portal.replyJson("client_column", "list_of_site", kColumns);
        ColumnsPage page;
        auto loader = std::make_shared<ClientColumnData>();
        loader->delegate.reset(&page);
        auto site = std::make_shared<Site>();
        site->SiteId = 7;
        site->SiteUrl = portal.baseUrl();

        // Tag 3 with the cache allowed, but nothing is stored yet, so no callback can come
        // synchronously: the request has to go out.
        loader->GetListOfSite(site, 3, true);
        QCOMPARE(page.calls, 0); // nothing stored yet
        QVERIFY(portal.waitForRequests(1));
        const RecordedRequest request = portal.requests().at(0);
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target,
                 QByteArray("/default.php?client=iphone&mod=client_column&f=list_of_site&site_id=7"));
        QVERIFY(request.contentType.startsWith("application/x-www-form-urlencoded"));
        // The body carries the device form fields and nothing else.
        QCOMPARE(request.formNames(), kDeviceFields);
        // The answer arrives asynchronously. The delegate gets the parsed list together with the
        // tag and site of this request.
        QTRY_COMPARE(page.calls, 1);
        QCOMPARE(page.names(), (QStringList{"头条", "本地"}));
        QCOMPARE(page.tag, 3);
        QCOMPARE(page.site, site);
        // The cache key is built from the site id alone, so every request for site 7 shares one
        // entry.
        QCOMPARE(ClientColumnData::CacheName(7), QString("GetListOfSite_7_"));
        QVERIFY(FileCache::HasCached("client_column", "GetListOfSite_7_"));

        // Stored: answered before the call returns, nothing sent.
        loader->GetListOfSite(site, 4, true);
        QCOMPARE(page.calls, 2);
        QCOMPARE(page.tag, 4);
        QCOMPARE(page.names(), (QStringList{"头条", "本地"}));
        QTest::qWait(50);
        QCOMPARE(portal.requestCount(), 1);

        // Without the cache it asks again, answers later and replaces what was stored.
        portal.replyJson("client_column", "list_of_site", kOtherColumns);
        // With the cache refused, nothing is delivered synchronously. The new answer arrives later
        // and overwrites the stored entry, as the cached read for tag 6 shows.
        loader->GetListOfSite(site, 5, false);
        QCOMPARE(page.calls, 2);
        QTRY_COMPARE(page.calls, 3);
        QCOMPARE(portal.requestCount(), 2);
        QCOMPARE(page.names(), QStringList{"财经"});
        loader->GetListOfSite(site, 6, true);
        QCOMPARE(page.calls, 4);
        QCOMPARE(page.names(), QStringList{"财经"});

        // Removing the cache directory removes this site's entry.
        loader->RemoveCacheDir();
        QVERIFY(!FileCache::HasCached("client_column", "GetListOfSite_7_"));
    }

    void columnsFailureAndNoResult()
    {
        PortalStub portal;
        ColumnsPage page;
        auto loader = std::make_shared<ClientColumnData>();
        loader->delegate.reset(&page);
        auto site = std::make_shared<Site>();
        site->SiteId = 7;
        site->SiteUrl = portal.baseUrl();
        // Stores an answer first, so a failing request can be shown to leave it alone.
        FileCache::SetWithNSDictionary("client_column", "GetListOfSite_7_", QJsonDocument::fromJson(kColumns).object());

        // A failure is only logged; what was stored stays.
        {
            Log::Capture log;
            // An HTTP 500 with an HTML body. The loader only writes an "Error: " line to the log.
            portal.reply("client_column", "list_of_site", ScriptedReply{500, "text/html", "oops", 0, false});
            loader->GetListOfSite(site, 0, false);
            QVERIFY(portal.waitForRequests(1));
            QTRY_VERIFY(log.contains("Error: "));
            // Waits beyond the log line to confirm that no late delegate call follows the failure.
            QTest::qWait(30);
            QCOMPARE(page.calls, 0);
            QVERIFY(FileCache::HasCached("client_column", "GetListOfSite_7_"));
        }

        // A result code of 0 is still an answer: delivered (empty) and stored.
        portal.replyJson("client_column", "list_of_site", R"({"result_code":"0","client_column":{"list":[]}})");
        // result_code 0 with an empty array still reaches the delegate, as an empty list, and is
        // stored as received.
        loader->GetListOfSite(site, 0, false);
        QTRY_COMPARE(page.calls, 1);
        QVERIFY(page.list && page.list->ArrayList.isEmpty());
        const auto stored = FileCache::GetForNSDictionary("client_column", "GetListOfSite_7_");
        QVERIFY(stored.has_value());
        QCOMPARE(stored->value("result_code").toString(), QString("0"));

        // A page that has gone hears nothing; the answer is still kept.
        FileCache::RemoveDir("client_column");
        auto gone = std::make_unique<ColumnsPage>();
        loader->delegate.reset(gone.get());
        portal.replyJson("client_column", "list_of_site", kColumns);
        loader->GetListOfSite(site, 0, false);
        // The delegate is destroyed before the reply arrives. The test expects no callback on it,
        // while the answer is still cached.
        gone.reset();
        QTRY_VERIFY(FileCache::HasCached("client_column", "GetListOfSite_7_"));
    }

    void columnsMissingInputs_data()
    {
        QTest::addColumn<int>("spoil");
        QTest::newRow("no site") << 0;
        QTest::newRow("no address") << 1;
        QTest::newRow("site id 0") << 2;
    }
    void columnsMissingInputs()
    {
        QFETCH(int, spoil);
        PortalStub portal;
        portal.replyJson("client_column", "list_of_site", kColumns);
        ColumnsPage page;
        auto loader = std::make_shared<ClientColumnData>();
        loader->delegate.reset(&page);
        auto site = std::make_shared<Site>();
        // Each row breaks one input: row 0 passes a null site, row 1 an empty site address, and
        // row 2 site id 0.
        site->SiteId = spoil == 2 ? 0 : 7;
        site->SiteUrl = spoil == 1 ? QString() : portal.baseUrl();
        // Even a stored answer is not handed out.
        FileCache::SetWithNSDictionary("client_column", "GetListOfSite_0_", QJsonDocument::fromJson(kColumns).object());
        loader->GetListOfSite(spoil == 0 ? nullptr : site, 1, true);
        // 100 ms gives a request or a callback time to happen before the counts are checked.
        QTest::qWait(100);
        QCOMPARE(portal.requestCount(), 0);
        QCOMPARE(page.calls, 0);
    }

    void columnListParse_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("code");
        QTest::addColumn<QList<qint64>>("indexes"); // CurrentIndex of the columns kept, in order
        QTest::addColumn<QList<quint64>>("ids");
        // Expected parse results. The result code becomes an int, 0 when absent. Columns with id 0
        // or with no id are dropped. When several arrays are present, the last non-empty one is
        // used. A missing CurrentIndex reads as 0, and a negative one is kept.
        QTest::newRow("all arrays empty") << QByteArray(R"({"result_code":"3","a":{"x":[],"y":[]}})") << 3
                                          << QList<qint64>() << QList<quint64>();
        QTest::newRow("id 0 and no id dropped")
            << QByteArray(R"({"result_code":"1","a":{"l":[{"ClientColumnId":"0","CurrentIndex":"0"},
                 {"CurrentIndex":"1"},{"ClientColumnId":"5","CurrentIndex":"2"}]}})")
            << 1 << QList<qint64>{2} << QList<quint64>{5};
        QTest::newRow("last non-empty array wins")
            << QByteArray(R"({"result_code":"1","a":{"l":[{"ClientColumnId":"1"}],"m":[{"ClientColumnId":"2"},
                 {"ClientColumnId":"3"}],"n":[]}})")
            << 1 << QList<qint64>{0, 0} << QList<quint64>{2, 3};
        QTest::newRow("negative and missing index")
            << QByteArray(R"({"a":{"l":[{"ClientColumnId":"8","CurrentIndex":"-1"},{"ClientColumnId":"9"}]}})") << 0
            << QList<qint64>{-1, 0} << QList<quint64>{8, 9};
    }
    void columnListParse()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, code);
        QFETCH(QList<qint64>, indexes);
        QFETCH(QList<quint64>, ids);
        ClientColumnCollections list;
        // ParseJson fills the list and returns the result code, so a single call checks both.
        QCOMPARE(list.ParseJson(QJsonDocument::fromJson(answer).object()), code);
        QList<qint64> gotIndexes;
        QList<quint64> gotIds;
        for (const ClientColumnPtr &c : list.ArrayList) {
            gotIndexes.append(c->CurrentIndex);
            gotIds.append(c->ClientColumnId);
        }
        QCOMPARE(gotIds, ids);
        QCOMPARE(gotIndexes, indexes);
    }

    // The sample portal's columns: positions 0..n-1, every load mode, sliders from real channels.
    void sampleColumns()
    {
        QFile file(fixture("client_column/list_of_site.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        ClientColumnCollections list;
        QCOMPARE(list.ParseJson(QJsonDocument::fromJson(file.readAll()).object()), 1);
        QVERIFY(list.ArrayList.size() >= 4);
        QSet<quint64> modes;
        int sliders = 0;
        for (int i = 0; i < list.ArrayList.size(); ++i) {
            const ClientColumnPtr &c = list.ArrayList.at(i);
            // In the sample data each column's CurrentIndex equals its position in the parsed
            // list.
            QCOMPARE(c->CurrentIndex, qint64(i));
            QVERIFY(!c->ClientColumnName.isEmpty());
            modes.insert(c->LoadDocumentNewsMode);
            if (c->PicSliderChannelId) {
                ++sliders;
                // The splash channels are not column sliders.
                QVERIFY(!QList<quint64>({203, 100444, 100445}).contains(c->PicSliderChannelId));
            }
            // Mode 1 columns list several channel ids joined by commas.
            if (c->LoadDocumentNewsMode == 1)
                QVERIFY(c->DocumentNewsChannelIds.contains(','));
        }
        // All three load modes 0, 1 and 2 appear, and some but not all columns have a slider
        // channel.
        QCOMPARE(modes, (QSet<quint64>{0, 1, 2}));
        QVERIFY(sliders > 0 && sliders < list.ArrayList.size());
    }

    // ---- Top column bar ----

    void lineLayoutItemSize_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QString>("system");
        QTest::addColumn<QSizeF>("item");
        QTest::addColumn<int>("fontSize");
        // The item width is the bar's width split into four, as in the home page's top bar: 235 /
        // 4 = 58.75, 245 / 4 = 61.25, 282 / 4 = 70.5, and (414 - 88 - 5) / 4 = 80.25. The height
        // and font size depend on the screen and system: 40 and 17, 35 and 15, or 44 and 19.
        QTest::newRow("narrow, system 7+") << QSize(320, 568) << "7.1" << QSizeF(58.75, 40) << 17;
        QTest::newRow("narrow, older") << QSize(320, 480) << "6.1" << QSizeF(61.25, 35) << 15;
        QTest::newRow("wide") << QSize(375, 667) << "9.0" << QSizeF(70.5, 44) << 19;
        QTest::newRow("wide, older system") << QSize(414, 736) << "6.0" << QSizeF(80.25, 44) << 19;
    }
    void lineLayoutItemSize()
    {
        QFETCH(QSize, screen);
        QFETCH(QString, system);
        QFETCH(QSizeF, item);
        QFETCH(int, fontSize);
        PageTestKit::useScreen(screen, system);
        LineLayout layout;
        QCOMPARE(layout.itemSize(), item);
        QCOMPARE(layout.scrollDirection(), CollectionViewFlowLayout::ScrollDirection::Horizontal);
        QCOMPARE(layout.minimumLineSpacing(), 0.0);
        QCOMPARE(layout.sectionInset(), QMarginsF());
        // The layout asks to be redone on any bounds change, even a 1 x 1 one.
        QVERIFY(layout.shouldInvalidateLayoutForBoundsChange(QRectF(0, 0, 1, 1)));

        // The bar's cell: one centred title of the item size, whatever frame it is given.
        TopNavUICollectionViewCell cell(QRectF(0, 0, 10, 10));
        QVERIFY(cell.labelTitle);
        QCOMPARE(cell.labelTitle->parentWidget(), &cell);
        // The title's frame is the layout's item size, not the 10 x 10 frame the cell was built
        // with.
        QCOMPARE(frame(cell.labelTitle), QRectF(QPointF(0, 0), item));
        QCOMPARE(cell.labelTitle->font().family(), Fonts::familyFor("ArialMT"));
        QCOMPARE(cell.labelTitle->font().pixelSize(), fontSize);
        QCOMPARE(cell.labelTitle->textColor(), QColor(Qt::black));
        QCOMPARE(cell.labelTitle->alignment(), Qt::AlignCenter);
    }

    void snapping_data()
    {
        QTest::addColumn<QList<double>>("centers");
        QTest::addColumn<double>("proposed");
        QTest::addColumn<double>("expected");
        // Titles of 58.75 in a bar of 235: centres 29.375, 88.125, 146.875, 205.625, ...
        const QList<double> four{29.375, 88.125, 146.875, 205.625};
        // The visible centre is the proposed offset plus half the 235-wide bar, 30 + 117.5 =
        // 147.5. The nearest item centre is 146.875, so the offset becomes 146.875 - 117.5 =
        // 29.375.
        QTest::newRow("nearest title centred") << four << 30.0 << 29.375;
        // Proposed 0 puts the visible centre at 117.5, exactly 29.375 from both 88.125 and
        // 146.875. The first one reported wins, so the result is 88.125 - 117.5 = -29.375.
        QTest::newRow("exactly between two: the earlier one") << four << 0.0 << -29.375;
        // The same tie with the order reversed picks 146.875, which gives 29.375.
        QTest::newRow("tie decided by order, not by side") << QList<double>{146.875, 88.125} << 0.0 << 29.375;
        // A single item is centred however far away it is: 1000 - 117.5.
        QTest::newRow("one title far away") << QList<double>{1000.0} << 50.0 << 1000.0 - 117.5;
        // With no items the proposed offset comes back unchanged.
        QTest::newRow("no title: the proposal stands") << QList<double>() << 77.0 << 77.0;
    }
    void snapping()
    {
        QFETCH(QList<double>, centers);
        QFETCH(double, proposed);
        QFETCH(double, expected);
        auto *layout = new ScriptedLineLayout;
        layout->centers = centers;
        CollectionView bar(QRectF(45, 20, 235, 40), layout);
        QCOMPARE(layout->targetContentOffsetForProposedContentOffset(QPointF(proposed, 3), QPointF(900, 0)),
                 QPointF(expected, 3));
        // The layout is queried for the bar's own size placed at the proposed x offset, with y 0,
        // not the proposed y.
        QCOMPARE(layout->askedFor, QRectF(proposed, 0, 235, 40));
        // The speed plays no part.
        QCOMPARE(layout->targetContentOffsetForProposedContentOffset(QPointF(proposed, 3), QPointF(-5, 0)),
                 QPointF(expected, 3));
    }

    // The same in a bar of eight titles laid out by the flow layout itself (58.75 wide each).
    void snappingInTheBar_data()
    {
        QTest::addColumn<double>("proposed");
        QTest::addColumn<double>("expected");
        // Eight titles 58.75 wide have centres 29.375, 88.125, 146.875, 205.625 and so on. For
        // proposed 100 the visible centre is 217.5, nearest to 205.625, so the result is 205.625 -
        // 117.5 = 88.125.
        QTest::newRow("between the second and third title") << 0.0 << -29.375;
        QTest::newRow("near the third") << 30.0 << 29.375;
        QTest::newRow("further on") << 100.0 << 88.125;
    }
    void snappingInTheBar()
    {
        QFETCH(double, proposed);
        QFETCH(double, expected);
        Titles titles;
        CollectionView bar(QRectF(45, 20, 235, 40), new LineLayout);
        bar.registerCellClass("COL_VIEW_CELL", [](const QRectF &f) { return new TopNavUICollectionViewCell(f); });
        bar.setDataSource(&titles);
        bar.reloadData();
        QCOMPARE(bar.collectionViewLayout()->targetContentOffsetForProposedContentOffset(QPointF(proposed, 0), QPointF()),
                 QPointF(expected, 0));
    }

    void snappingWithoutView()
    {
        LineLayout layout;
        // A layout attached to no collection view returns the proposal as it is.
        QCOMPARE(layout.targetContentOffsetForProposedContentOffset(QPointF(12, 0), QPointF()), QPointF(12, 0));
    }

    // ---- Slide-out container ----

    void containerCreation_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QString>("system");
        QTest::addColumn<QPointF>("open");
        // The open centre is half the screen width plus the menu width, 160 + 180 on the narrow
        // screen and 187.5 + 220 on the wide one. Its y is half the height, 20 less on the older
        // system. The closed centre keeps that y with x at half the width.
        QTest::newRow("narrow") << QSize(320, 568) << "7.1" << QPointF(160 + 180, 284);
        QTest::newRow("narrow, older") << QSize(320, 480) << "6.1" << QPointF(160 + 180, 240 - 20);
        QTest::newRow("wide") << QSize(375, 667) << "9.0" << QPointF(187.5 + 220, 333.5);
    }
    void containerCreation()
    {
        QFETCH(QSize, screen);
        QFETCH(QString, system);
        QFETCH(QPointF, open);
        PageTestKit::useScreen(screen, system);
        Menu menu(false, QSizeF(screen));
        QCOMPARE(frame(menu.container), QRectF(QPointF(0, 0), QSizeF(screen)));
        QCOMPARE(menu.content->parentWidget(), menu.container);
        QCOMPARE(frame(menu.content), QRectF(QPointF(0, 0), QSizeF(screen)));
        QCOMPARE(menu.container->contenView.data(), menu.content);
        QCOMPARE(menu.container->parentView.data(), &menu.page);
        QVERIFY(!menu.container->isOpen);
        // A new container has neither a tap recogniser nor, without the pan flag, a pan
        // recogniser.
        QVERIFY(!menu.container->tapGestureRecognizer);
        QVERIFY(!menu.container->panGestureRecognizer());
        QCOMPARE(menu.container->openPointCenter(), open);
        QCOMPARE(menu.container->closedPointCenter(), QPointF(screen.width() / 2.0, open.y()));
    }

    void openAndClose()
    {
        Menu menu(false);
        LeftMenuView *c = menu.container;
        const QPointF closed = c->center();
        // The state flips and the tap recogniser is attached at once. The centre only moves as the
        // slide runs, and the delegate hears of it when the slide ends.
        c->openOrClose();
        // The state and the tap change at once; the slide comes after.
        QVERIFY(c->isOpen);
        QVERIFY(c->tapGestureRecognizer && c->tapGestureRecognizer->view() == c);
        QCOMPARE(c->center(), closed);
        QVERIFY(menu.listener.heard.isEmpty());
        QTRY_COMPARE(menu.listener.heard, QStringList{"open"});
        QCOMPARE(c->center(), QPointF(340, 284));

        QPointer<TapGestureRecognizer> tap = c->tapGestureRecognizer;
        // Closing keeps the same tap recogniser object but detaches it, so taps on the content go
        // through again while closed.
        c->openOrClose();
        QVERIFY(!c->isOpen);
        QCOMPARE(c->tapGestureRecognizer.data(), tap.data()); // kept, but detached
        QVERIFY(!tap->isAttached());
        QTRY_COMPARE(menu.listener.heard, (QStringList{"open", "close"}));
        QCOMPARE(c->center(), closed);

        // Two toggles at once: closed in the end, and both completions say so.
        menu.listener.heard.clear();
        // Opening and immediately closing leaves the container closed. The test expects both
        // completions to report "close" and the centre to end at the closed point.
        c->openOrClose();
        c->openOrClose();
        QVERIFY(!c->isOpen);
        QTRY_COMPARE(menu.listener.heard, (QStringList{"close", "close"}));
        QTRY_VERIFY(!c->isAnimating());
        QCOMPARE(c->center(), closed);
    }

    void tapsOnTheContent()
    {
        Menu menu(false);
        LeftMenuView *c = menu.container;
        // Closed: nothing listens, the content gets its taps.
        tap(menu.plain);
        tap(menu.button);
        QCOMPARE(menu.buttonTaps, 1);
        // handleTap while closed does nothing: no slide and no delegate call.
        c->handleTap(nullptr);
        QTest::qWait(30);
        QVERIFY(menu.listener.heard.isEmpty());

        c->openOrClose();
        QTRY_COMPARE(menu.listener.heard, QStringList{"open"});
        // Open: a control keeps its own tap ...
        tap(menu.button);
        QCOMPARE(menu.buttonTaps, 2);
        QVERIFY(c->isOpen);
        // ... and a tap anywhere else closes the menu.
        tap(menu.plain);
        QVERIFY(!c->isOpen);
        QTRY_COMPARE(menu.listener.heard, (QStringList{"open", "close"}));
        QCOMPARE(c->center(), QPointF(160, 284));
        // Closed again: taps are not taken any more.
        tap(menu.plain);
        QTest::qWait(30);
        QCOMPARE(menu.listener.heard.size(), 2);
    }

    void dragRules_data()
    {
        QTest::addColumn<bool>("startOpen");
        QTest::addColumn<QList<double>>("moves"); // the last one is the release
        QTest::addColumn<double>("heldAt");      // centre x just before release
        QTest::addColumn<bool>("opens");
        // On the 320-wide screen closed is 160 and open is 340. On release the menu opens only if
        // the centre plus the last move lies beyond open - 20 = 320. For example, 260 + 60 = 320
        // closes and 260 + 61 = 321 opens. Dragging left of closed holds at 160, while dragging
        // past open is allowed (440).
        QTest::newRow("left of closed holds at closed") << false << QList<double>{-50, 0} << 160.0 << false;
        QTest::newRow("released at open - 20 closes") << false << QList<double>{100, 60} << 260.0 << false;
        QTest::newRow("one point further opens") << false << QList<double>{100, 61} << 260.0 << true;
        QTest::newRow("open, dragged beyond open, snaps back") << true << QList<double>{100, 0} << 440.0 << true;
        QTest::newRow("open, dragged back far enough closes") << true << QList<double>{-100, 0} << 240.0 << false;
    }
    void dragRules()
    {
        QFETCH(bool, startOpen);
        QFETCH(QList<double>, moves);
        QFETCH(double, heldAt);
        QFETCH(bool, opens);
        Menu menu(true);
        LeftMenuView *c = menu.container;
        PanGestureRecognizer *pan = c->panGestureRecognizer();
        QVERIFY(pan && pan->view() == c);
        if (startOpen) {
            c->openOrClose();
            QTRY_COMPARE(menu.listener.heard, QStringList{"open"});
            menu.listener.heard.clear();
        }
        QPointer<TapGestureRecognizer> firstTap = c->tapGestureRecognizer;
        // Every move but the last is a Began or Changed update. The last one is sent as the
        // release.
        for (int i = 0; i + 1 < moves.size(); ++i) {
            pan->simulate(i == 0 ? PanGestureRecognizer::State::Began : PanGestureRecognizer::State::Changed,
                          QPointF(moves.at(i), 7));
            // The container resets the recogniser's translation after each update, so each move
            // shifts the centre by its own amount rather than by a running total.
            QCOMPARE(pan->translationInView(&menu.page), QPointF(0, 0)); // each update moves by its own distance
        }
        QCOMPARE(c->center(), QPointF(heldAt, 284));
        pan->simulate(PanGestureRecognizer::State::Ended, QPointF(moves.last(), 0));
        QCOMPARE(c->isOpen, opens);
        QTRY_COMPARE(menu.listener.heard, QStringList{opens ? "open" : "close"});
        QCOMPARE(c->center(), opens ? c->openPointCenter() : c->closedPointCenter());
        // After the release a tap recogniser is attached exactly when the menu ended open.
        QCOMPARE(c->tapGestureRecognizer && c->tapGestureRecognizer->isAttached(), opens);
        if (startOpen && opens) {
            // Released open on an open menu: a second tap recogniser; the first stays attached
            // after the next closing, and does nothing while closed.
            QVERIFY(firstTap && firstTap != c->tapGestureRecognizer);
            c->openOrClose();
            QVERIFY(firstTap->isAttached());
            QVERIFY(!c->tapGestureRecognizer->isAttached());
            QTRY_COMPARE(menu.listener.heard, (QStringList{"open", "close"}));
            tap(menu.plain);
            QTest::qWait(30);
            QVERIFY(!c->isOpen);
            QCOMPARE(menu.listener.heard.size(), 2);
        }
    }

    void cancelledDragStaysPut()
    {
        Menu menu(true);
        LeftMenuView *c = menu.container;
        PanGestureRecognizer *pan = c->panGestureRecognizer();
        // A cancelled drag keeps the distance moved, 160 + 50 + 30 = 240. It neither slides
        // anywhere nor tells the delegate, and the state stays closed.
        pan->simulate(PanGestureRecognizer::State::Began, QPointF(50, 0));
        pan->simulate(PanGestureRecognizer::State::Cancelled, QPointF(30, 0));
        QCOMPARE(c->center(), QPointF(240, 284));
        QTest::qWait(50);
        QCOMPARE(c->center(), QPointF(240, 284));
        QVERIFY(menu.listener.heard.isEmpty());
        QVERIFY(!c->isOpen);
    }

    void dragByTheFinger_data()
    {
        QTest::addColumn<bool>("pan");
        QTest::newRow("with the drag") << true;
        QTest::newRow("without it") << false;
    }
    void dragByTheFinger()
    {
        QFETCH(bool, pan);
        Menu menu(pan);
        LeftMenuView *c = menu.container;
        QWidget *under = menu.plain;
        const QPointF start = under->mapToGlobal(QPointF(10, 10));
        mouse(under, QEvent::MouseButtonPress, start, Qt::LeftButton);
        // A 4-point move is below the drag threshold and moves nothing.
        mouse(under, QEvent::MouseMove, start + QPointF(4, 0), Qt::LeftButton); // not a drag yet
        QCOMPARE(c->center().x(), 160.0);
        mouse(under, QEvent::MouseMove, start + QPointF(15, 0), Qt::LeftButton);
        // Once a drag starts, the centre follows the full distance from the press, 160 + 15 = 175,
        // and only when the container has its pan recogniser.
        QCOMPARE(c->center().x(), pan ? 175.0 : 160.0);
        mouse(under, QEvent::MouseMove, start + QPointF(190, 3), Qt::LeftButton);
        QCOMPARE(c->center().x(), pan ? 350.0 : 160.0);
        // Released at 160 + 190 = 350, which is beyond 320, so the menu opens and slides back to
        // 340.
        mouse(under, QEvent::MouseButtonRelease, start + QPointF(190, 3), Qt::NoButton);
        QCOMPARE(c->isOpen, pan);
        if (pan) {
            QTRY_COMPARE(menu.listener.heard, QStringList{"open"});
            QCOMPARE(c->center(), QPointF(340, 284));
        } else {
            QTest::qWait(30);
            QVERIFY(menu.listener.heard.isEmpty());
        }
    }

    void containerGoesWithItsSlide()
    {
        // A listener that outlives the menu would hear the slide's end if any of it were left.
        MenuPage outliving;
        // The menu is deleted in the middle of its opening slide, while a listener that lives on
        // is set as its delegate. Once the queue is idle the listener must have heard nothing.
        auto *menu = new Menu(false);
        menu->container->delegate = &outliving;
        menu->container->openOrClose();
        delete menu; // the slide and its completion are dropped with it
        QVERIFY(PageTestKit::waitForIdle());
        QVERIFY(outliving.heard.isEmpty());
    }

    // ---- Menu row ----

    void menuRow_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<double>("M");
        QTest::addColumn<double>("iconX");
        // The icon sits 30 points before the menu's right edge: 180 - 30 = 150 and 220 - 30 = 190.
        QTest::newRow("320") << QSize(320, 568) << 180.0 << 150.0;
        QTest::newRow("375") << QSize(375, 667) << 220.0 << 190.0;
    }
    void menuRow()
    {
        QFETCH(QSize, screen);
        QFETCH(double, M);
        QFETCH(double, iconX);
        PageTestKit::useScreen(screen, "9.0");
        QCOMPARE(LeftMenuView::MenuWidth(), M);
        ChannelLeftMenuCell row(QStringLiteral("CellIdentifierChannelLeft"));
        QCOMPARE(row.reuseIdentifier(), QString("CellIdentifierChannelLeft"));
        QCOMPARE(frame(row.backView), frame(&row));
        QCOMPARE(row.backView->backgroundColor(), QColor(Qt::white));
        QCOMPARE(frame(row.labelChannelName), QRectF(0, 0, M, 45));
        QCOMPARE(row.labelChannelName->textColor(), Format::GetColorWithHex(0x666666));
        QVERIFY(row.labelChannelName->alignment() & Qt::AlignLeft);
        QCOMPARE(frame(row.imageViewArrow), QRectF(0, 0, 5, 45));
        QVERIFY(row.imageViewArrow->isHidden());
        QCOMPARE(frame(row.imageViewChannelIcon), QRectF(iconX, 20, 10, 10));
        QVERIFY(!row.imageViewChannelIcon->isHidden());
        // The separator rule is the row's bottom point: 1 high at y 44 in a 45-high row.
        QCOMPARE(frame(row.rule()), QRectF(0, 44, M, 1));
        for (const char *name : {"left2", "left3", "line2"})
            QVERIFY2(Images::exists(name), name);
        QCOMPARE(row.imageViewArrow->image(), Images::named("left2"));
        QCOMPARE(row.imageViewChannelIcon->image(), Images::named("left3"));
        QCOMPARE(row.rule()->image(), Images::named("line2"));
        // Back to front: the background, then name, marker, icon and rule.
        QList<QWidget *> order;
        for (QObject *child : row.children())
            if (child->isWidgetType())
                order.append(static_cast<QWidget *>(child));
        QCOMPARE(order, (QList<QWidget *>{row.backView, row.labelChannelName, row.imageViewArrow,
                                          row.imageViewChannelIcon, row.rule()}));
    }
};

QTEST_MAIN(TestHomePieces)
#include "tst_homepieces.moc"
