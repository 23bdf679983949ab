/*
 * Plays a web video inside a page. A surface widget paints each frame that QMediaPlayer hands to
 * its video sink, and a half-transparent bar and a close button sit over the surface; their
 * pictures are drawn in code. The constructor builds the parts and wires the player's signals to
 * the play/pause state, the time label and a single-shot deadline, then checks the address and
 * sets the source. Loading, stalling or buffering arms the deadline, and buffer progress or a
 * moving position restarts it while it runs. A timeout, an error or invalid media goes through
 * fail, which shows the message once and drops the source on a later turn of the main queue.
 */
#include "VideoPlayerView.h"

#include "Button.h"
#include "Fonts.h"
#include "Geometry.h"
#include "HttpClient.h"
#include "Label.h"
#include "Log.h"
#include "MainQueue.h"
#include "NotificationCenter.h"
#include "View.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QPainter>
#include <QPainterPath>
#include <QVideoFrame>
#include <QVideoSink>

// Draws the player's frames itself. Qt's video widget is a native window of its own, which
// would cover the page's views laid over it (the cover picture) and be missing from grabs.
class VideoPlayerSurface : public QWidget
{
public:
    // The sink is a child of the surface, so it lives exactly as long as the surface does; the
    // view hands it to the player.
    explicit VideoPlayerSurface(QWidget *parent)
        : QWidget(parent)
        , m_sink(new QVideoSink(this))
    {
        // The surface takes no mouse input, so presses on the picture reach the widget behind it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Only the newest frame is kept; update() coalesces repaints, so frames that arrive faster
        // than paints are simply replaced.
        connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
            m_frame = frame;
            update();
        });
    }

    QVideoSink *sink() const { return m_sink; }
    // Dropping the frame makes the next paint plain black.
    void clear()
    {
        m_frame = QVideoFrame();
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        if (!m_frame.isValid())
            return;
        // Converted only when drawn: frames that arrive while nothing is shown cost nothing.
        const QImage image = m_frame.toImage();
        if (image.isNull())
            return;
        // Letterboxed and centred: a 1920x1080 frame in a 400x300 surface scales to 400x225 and is
        // drawn at (0, 37.5).
        QSizeF size = image.size();
        size.scale(QSizeF(rect().size()), Qt::KeepAspectRatio);
        const QRectF target((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(),
                            size.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, image);
    }

private:
    QVideoSink *m_sink;
    QVideoFrame m_frame;
};

namespace {

enum class Glyph { Play, Pause, Enlarge, Shrink, Close };

// The controls' pictures, drawn rather than shipped: the platform carries no picture files.
QImage glyph(Glyph kind)
{
    // The image is drawn at 40x40 pixels with a device pixel ratio of 2, so it shows at 20x20
    // logical points and the coordinates below lie in that 20-unit square.
    constexpr int side = 20;
    constexpr qreal scale = 2;
    QImage image(int(side * scale), int(side * scale), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen serves the stroked glyphs (Enlarge, Shrink, Close); Play and Pause are filled
    // instead.
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (kind) {
    case Glyph::Play: {
        QPainterPath path;
        path.moveTo(6, 4);
        path.lineTo(16, 10);
        path.lineTo(6, 16);
        path.closeSubpath();
        p.fillPath(path, Qt::white);
        break;
    }
    case Glyph::Pause:
        p.fillRect(QRectF(5, 4, 3.5, 12), Qt::white);
        p.fillRect(QRectF(11.5, 4, 3.5, 12), Qt::white);
        break;
    case Glyph::Enlarge:
        p.drawPolyline(QPolygonF({{3, 8}, {3, 3}, {8, 3}}));
        p.drawPolyline(QPolygonF({{12, 3}, {17, 3}, {17, 8}}));
        p.drawPolyline(QPolygonF({{17, 12}, {17, 17}, {12, 17}}));
        p.drawPolyline(QPolygonF({{8, 17}, {3, 17}, {3, 12}}));
        break;
    case Glyph::Shrink:
        p.drawPolyline(QPolygonF({{3, 8}, {8, 8}, {8, 3}}));
        p.drawPolyline(QPolygonF({{12, 3}, {12, 8}, {17, 8}}));
        p.drawPolyline(QPolygonF({{17, 12}, {12, 12}, {12, 17}}));
        p.drawPolyline(QPolygonF({{8, 17}, {8, 12}, {3, 12}}));
        break;
    case Glyph::Close:
        p.drawLine(QPointF(5, 5), QPointF(15, 15));
        p.drawLine(QPointF(15, 5), QPointF(5, 15));
        break;
    }
    return image;
}

// Negative times read as zero, and minutes never roll into hours: 125000 ms gives "02:05" and
// 3725000 ms gives "62:05".
QString clockText(qint64 ms)
{
    const qint64 seconds = qMax<qint64>(0, ms) / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Checkable, so the checked state serves as "selected"; the given picture is only the starting
// one, and the toggled handlers replace it.
Button *controlButton(QWidget *parent, Glyph normal)
{
    auto *button = new Button(parent);
    button->setImage(glyph(normal));
    button->setCheckable(true);
    return button;
}

}

VideoPlayerView::VideoPlayerView(const QRectF &frame, const QString &address, QWidget *parent)
    : QWidget(parent)
{
    setFrame(this, frame);

    m_surface = new VideoPlayerSurface(this);
    // The surface fills the view's own bounds, starting from its origin.
    setFrame(m_surface, QRectF(QPointF(), frame.size()));

    m_message = new Label(this);
    m_message->setTextColor(Qt::white);
    m_message->setFont(Fonts::system(15));
    m_message->setAlignment(Qt::AlignCenter);
    // Hidden until fail sizes and shows it.
    m_message->hide();

    m_bar = new View(this);
    m_bar->setBackgroundColor(QColor(0, 0, 0, 128));
    m_playPause = controlButton(m_bar, Glyph::Play);
    m_fullScreen = controlButton(m_bar, Glyph::Enlarge);
    m_time = new Label(m_bar);
    m_time->setTextColor(Qt::white);
    m_time->setFont(Fonts::system(12));
    m_time->setAlignment(Qt::AlignCenter);

    m_close = new Button(this);
    m_close->setImage(glyph(Glyph::Close));
    m_close->setBackgroundColor(QColor(0, 0, 0, 128));
    // Half the side as the radius makes the 30-point button round.
    m_close->setCornerRadius(CloseSide / 2);

    connect(m_playPause, &QAbstractButton::toggled, this,
            [this](bool selected) { m_playPause->setImage(glyph(selected ? Glyph::Play : Glyph::Pause)); });
    m_playPause->addAction(Button::Event::TouchUpInside, [this](Button *button) {
        // The press has turned the selection already: selected means the reader wants it paused.
        if (button->isChecked())
            m_player->pause();
        else
            m_player->play();
        // Sets the button back from the player's real state, so a call that changes nothing leaves
        // the button matching the player.
        syncPlayPause();
    });
    connect(m_fullScreen, &QAbstractButton::toggled, this,
            [this](bool selected) { m_fullScreen->setImage(glyph(selected ? Glyph::Shrink : Glyph::Enlarge)); });
    m_fullScreen->addAction(Button::Event::TouchUpInside, [](Button *button) {
        NotificationCenter::defaultCenter().post(FullScreenNotice,
                                                 {{ObjectKey, QVariant::fromValue<QObject *>(button)}});
    });
    m_close->addAction(Button::Event::TouchUpInside,
                       [](Button *) { NotificationCenter::defaultCenter().post(CloseNotice); });

    m_player = new QMediaPlayer(this);
    m_audio = new QAudioOutput(this);
    // The player and the audio output are both children of the view.
    m_player->setAudioOutput(m_audio);
    m_player->setVideoSink(m_surface->sink());
    // Any change in playback state, whatever its cause, keeps the button in step.
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, &VideoPlayerView::syncPlayPause);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &VideoPlayerView::mediaStatusChanged);
    connect(m_player, &QMediaPlayer::positionChanged, this, &VideoPlayerView::showProgress);
    // Position and duration both redraw the whole time text.
    connect(m_player, &QMediaPlayer::durationChanged, this, &VideoPlayerView::showProgress);
    // Data still arriving, or the picture moving on, is headway: the time limit starts again.
    const auto headway = [this] {
        if (m_deadline.isActive())
            armDeadline();
    };
    // Headway only restarts a deadline that is already running and never starts one, so position
    // changes during normal playback leave the timer stopped.
    connect(m_player, &QMediaPlayer::bufferProgressChanged, this, headway);
    connect(m_player, &QMediaPlayer::positionChanged, this, headway);
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString &text) {
        // A report of NoError is ignored.
        if (error != QMediaPlayer::NoError)
            fail(text);
    });
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] { fail(QStringLiteral("no answer in time")); });

    // Starts checked, to match the stopped player; together with showProgress the bar first reads
    // "00:00 / 00:00".
    m_playPause->setChecked(true);
    showProgress();
    // Laid out before the address is checked, so a view that fails at once still has its bar and
    // close button in place.
    layoutInline();

    const QUrl url = HttpClient::toUrl(address);
    if (address.isEmpty() || !url.isValid()) {
        fail(QStringLiteral("no address"));
        return;
    }
    // Only web addresses are played: the player opens a local file (a named pipe among them) or
    // another scheme inside setSource, where it can hold the main thread for good.
    const QString scheme = url.scheme().toLower();
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty()) {
        fail(QStringLiteral("not a web address"));
        return;
    }
    m_player->setSource(url);
    // Not every backend reports the loading it starts here: the time limit goes by where
    // loading stands now.
    mediaStatusChanged();
}

VideoPlayerView::~VideoPlayerView()
{
    // Nothing the player says while it winds down may reach a view that is going.
    m_player->disconnect(this);
    m_deadline.stop();
    // Stopped and emptied before the delete below. The player is deleted ahead of QObject's child
    // deletion, which goes in creation order and would otherwise destroy the surface, and with it
    // the player's sink, first.
    m_player->stop();
    m_player->setSource(QUrl());
    delete m_player;
    m_player = nullptr;
}

QWidget *VideoPlayerView::playerLayer() const
{
    return m_surface;
}

void VideoPlayerView::placeBar(const QRectF &frame)
{
    setFrame(m_bar, frame);
    const double w = frame.width();
    // For a 320-wide bar, play/pause takes 0 to 40, full screen 280 to 320, and the time label 40
    // to 280; below 80 wide, the label's width clamps to 0.
    setFrame(m_playPause, QRectF(0, 0, BarHeight, BarHeight));
    setFrame(m_fullScreen, QRectF(w - BarHeight, 0, BarHeight, BarHeight));
    setFrame(m_time, QRectF(BarHeight, 0, qMax(0.0, w - 2 * BarHeight), BarHeight));
    // Raised each time the bar is placed, so the bar and then the close button stay above the
    // picture, the message and any sibling added since.
    m_bar->raise();
    m_close->raise();
}

void VideoPlayerView::layoutInline()
{
    m_layout = Layout::Inline;
    // The bounds have a zero origin: a 320x180 view puts the bar at y 140, 320 wide.
    const QRectF bounds(QPointF(0, 0), frameOf(this).size());
    placeBar(QRectF(0, bounds.height() - BarHeight, bounds.width(), BarHeight));
    setFrame(m_close, QRectF(5, 5, CloseSide, CloseSide));
}

void VideoPlayerView::layoutFullScreen(double w, double h)
{
    m_layout = Layout::FullScreen;
    // Width and height trade places: with w 375 and h 812, the bar sits at y 335 and is 812 wide,
    // and the close button's x is 812 - 406 - 30 = 376.
    placeBar(QRectF(0, w - BarHeight, h, BarHeight));
    setFrame(m_close, QRectF(h - h / 2 - CloseSide, 5, CloseSide, CloseSide));
}

void VideoPlayerView::setRotation(double radians)
{
    m_rotation = radians;
    // Reruns the layout for the current size; resizeEvent never reads its event, so a null event
    // does no harm. The rotation is only stored.
    resizeEvent(nullptr);
}

void VideoPlayerView::resizeEvent(QResizeEvent *)
{
    // The message covers the whole view whether it is shown or not.
    m_message->setGeometry(rect());
    // Inline, the bar is held to the view's edges; full screen, its place is fixed.
    if (m_layout == Layout::Inline)
        layoutInline();
}

void VideoPlayerView::release()
{
    // Unlike fail, this acts at once, leaves m_failed unset and shows no message.
    m_deadline.stop();
    m_player->stop();
    m_player->setSource(QUrl());
    m_surface->clear();
}

QString VideoPlayerView::statusText() const
{
    // The message text is set only by fail, so this stays empty until the view has failed.
    return m_failed ? m_message->text() : QString();
}

void VideoPlayerView::mediaStatusChanged()
{
    // Once failed, status reports are ignored, so clearing the source during fail's cleanup cannot
    // re-arm or post anything.
    if (m_failed)
        return;
    switch (m_player->mediaStatus()) {
    case QMediaPlayer::LoadingMedia:
    case QMediaPlayer::StalledMedia:
    case QMediaPlayer::BufferingMedia:
        // Each loading, stalled or buffering report restarts the full time limit.
        armDeadline();
        break;
    case QMediaPlayer::EndOfMedia:
        m_deadline.stop();
        // Posted without user info.
        NotificationCenter::defaultCenter().post(PlayedToEndNotice);
        break;
    case QMediaPlayer::InvalidMedia:
        // Calls fail, which does nothing if an error report has already failed the view.
        fail(m_player->errorString());
        break;
    case QMediaPlayer::NoMedia:
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferedMedia:
        m_deadline.stop();
        break;
    }
}

void VideoPlayerView::armDeadline()
{
    // Uses the same limit as HTTP requests, converted to milliseconds through
    // MainQueue::scaledMilliseconds.
    m_deadline.start(MainQueue::scaledMilliseconds(HttpClient::timeoutSeconds()));
}

void VideoPlayerView::fail(const QString &reason)
{
    // The first reason wins; later ones are not logged.
    if (m_failed)
        return;
    m_failed = true;
    m_deadline.stop();
    Log::write(QStringLiteral("Video cannot be played: %1").arg(reason));
    m_message->setText(CannotPlayText);
    // Sized here as well, since no resize may have happened since construction.
    m_message->setGeometry(rect());
    m_message->show();
    // Let go of the source outside the player's own report, which may be what called here.
    MainQueue::post(
        [this] {
            m_player->stop();
            m_player->setSource(QUrl());
            m_surface->clear();
        },
        this);
}

void VideoPlayerView::syncPlayPause()
{
    // Paused and stopped both count as not playing, so both leave the button checked.
    m_playPause->setChecked(m_player->playbackState() != QMediaPlayer::PlayingState);
}

void VideoPlayerView::showProgress()
{
    // A position of 65000 ms with a duration of 3600000 ms reads "01:05 / 60:00".
    m_time->setText(clockText(m_player->position()) + QStringLiteral(" / ") + clockText(m_player->duration()));
}
