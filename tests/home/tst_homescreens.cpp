// Screenshots of the home page over the sample portal's answers: the splash, the columns with
// every row layout, a second column and the open channel menu, at both screen sizes.
#include "Bundle.h"
#include "Clock.h"
#include "DefaultGenV2.h"
#include "LeftMenuView.h"
#include "MainQueue.h"
#include "Label.h"
#include "PageDriver.h"
#include "PageTestKit.h"
#include "PortalStub.h"
#include "ScreenshotCheck.h"
#include "TableView.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>

namespace {
QString fixtures()
{
    return PortalStub::fixturesDir();
}

// A picture for an upload path: a gradient in a colour of its own with the file's name on it.
QByteArray pictureFor(const QString &path)
{
    // A "/WxH/" segment in the path sets the picture's size, so "/300x200/" gives a 300 by 200
    // image; without one it is 640 by 400.
    static const QRegularExpression sizeRe(QStringLiteral("/(\\d+)x(\\d+)/"));
    QSize size(640, 400);
    if (const auto m = sizeRe.match(path); m.hasMatch())
        size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
    QImage image(size, QImage::Format_RGB32);
    // The hue depends only on the path, so the same upload is drawn the same way in every
    // screenshot.
    const int hue = int(qHash(path) % 360);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor::fromHsv(hue, 120, 230));
    // The second stop is 40 degrees further round and wraps, so a hue of 350 ends at 30.
    gradient.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 200, 150));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    QFont font;
    // The name is an eighth of the shorter side tall but never under 12 pixels: 640 by 400 gives
    // 50, 80 by 60 gives 12.
    font.setPixelSize(qMax(12, qMin(size.width(), size.height()) / 8));
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, QFileInfo(path).completeBaseName());
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The picture is always encoded as JPEG, even for a ".png" path, and is served as image/jpeg.
    image.save(&buffer, "JPG");
    return bytes;
}
}

class TestHomeScreens : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;

    // Serves a fixture file for a function (for one channel only, when named), with {{BASE}}
    // filled in and its pictures drawn.
    static void serve(PortalStub &portal, const QString &mod, const QString &f, const QString &file,
                      const QString &channel = QString())
    {
        QFile source(fixtures() + '/' + mod + '/' + file + ".json");
        QVERIFY2(source.open(QIODevice::ReadOnly), qPrintable(source.fileName()));
        QByteArray body = source.readAll();
        // Addresses in the fixture are pointed at this stub, so the pictures below are fetched
        // from it.
        body.replace("{{BASE}}", portal.baseUrl().toUtf8());
        // With no channel the body answers every call of the function; with one, only calls whose
        // channel_id matches it.
        if (channel.isEmpty())
            portal.replyJson(mod, f, body);
        else
            portal.replyWhere(mod, f, QStringLiteral("channel_id"), channel, ScriptedReply{200, "text/html", body, 0, false});
        // Every quoted "/upload/...jpg" or ".png" path in the body gets a drawn picture served at
        // that path.
        static const QRegularExpression uploadRe(QStringLiteral("\"(/upload/[^\"]+\\.(?:jpg|png))\""));
        for (auto it = uploadRe.globalMatch(QString::fromUtf8(body)); it.hasNext();) {
            const QString path = it.next().captured(1);
            portal.replyPath(path, ScriptedReply{200, "image/jpeg", pictureFor(path), 0, false});
        }
    }

private slots:
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    void cleanup()
    {
        // Clock, time scale and screen go back to their defaults so the next test row starts from
        // the same state.
        Clock::setNow(QDateTime());
        MainQueue::setTimeScale(1);
        PageTestKit::useScreen(QSize(375, 667), "9.0");
        m_env.reset();
    }

    void screens_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("320x568") << QSize(320, 568);
        QTest::newRow("375x667") << QSize(375, 667);
    }
    void screens()
    {
        QFETCH(QSize, screen);
        PageTestKit::useScreen(screen, "9.0");
        const QString suffix = QStringLiteral("-%1x%2").arg(screen.width()).arg(screen.height());
        // A fixed time keeps any text that depends on the date the same in every screenshot.
        Clock::setNow(QDateTime(QDate(2026, 12, 12), QTime(8, 30)));

        PortalStub portal;
        QVERIFY(m_env->usePortal(portal.baseUrl(), QStringLiteral("1")));
        // This slider list has no channel filter and so answers any slider request that the two
        // channel answers below do not match.
        serve(portal, "pic_slider", "list", "list@channel_id=203");
        // The first two columns' own sliders.
        serve(portal, "pic_slider", "list", "list", "100011");
        serve(portal, "pic_slider", "list", "list@channel_id=100021", "100021");
        serve(portal, "client_column", "list_of_site", "list_of_site");
        serve(portal, "channel", "list_by_site_id", "list_by_site_id");
        serve(portal, "document_news", "list_of_site", "list_of_site");
        serve(portal, "document_news", "list_of_channel", "list_of_channel@channel_id=100002");
        serve(portal, "document_news", "list_of_channels", "list_of_channels");

        PageDriver driver(ScreenClass{screen, QStringLiteral("9.0")}, &portal);
        auto *home = new DefaultGenV2;
        QVERIFY(driver.openRoot(home));

        // The splash, its picture loaded and the countdown at 4.
        QVERIFY(driver.waitFor([&driver] { return driver.isShowing("pagePhotosViewOfOpenAd"); }));
        auto *countdown = driver.find<Label>("timeLabel");
        // The splash is shot while its countdown reads 4, so each run captures the same frame.
        QVERIFY(driver.waitFor([countdown] { return countdown->text() == "4"; }));
        QVERIFY(driver.waitForIdle(100));
        QVERIFY(PageTestKit::screenshotShowing(driver, "home-splash" + suffix, {"openAdPicture", "skipOpenAd"}));

        // The first column: slider, text-only, big-picture and normal rows.
        QVERIFY(driver.tap("skipOpenAd"));
        auto *table = driver.find<TableView>("tableView1");
        QVERIFY(driver.waitFor([table, home] {
            auto *cover = home->findChild<QWidget *>("viewOfLoading");
            // The column counts as loaded once its table has 11 rows and the loading cover has
            // been taken out of the widget tree.
            return table->numberOfRowsInSection(0) == 11 && !(cover && cover->parentWidget());
        }));
        QVERIFY(driver.waitForIdle(300));
        QVERIFY(PageTestKit::screenshotShowing(driver, "home-column" + suffix, {"collectionViewOfNav", "tableView1"}));

        // Further down the same list: the three-picture rows and the badges.
        table->setContentOffset(QPointF(0, table->contentSize().height() - PageTestKit::frame(table).height()));
        QVERIFY(driver.waitForIdle(300));
        QVERIFY(PageTestKit::screenshotShowing(driver, "home-column-end" + suffix, {"tableView1", "backViewOfBot"}));

        // The second column, reached by a swipe.
        MainQueue::setTimeScale(0.05);
        // The drag moves left by 60 percent of the screen width, 225 pixels at 375 wide, and lifts
        // while still moving so the swipe carries on to the next column.
        QVERIFY(driver.drag("scrollViewOfRoot", QPointF(-screen.width() * 0.6, 0), 300, PageDriver::Lift::Moving));
        auto *second = driver.find<TableView>("tableView3");
        // The swipe is done once the second column's container sits at a positive x and its table
        // has rows.
        QVERIFY(driver.waitFor([second] { return second->parentWidget()->x() > 0 && second->numberOfRowsInSection(0) > 0; }));
        QVERIFY(driver.waitForIdle(100));
        QVERIFY(PageTestKit::screenshotShowing(driver, "home-second-column" + suffix, {"tableView3"}));

        // The channel menu, slid open by the bottom bar's first button.
        QVERIFY(driver.waitFor([&driver] { return driver.find<TableView>("tableViewOfLeftChannel")->numberOfRowsInSection(0) > 0; }));
        QVERIFY(driver.tap("btnBot1"));
        auto *menu = driver.find<LeftMenuView>("customView");
        QVERIFY(driver.waitFor([menu] { return menu->isOpen && !menu->isAnimating(); }));
        QVERIFY(driver.waitForIdle(200));
        QVERIFY(PageTestKit::screenshotShowing(driver, "home-channel-menu" + suffix, {"tableViewOfLeftChannel"}));
    }

    // A start the portal answered with errors only: the text over the empty list.
    void loadFailedScreens_data() { screens_data(); }
    void loadFailedScreens()
    {
        QFETCH(QSize, screen);
        PortalStub portal;
        QVERIFY(m_env->usePortal(portal.baseUrl(), QStringLiteral("1")));
        // Every request to "/default.php" is answered with status 500, so no part of the start
        // loads.
        portal.replyPath(QStringLiteral("/default.php"), ScriptedReply{500, "text/html", "down", 0, false});
        PageDriver driver(ScreenClass{screen, QStringLiteral("9.0")}, &portal);
        auto *home = new DefaultGenV2;
        QVERIFY(driver.openRoot(home));
        // The label must be visible and all three lists must exist before the screenshot.
        QVERIFY(driver.waitFor([home] {
            return home->loadFailedLabel() && home->loadFailedLabel()->isVisible() && home->lists().size() == 3;
        }));
        // The splash may still cover the page, so it is skipped when showing.
        if (driver.isShowing("pagePhotosViewOfOpenAd"))
            QVERIFY(driver.tap("skipOpenAd"));
        QVERIFY(driver.waitForIdle(100));
        QVERIFY(PageTestKit::screenshotShowingControls(
            driver, QStringLiteral("home-load-failed-%1x%2").arg(screen.width()).arg(screen.height()),
            {home->loadFailedLabel()}));
    }
};

int main(int argc, char *argv[])
{
    // This attribute must be set before the QApplication is created.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestHomeScreens test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_homescreens.moc"
