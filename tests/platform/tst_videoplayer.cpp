// The video view against a real portal on loopback: a short real video, error answers and a
// portal that never answers; its buttons' notices and the frames of its parts.
#include "Button.h"
#include "Geometry.h"
#include "HttpClient.h"
#include "Log.h"
#include "MainQueue.h"
#include "NotificationCenter.h"
#include "NotificationRecorder.h"
#include "PortalStub.h"
#include "TestEnvironment.h"
#include "VideoPlayerView.h"
#include "View.h"

#include <QFile>
#include <QMediaPlayer>
#include <QPointer>
#include <QTest>
#include <cmath>
#include <memory>
#include <sys/stat.h>

Q_DECLARE_METATYPE(ScriptedReply)

namespace {

constexpr int kPlayMs = 15000; // the sample lasts 2 s; room for a slow machine
// Well inside the player's own network time limit (15 s), so that giving up is the view's doing.
constexpr int kGiveUpMs = 5000;

QByteArray fixture(const QString &path)
{
    QFile file(PortalStub::fixturesDir() + '/' + path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether anything but black has been drawn: the sample is a light ball on black.
bool showsPicture(QWidget *surface)
{
    const QImage image = surface->grab().toImage();
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (qGray(image.pixel(x, y)) > 100)
                return true;
    return false;
}

QRectF inlineFrame(double screenWidth)
{
    return QRectF(10, 100, screenWidth - 20, (screenWidth - 20) * 3 / 4);
}

}

class TestVideoPlayer : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<PortalStub> m_portal;
    std::unique_ptr<QWidget> m_host;

    QString sampleAddress()
    {
        const QByteArray video = fixture("static/video/sample.webm");
        if (video.isEmpty())
            qFatal("the sample video is missing from the fixtures");
        m_portal->replyPath("/video/sample.webm", ScriptedReply{200, "video/webm", video});
        return m_portal->baseUrl() + "/video/sample.webm";
    }

    // A view as a news page on a 320-point screen makes it.
    VideoPlayerView *makeView(const QString &address)
    {
        auto *view = new VideoPlayerView(inlineFrame(320), address, m_host.get());
        view->show();
        return view;
    }

    // The reader starts the video with the view's own button.
    static void pressPlay(VideoPlayerView *view)
    {
        QVERIFY(view->playPauseButton()->isChecked());
        QTest::mouseClick(view->playPauseButton(), Qt::LeftButton);
    }

private slots:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_portal = std::make_unique<PortalStub>();
        m_host = std::make_unique<QWidget>();
        m_host->resize(375, 667);
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
        Log::setQuiet(true);
    }
    void cleanup()
    {
        m_host.reset();
        m_portal.reset();
        MainQueue::setTimeScale(1.0);
        Log::setQuiet(false);
        m_env.reset();
    }

    void playsToItsEndAndSaysSo()
    {
        NotificationRecorder notices;
        const QString address = sampleAddress();
        VideoPlayerView *view = makeView(address);
        QCOMPARE(view->player()->source().toString(), address);

        pressPlay(view);
        QVERIFY(!view->playPauseButton()->isChecked());
        QTRY_VERIFY_WITH_TIMEOUT(showsPicture(view->playerLayer()), kPlayMs);
        QTRY_VERIFY_WITH_TIMEOUT(notices.names().contains(VideoPlayerView::PlayedToEndNotice), kPlayMs);
        QCOMPARE(notices.names(), QStringList{VideoPlayerView::PlayedToEndNotice});
        // Ended, it waits to be played again.
        QVERIFY(view->playPauseButton()->isChecked());
        QVERIFY(view->statusText().isEmpty());
    }

    // Selected while not playing, whoever started or paused it.
    void playPauseFollowsThePlayer()
    {
        VideoPlayerView *view = makeView(sampleAddress());
        Button *button = view->playPauseButton();
        QTRY_COMPARE(view->player()->mediaStatus(), QMediaPlayer::LoadedMedia);

        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(view->player()->playbackState(), QMediaPlayer::PlayingState);
        QVERIFY(!button->isChecked());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(view->player()->playbackState(), QMediaPlayer::PausedState);
        QVERIFY(button->isChecked());

        // The page starts the player itself and unselects the button; pausing through the
        // player selects it again.
        view->player()->play();
        button->setChecked(false);
        view->player()->pause();
        QVERIFY(button->isChecked());
    }

    void buttonsPostTheirNotices_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("notices");
        QTest::newRow("close") << "close" << QStringList{VideoPlayerView::CloseNotice};
        QTest::newRow("full screen") << "fullScreen" << QStringList{VideoPlayerView::FullScreenNotice};
        QTest::newRow("play/pause") << "playPause" << QStringList();
    }
    void buttonsPostTheirNotices()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, notices);
        VideoPlayerView *view = makeView(sampleAddress());
        QTRY_COMPARE(view->player()->mediaStatus(), QMediaPlayer::LoadedMedia);
        NotificationRecorder recorder;
        Button *pressed = button == "close"        ? view->closeButton()
                          : button == "fullScreen" ? view->fullScreenButton()
                                                   : view->playPauseButton();
        QTest::mouseClick(pressed, Qt::LeftButton);
        QCOMPARE(recorder.names(), notices);
    }

    // The page reads the button from the notice: selected goes full screen, unselected back.
    void fullScreenNoticeCarriesTheToggledButton()
    {
        VideoPlayerView *view = makeView(sampleAddress());
        QObject observer;
        QList<QPair<QObject *, bool>> heard;
        NotificationCenter::defaultCenter().addObserver(
            &observer, VideoPlayerView::FullScreenNotice, [&heard](const QVariantMap &info) {
                auto *button = qobject_cast<Button *>(info.value(VideoPlayerView::ObjectKey).value<QObject *>());
                heard.append({button, button && button->isChecked()});
            });
        QTest::mouseClick(view->fullScreenButton(), Qt::LeftButton);
        QTest::mouseClick(view->fullScreenButton(), Qt::LeftButton);
        const QList<QPair<QObject *, bool>> expected{{view->fullScreenButton(), true},
                                                     {view->fullScreenButton(), false}};
        QCOMPARE(heard, expected);
    }

    void unplayableAddressesSaySo_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<ScriptedReply>("reply");
        QTest::newRow("not found") << "/video/missing.webm" << ScriptedReply{404, "text/plain", "not found\n"};
        QTest::newRow("text served as video")
            << "/video/page.webm" << ScriptedReply{200, "video/webm", fixture("static/h/zhengwu.html")};
        QTest::newRow("stalled") << "/video/stalled.webm" << ScriptedReply{200, "video/webm", "", 0, true};
    }
    void unplayableAddressesSaySo()
    {
        QFETCH(QString, path);
        QFETCH(ScriptedReply, reply);
        // A stalled portal is given up on after the HTTP time limit, scaled down here.
        HttpClient::setTimeoutSeconds(30);
        MainQueue::setTimeScale(0.01);
        m_portal->replyPath(path, reply);
        VideoPlayerView *view = makeView(m_portal->baseUrl() + path);
        pressPlay(view);
        QTRY_COMPARE_WITH_TIMEOUT(view->statusText(), VideoPlayerView::CannotPlayText, kGiveUpMs);
        QVERIFY(m_portal->requestCount() >= 1);
        // It lets go of the address and waits, its buttons still answering.
        QTRY_VERIFY(view->player()->source().isEmpty());
        QVERIFY(view->playPauseButton()->isChecked());
        QTest::mouseClick(view->playPauseButton(), Qt::LeftButton);
        QVERIFY(view->playPauseButton()->isChecked());
        NotificationRecorder recorder;
        QTest::mouseClick(view->fullScreenButton(), Qt::LeftButton);
        QTest::mouseClick(view->closeButton(), Qt::LeftButton);
        QCOMPARE(recorder.names(), (QStringList{VideoPlayerView::FullScreenNotice, VideoPlayerView::CloseNotice}));
        QCOMPARE(view->statusText(), VideoPlayerView::CannotPlayText);
    }

    // Only web addresses are played: anything else is refused at once, never handed to the
    // player, which would open a named pipe and wait on it for good.
    void onlyWebAddressesArePlayed_data()
    {
        QTest::addColumn<QString>("address"); // %1 a named pipe, %2 the sample video on disk
        QTest::newRow("named pipe") << "file://%1";
        QTest::newRow("file") << "file://%2";
        QTest::newRow("plain path") << "%2";
        QTest::newRow("ftp") << "ftp://127.0.0.1/video.webm";
        QTest::newRow("data") << "data:video/webm;base64,AAAA";
        QTest::newRow("no host") << "http:///video.webm";
    }
    void onlyWebAddressesArePlayed()
    {
        QFETCH(QString, address);
        const QString pipe = m_env->root() + QStringLiteral("/video.pipe");
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        const QString onDisk = m_env->root() + QStringLiteral("/sample.webm");
        QFile file(onDisk);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(fixture("static/video/sample.webm"));
        file.close();
        VideoPlayerView *view = makeView(address.arg(pipe, onDisk));
        QCOMPARE(view->statusText(), VideoPlayerView::CannotPlayText);
        QVERIFY(view->player()->source().isEmpty());
        pressPlay(view);
        QVERIFY(view->playPauseButton()->isChecked());
        QCOMPARE(view->statusText(), VideoPlayerView::CannotPlayText);
    }

    // Released or destroyed mid-play, the video goes silent and still at once.
    void stopsWhenLetGo_data()
    {
        QTest::addColumn<bool>("destroy");
        QTest::newRow("released") << false;
        QTest::newRow("destroyed") << true;
    }
    void stopsWhenLetGo()
    {
        QFETCH(bool, destroy);
        NotificationRecorder notices;
        VideoPlayerView *view = makeView(sampleAddress());
        pressPlay(view);
        QTRY_VERIFY_WITH_TIMEOUT(view->player()->position() > 200, kPlayMs);

        QPointer<QMediaPlayer> player = view->player();
        QObject watcher;
        int moves = 0;
        connect(player, &QMediaPlayer::positionChanged, &watcher, [&moves] { ++moves; });
        if (destroy) {
            delete view;
            QVERIFY(player.isNull());
        } else {
            view->release();
            QCOMPARE(player->playbackState(), QMediaPlayer::StoppedState);
            QVERIFY(player->source().isEmpty());
        }
        moves = 0; // stopping itself may report the position once
        QTest::qWait(2500); // longer than what was left of the video
        QCOMPARE(moves, 0);
        QVERIFY(!notices.names().contains(VideoPlayerView::PlayedToEndNotice));
        if (!destroy)
            QVERIFY(view->statusText().isEmpty());
    }

    // The page's three placings: inline under the date line, full screen turned a quarter with
    // the view given the turned window, and back.
    void placesItsParts_data()
    {
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("h");
        QTest::addColumn<QRectF>("inlineBar");
        QTest::addColumn<QRectF>("fullBar");
        QTest::addColumn<QRectF>("fullClose");
        QTest::newRow("320") << 320.0 << 568.0 << QRectF(0, 185, 300, 40) << QRectF(0, 280, 568, 40)
                             << QRectF(254, 5, 30, 30);
        QTest::newRow("375") << 375.0 << 667.0 << QRectF(0, 226.25, 355, 40) << QRectF(0, 335, 667, 40)
                             << QRectF(303.5, 5, 30, 30);
    }
    void placesItsParts()
    {
        QFETCH(double, w);
        QFETCH(double, h);
        QFETCH(QRectF, inlineBar);
        QFETCH(QRectF, fullBar);
        QFETCH(QRectF, fullClose);
        const QRectF inlineClose(5, 5, 30, 30);
        auto *view = new VideoPlayerView(inlineFrame(w), sampleAddress(), m_host.get());
        view->show(); // a hidden view hears of its resizing only when shown
        QCOMPARE(frameOf(view), inlineFrame(w));
        QCOMPARE(frameOf(view->playerLayer()), QRectF(QPointF(), inlineFrame(w).size()));
        QCOMPARE(frameOf(view->bottomControlBar()), inlineBar);
        QCOMPARE(frameOf(view->closeButton()), inlineClose);

        view->setRotation(-M_PI_2);
        setFrame(view, QRectF(0, 0, w, h));
        setFrame(view, QRectF(0, 0, h, w));
        setFrame(view->playerLayer(), QRectF(0, 0, h, w));
        view->layoutFullScreen(w, h);
        QCOMPARE(view->rotation(), -M_PI_2);
        QCOMPARE(frameOf(view->bottomControlBar()), fullBar);
        QCOMPARE(frameOf(view->closeButton()), fullClose);
        // Resizing full screen leaves the parts where the page put them.
        view->resize(int(h) - 1, int(w) - 1);
        QCOMPARE(frameOf(view->bottomControlBar()), fullBar);

        view->setRotation(0);
        setFrame(view, inlineFrame(w));
        view->layoutInline();
        QCOMPARE(frameOf(view->bottomControlBar()), inlineBar);
        QCOMPARE(frameOf(view->closeButton()), inlineClose);
        // Inline, the bar keeps to the bottom while the view grows back into place.
        setFrame(view, QRectF(10, 100, 200, 150));
        QCOMPARE(frameOf(view->bottomControlBar()), QRectF(0, 110, 200, 40));
        QCOMPARE(frameOf(view->closeButton()), inlineClose);
    }
};

QTEST_MAIN(TestVideoPlayer)
#include "tst_videoplayer.moc"
