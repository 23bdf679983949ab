#pragma once

#include <QRectF>
#include <QString>
#include <QTimer>
#include <QWidget>

class Button;
class Label;
class QAudioOutput;
class QMediaPlayer;
class VideoPlayerSurface;
class View;

// A video in a page: the picture, a close button near the top-left and a bar along the bottom
// with play/pause, the time played and full screen. A web address (http, https) is played as
// given, with Qt Multimedia, and starts loading at once; the page starts it through the player.
//
// A button's "selected" is its checked state. Play/pause is selected while the video is not
// playing. Pressing full screen toggles its selection, then posts FullScreenNotice with the
// button under ObjectKey; pressing close posts CloseNotice; a video played to its end posts
// PlayedToEndNotice. Where the parts go is the page's choice: the picture's frame it sets itself,
// the bar and the close button through layoutInline and layoutFullScreen.
//
// An address that gives no video (not a web address, an error answer, something that is not a
// video, or nothing within the HTTP time limit) ends with the view saying so in its own area;
// its buttons still work.
class VideoPlayerView : public QWidget
{
    Q_OBJECT
public:
    inline static const QString FullScreenNotice = QStringLiteral("fullScreenBtnClickNotice");
    inline static const QString CloseNotice = QStringLiteral("closeTheVideo");
    inline static const QString PlayedToEndNotice = QStringLiteral("VideoPlayerItemDidPlayToEnd");
    // The key of FullScreenNotice's userInfo that holds the full-screen button (a QObject *).
    inline static const QString ObjectKey = QStringLiteral("object");
    inline static const QString CannotPlayText = QStringLiteral("视频无法播放");

    static constexpr double BarHeight = 40;
    static constexpr double CloseSide = 30;

    VideoPlayerView(const QRectF &frame, const QString &address, QWidget *parent = nullptr);
    // Stops the picture and the sound at once.
    ~VideoPlayerView() override;

    Button *closeButton() const { return m_close; }
    Button *playPauseButton() const { return m_playPause; }
    Button *fullScreenButton() const { return m_fullScreen; }
    View *bottomControlBar() const { return m_bar; }
    QMediaPlayer *player() const { return m_player; }
    // The surface the picture is drawn in; the page sets its frame.
    QWidget *playerLayer() const;

    // Set by the page while the view is shown full screen; the view itself does not read it.
    bool fullScreenFlag() const { return m_fullScreenFlag; }
    void setFullScreenFlag(bool on) { m_fullScreenFlag = on; }

    // In the page: the bar along the bottom of the view, its full width, and the close button
    // 5 in from the top-left corner. The bar keeps to the bottom as the view is resized.
    void layoutInline();
    // Full screen on a page of width w and height h, the view turned a quarter so that its own
    // width is h: the bar across the bottom, w - 40 down and h wide; the close button 30 x 30,
    // 5 down, its right edge h / 2 left of the view's.
    void layoutFullScreen(double w, double h);

    // Turned with the device: 0, +pi/2 or -pi/2. A turned view lays its parts out across its
    // frame (the phone window turns with it).
    void setRotation(double radians);
    double rotation() const { return m_rotation; }

    // Stops playing and loading and lets go of the video; the view stays, without a picture.
    void release();

    // The text the view shows over the picture: CannotPlayText once nothing can be played,
    // empty otherwise.
    QString statusText() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class Layout { Inline, FullScreen };

    void placeBar(const QRectF &frame);
    void mediaStatusChanged();
    void armDeadline();
    void fail(const QString &reason);
    void syncPlayPause();
    void showProgress();

    VideoPlayerSurface *m_surface = nullptr;
    Label *m_message = nullptr;
    View *m_bar = nullptr;
    Button *m_playPause = nullptr;
    Button *m_fullScreen = nullptr;
    Label *m_time = nullptr;
    Button *m_close = nullptr;
    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_audio = nullptr;
    // Loading that makes no headway for the HTTP time limit gives up.
    QTimer m_deadline;
    Layout m_layout = Layout::Inline;
    double m_rotation = 0;
    bool m_fullScreenFlag = false;
    bool m_failed = false;
};
