#pragma once

#include <QPointer>
#include <QWidget>

class QPropertyAnimation;
class StatusBar;

// The phone's one window: a phone-sized surface holding the root page, with the status bar
// over the top 20 points (from system 7 on the page lies beneath it; before, the page starts
// below it). Turning the phone (window menu or Ctrl+arrows) changes the device orientation;
// the window keeps its upright shape, as every page does, and turns only for a view shown full
// screen across it.
class PhoneWindow : public QWidget
{
    Q_OBJECT
public:
    explicit PhoneWindow(const QRect &bounds);
    ~PhoneWindow() override;

    void setRootPage(QWidget *page); // the window takes it; a previous root page is deleted
    QWidget *rootPage() const { return m_root; }
    void makeKeyAndVisible();
    void setBackgroundColor(const QColor &color);

    void setStatusBarHidden(bool hidden, bool animated);
    bool isStatusBarHidden() const;
    // The time as the status bar last drew it ("HH:mm"); empty before its first paint.
    QString statusBarClock() const;

    // The window that alerts and sheets appear over.
    static PhoneWindow *keyWindow();

    // Turns the phone as its menu does: the device orientation changes. The window keeps its
    // shape, since the pages stay upright; a page that shows a view full screen when the phone
    // turns turns the window itself (turnWindow).
    void turn(int orientation);
    // The window takes the orientation's shape and the phone is held so: for a view shown across
    // the turned window, and back.
    void turnWindow(int orientation);
    bool isLandscape() const { return width() > height(); }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    // Minimising the window sends the application to the background; restoring brings it back.
    void changeEvent(QEvent *event) override;

private:
    void layoutRoot();

    QPointer<QWidget> m_root;
    StatusBar *m_statusBar = nullptr;
    QPointer<QPropertyAnimation> m_statusFade;
    bool m_statusBarHidden = false;
    QSize m_portrait;
    // The window had the keyboard, or was pressed (which asks the window system for it), since
    // the window system last gave the keyboard to someone else.
    bool m_keyboardWanted = false;
};
