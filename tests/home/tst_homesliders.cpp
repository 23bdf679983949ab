// The picture sliders of the home columns: every column shows its own slider, whichever
// column's answer comes last, after a switch of columns and after a pull-down.
#include "ArrivalOrder.h"
#include "DocumentNewsDetailGen.h"
#include "HomePageFixture.h"

#include <QApplication>
#include <QFile>
#include <QTest>

namespace {
// The slider channels of the sample portal's first two columns (头条 and 本地) and the items
// the portal answers for them.
const QString kFirstSlider = QStringLiteral("100011");
const QString kLocalSlider = QStringLiteral("100021");
const QList<qint64> kFirstItems{301, 302, 303, 304, 305};
const QList<qint64> kLocalItems{311, 312, 313, 314, 315};
const double W = 375;
}

class TestHomeSliders : public QObject, public HomePageFixture
{
    Q_OBJECT

    // The two columns' sliders from the sample portal's fixtures, each held back as long as
    // given; every other slider request (the splash) gets the morning splash.
    void scriptSliders(int firstDelayMs, int localDelayMs)
    {
        scriptPortal();
        const struct
        {
            QString channel;
            QString fixture;
            int delayMs;
        } sliders[] = {{kFirstSlider, "pic_slider/list.json", firstDelayMs},
                       {kLocalSlider, "pic_slider/list@channel_id=100021.json", localDelayMs}};
        for (const auto &slider : sliders) {
            QFile file(PortalStub::fixturesDir() + '/' + slider.fixture);
            QVERIFY(file.open(QIODevice::ReadOnly));
            m_portal->replyWhere("pic_slider", "list", "channel_id", slider.channel,
                                 ScriptedReply{200, "text/html", file.readAll(), slider.delayMs, false});
        }
    }

    // The ids of the items the slider row of a table shows (each page's picture button carries
    // its item's id); empty when the table shows no slider row.
    QList<qint64> sliderShown(const QString &tableName) const
    {
        auto *table = m_home->findChild<TableView *>(tableName);
        auto *row = table ? qobject_cast<DocumentNewsListCell *>(table->cellForRowAtIndexPath(IndexPath{0, 0})) : nullptr;
        if (!row || !row->picSliderView || row->picSliderView->parentWidget() != row)
            return {};
        PicSliderView *slider = row->picSliderView;
        QList<qint64> ids;
        for (int page = 0; page < slider->pageCount(); ++page) {
            slider->loadScrollViewWithPage(page);
            QWidget *view = slider->imageViews().value(page);
            auto *button = view ? view->findChild<Button *>() : nullptr;
            ids.append(button ? button->tag() : 0);
        }
        return ids;
    }

    // Swipes the pager and waits until it rests with the table over the page and the portal has
    // answered what the switch asked for.
    bool swipeTo(const QString &tableName, double dx)
    {
        auto *pager = m_home->findChild<ScrollView *>("scrollViewOfRoot");
        return m_driver->drag(pager, QPointF(dx, 0), 300, PageDriver::Lift::Moving)
               && m_driver->waitFor([&] {
                      return !pager->isDecelerating() && shownTable() && shownTable()->objectName() == tableName;
                  })
               && ArrivalOrder::settle(*m_portal, 0);
    }

    static PicSliderCollectionsPtr items(const QList<qint64> &ids)
    {
        auto list = std::make_shared<PicSliderCollections>();
        for (const qint64 id : ids) {
            auto item = std::make_shared<PicSlider>();
            item->PicSliderId = quint64(id);
            list->ArrayList.append(item);
        }
        return list;
    }

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // The slider answers of the first two columns in either order, or after the person has
    // swiped to the second column: each column shows its own, before and after switching, and
    // a tap on the first column's slider opens that column's item.
    void eachColumnShowsItsOwnSlider_data()
    {
        QTest::addColumn<int>("firstDelayMs");
        QTest::addColumn<int>("localDelayMs");
        QTest::addColumn<bool>("swipeFirst"); // to the second column before the answers come
        QTest::newRow("together") << 0 << 0 << false;
        QTest::newRow("the other column's last") << 0 << 1500 << false;
        QTest::newRow("the own column's last") << 1500 << 0 << false;
        QTest::newRow("the first column's after a swipe") << 3000 << 0 << true;
    }
    void eachColumnShowsItsOwnSlider()
    {
        QFETCH(int, firstDelayMs);
        QFETCH(int, localDelayMs);
        QFETCH(bool, swipeFirst);
        scriptSliders(firstDelayMs, localDelayMs);
        start();
        QVERIFY(m_driver->waitFor([this] { return loadEnded() && rowsOf("tableView1") == 11; }));
        skipSplash();
        if (swipeFirst) {
            QVERIFY(swipeTo("tableView3", -W * 0.6));
            QVERIFY(ArrivalOrder::settle(*m_portal, qMax(firstDelayMs, localDelayMs)));
            QVERIFY(m_driver->waitFor([this] { return sliderShown("tableView3") == kLocalItems; }));
            QVERIFY(!m_driver->waitFor([this] { return sliderShown("tableView3") != kLocalItems; }, 300));
            QVERIFY(swipeTo("tableView1", W * 0.6));
        } else {
            QVERIFY(ArrivalOrder::settle(*m_portal, qMax(firstDelayMs, localDelayMs)));
        }
        QVERIFY(m_driver->waitFor([this] { return sliderShown("tableView1") == kFirstItems; }));
        QVERIFY(!m_driver->waitFor([this] { return sliderShown("tableView1") != kFirstItems; }, 300));
        // The right neighbour already shows the second column's.
        QCOMPARE(sliderShown("tableView3"), kLocalItems);

        QVERIFY(swipeTo("tableView3", -W * 0.6));
        QCOMPARE(sliderShown("tableView3"), kLocalItems);
        QVERIFY(swipeTo("tableView1", W * 0.6));
        QCOMPARE(sliderShown("tableView1"), kFirstItems);

        // The first item of the first column's slider opens its news document. (Its button is
        // pressed in code: the slider turns on its own meanwhile.)
        auto *row = qobject_cast<DocumentNewsListCell *>(shownTable()->cellForRowAtIndexPath(IndexPath{0, 0}));
        QVERIFY(row && row->picSliderView);
        m_home->btnClickOfPicSlider1(row->picSliderView->imageViews().value(0)->findChild<Button *>());
        QVERIFY(m_driver->waitForTopPage("DocumentNewsDetailGen"));
        QCOMPARE(qobject_cast<DocumentNewsDetailGen *>(m_driver->topPage())->currentDocumentNewsId, quint64(20002));
    }

    // A slider answer, of whatever load mode, reaches the tables that show its column and no
    // other: with the first column in table 1 and the second in table 3.
    void anAnswerReachesTheTablesOfItsColumnOnly_data()
    {
        QTest::addColumn<qint64>("tag");
        QTest::addColumn<qint64>("loadMode");
        QTest::addColumn<QList<qint64>>("first");
        QTest::addColumn<QList<qint64>>("local");
        const QList<qint64> fresh{901, 902};
        QTest::newRow("the second column's prefetch") << qint64(1) << qint64(-10) << kFirstItems << fresh;
        QTest::newRow("the second column's own load") << qint64(1) << qint64(3) << kFirstItems << fresh;
        QTest::newRow("the second column's, for the table it left") << qint64(1) << qint64(1) << kFirstItems << fresh;
        QTest::newRow("the first column's prefetch") << qint64(0) << qint64(-10) << fresh << kLocalItems;
        QTest::newRow("the first column's, for the table it left") << qint64(0) << qint64(3) << fresh << kLocalItems;
        QTest::newRow("a column no table shows") << qint64(4) << qint64(-10) << kFirstItems << kLocalItems;
        QTest::newRow("a column that does not exist") << qint64(9) << qint64(1) << kFirstItems << kLocalItems;
    }
    void anAnswerReachesTheTablesOfItsColumnOnly()
    {
        QFETCH(qint64, tag);
        QFETCH(qint64, loadMode);
        QFETCH(QList<qint64>, first);
        QFETCH(QList<qint64>, local);
        scriptSliders(0, 0);
        startAndSettle();
        QVERIFY(ArrivalOrder::settle(*m_portal, 0));
        QVERIFY(m_driver->waitFor([this] {
            return sliderShown("tableView1") == kFirstItems && sliderShown("tableView3") == kLocalItems;
        }));
        auto channel = std::make_shared<Channel>();
        channel->ChannelId = 100099;
        m_home->ReturnPicSliderCollections(items({901, 902}), channel, tag, loadMode);
        QCOMPARE(sliderShown("tableView1"), first);
        QCOMPARE(sliderShown("tableView3"), local);
    }

    // A pull-down asks the current column's slider afresh and shows the new answer, which the
    // column keeps when it is left and returned to.
    void aPullDownShowsTheFreshSlider()
    {
        scriptSliders(0, 0);
        startAndSettle();
        QVERIFY(ArrivalOrder::settle(*m_portal, 0));
        QVERIFY(m_driver->waitFor([this] { return sliderShown("tableView1") == kFirstItems; }));
        m_portal->replyWhere("pic_slider", "list", "channel_id", kFirstSlider,
                             ScriptedReply{200, "text/html", sliderAnswer({{901, QString()}, {902, QString()}}), 0, false});
        const int asked = int(m_portal->requestsOf("pic_slider", "list").size());
        QVERIFY(m_driver->drag("tableView1", QPointF(0, 300), 300));
        QVERIFY(m_driver->waitForRequest("pic_slider", "list", asked + 1));
        QVERIFY(m_driver->waitFor([this] { return loadEnded() && sliderShown("tableView1") == QList<qint64>{901, 902}; }));
        QCOMPARE(sliderShown("tableView3"), kLocalItems);
        // Once the list is back in place, so that the swipe does not start on its slider.
        QVERIFY(m_driver->waitFor([this] { return shownTable()->contentOffset().y() == 0; }));

        QVERIFY(swipeTo("tableView3", -W * 0.6));
        QVERIFY(swipeTo("tableView1", W * 0.6));
        QCOMPARE(sliderShown("tableView1"), (QList<qint64>{901, 902}));
    }
};

int main(int argc, char *argv[])
{
    // The news page opened from a slider item holds web views.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestHomeSliders test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_homesliders.moc"
