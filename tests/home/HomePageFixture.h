#pragma once

// What the home page tests share: a portal stub with the sample portal's answers, a
// configuration pointing at it, the page opened in a phone window through the page driver, and
// readings of what the page shows.
#include "AppDelegate.h"
#include "Bundle.h"
#include "Button.h"
#include "ChannelLeftMenuCell.h"
#include "Clock.h"
#include "CollectionView.h"
#include "DefaultGenV2.h"
#include "DocumentNewsListCell.h"
#include "FileCache.h"
#include "HomeApplicationParts.h"
#include "ImageView.h"
#include "Images.h"
#include "InnerWebView.h"
#include "Label.h"
#include "LeftMenuView.h"
#include "MainQueue.h"
#include "PageDriver.h"
#include "PageTestKit.h"
#include "PicSliderView.h"
#include "PortalStub.h"
#include "TableView.h"
#include "TestEnvironment.h"
#include "TopNavUICollectionViewCell.h"
#include "UserDefaults.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>


namespace home_fixture {
// One home column of a scripted answer.
struct Column
{
    int id;
    int mode;          // LoadDocumentNewsMode
    int sliderChannel; // PicSliderChannelId
    int channel;       // DocumentNewsChannelId
    int index;         // CurrentIndex
};

inline QByteArray answer(const QString &module, const QString &list, const QJsonArray &records)
{
    QJsonObject inner;
    inner.insert(list, records);
    return QJsonDocument(QJsonObject{{"result_code", "1"}, {module, inner}}).toJson(QJsonDocument::Compact);
}

inline QByteArray columnsAnswer(const QList<Column> &columns)
{
    QJsonArray records;
    for (const Column &c : columns) {
        records.append(QJsonObject{{"ClientColumnId", QString::number(c.id)},
                                   {"ClientColumnName", QStringLiteral("栏目%1").arg(c.index)},
                                   {"PicSliderChannelId", QString::number(c.sliderChannel)},
                                   {"LoadDocumentNewsMode", QString::number(c.mode)},
                                   {"DocumentNewsChannelId", QString::number(c.channel)},
                                   {"CurrentIndex", QString::number(c.index)}});
    }
    return answer("client_column", "client_column_list", records);
}

inline QByteArray sliderAnswer(const QList<QPair<int, QString>> &items)
{
    QJsonArray records;
    for (const auto &[id, url] : items)
        records.append(QJsonObject{{"PicSliderId", QString::number(id)},
                                   {"PicSliderTitle", QStringLiteral("广告 %1").arg(id)},
                                   {"TableType", "0"},
                                   {"DirectUrl", url}});
    return answer("pic_slider", "pic_slider_list", records);
}

// The portal functions asked for, in order (pictures left out).
inline QStringList functions(const QList<RecordedRequest> &requests)
{
    QStringList names;
    for (const RecordedRequest &request : requests)
        if (!request.mod().isEmpty())
            names.append(request.mod() + QLatin1Char('/') + request.f());
    return names;
}

// The titles of the first documents of the fixtures the portal answers with.
const QString kSiteFirst = QStringLiteral("中小学寒假时间公布");
const QString kSiteSecondPageFirst = QStringLiteral("市人大常委会举行第二十三次会议");
}
using namespace home_fixture;

class HomePageFixture
{
protected:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<PortalStub> m_portal;
    std::unique_ptr<PageDriver> m_driver;
    QPointer<DefaultGenV2> m_home;


    // The sample portal's day: six columns (site news with a slider, a channel, two channels
    // in one request ...), the splash of the morning, the channel menu.
    void scriptPortal()
    {
        QVERIFY(m_portal->replyFixture("pic_slider", "list", "pic_slider/list@channel_id=203.json"));
        QVERIFY(m_portal->replyFixture("client_column", "list_of_site", "client_column/list_of_site.json"));
        QVERIFY(m_portal->replyFixture("channel", "list_by_site_id", "channel/list_by_site_id.json"));
        QVERIFY(m_portal->replyFixture("document_news", "list_of_site", "document_news/list_of_site.json"));
        QVERIFY(m_portal->replyFixture("document_news", "list_of_channel",
                                       "document_news/list_of_channel@channel_id=100002.json"));
        QVERIFY(m_portal->replyFixture("document_news", "list_of_channels", "document_news/list_of_channels.json"));
    }

    void start(const ScreenClass &screen = PageDriver::Wide)
    {
        m_driver = std::make_unique<PageDriver>(screen, m_portal.get());
        m_home = new DefaultGenV2;
        QVERIFY(m_driver->openRoot(m_home));
    }

    // The table whose container stands at the pager's page.
    TableView *shownTable() const
    {
        auto *pager = m_home ? m_home->findChild<ScrollView *>("scrollViewOfRoot") : nullptr;
        for (int tag = 1; pager && tag <= 3; ++tag) {
            auto *table = m_home->findChild<TableView *>(QStringLiteral("tableView%1").arg(tag));
            if (table && table->parentWidget()->x() == pager->contentOffset().x())
                return table;
        }
        return nullptr;
    }
    // The position of the title that the top bar marks as the current column's (red), or -1.
    int markedTitle() const
    {
        auto *bar = m_home ? m_home->findChild<CollectionView *>("collectionViewOfNav") : nullptr;
        const QColor red(0xE0, 0x3E, 0x3C);
        for (int item = 0; bar && item < bar->numberOfItemsInSection(0); ++item) {
            auto *cell = qobject_cast<TopNavUICollectionViewCell *>(bar->cellForItemAtIndexPath(IndexPath{0, item}));
            if (cell && cell->labelTitle && cell->labelTitle->textColor() == red)
                return item;
        }
        return -1;
    }
    int rowsOf(const QString &table) const
    {
        auto *found = m_home ? m_home->findChild<TableView *>(table) : nullptr;
        return found ? found->numberOfRowsInSection(0) : -1;
    }
    // The title a row shows, scrolled into sight.
    QString titleAt(TableView *table, int row) const
    {
        table->scrollToRowAtIndexPath(IndexPath{0, row}, false);
        QCoreApplication::sendPostedEvents();
        auto *cell = qobject_cast<DocumentNewsListCell *>(table->cellForRowAtIndexPath(IndexPath{0, row}));
        return cell ? QTextDocumentFragment::fromHtml(cell->labelDocumentNewsTitle->text()).toPlainText() : QString();
    }
    bool loadEnded() const
    {
        auto *cover = m_home ? m_home->findChild<QWidget *>("viewOfLoading") : nullptr;
        TableView *table = shownTable();
        return table && (!cover || !cover->parentWidget()) && !table->isHeaderRefreshing();
    }
    // Started, the splash answered and skipped, the columns shown and the current column
    // loaded. (The countdown starts with the page, so a splash answered after it has run out
    // stays until skipped.)
    void startAndSettle(const ScreenClass &screen = PageDriver::Wide)
    {
        start(screen);
        QVERIFY(m_driver->waitFor([this] { return loadEnded() && rowsOf("tableView1") == 11; }));
        skipSplash();
    }
    void skipSplash()
    {
        if (m_driver->isShowing("pagePhotosViewOfOpenAd"))
            QVERIFY(m_driver->tap("skipOpenAd"));
    }

    void setUp()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_portal = std::make_unique<PortalStub>();
        QVERIFY(m_env->usePortal(m_portal->baseUrl()));
        MainQueue::setTimeScale(0.01);
        Clock::setNow(QDateTime(QDate(2026, 12, 12), QTime(8, 30)));
    }

    void tearDown()
    {
        m_driver.reset();
        m_portal.reset();
        Clock::setNow(QDateTime());
        MainQueue::setTimeScale(1);
        Bundle::setConfigPath(QString());
        m_env.reset();
    }

};
