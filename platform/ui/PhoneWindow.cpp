#include "PhoneWindow.h"

#include "Application.h"
#include "Clock.h"
#include "Device.h"
#include "InputGate.h"
#include "MainQueue.h"
#include "Screen.h"
#include "PointAnimation.h"

#include <QContextMenuEvent>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QPropertyAnimation>
#include <QShortcut>
#include <QTimer>
#include <QWindow>
#include <algorithm>

class StatusBar : public QWidget
{
public:
    explicit StatusBar(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        tickAtNextMinute();
    }

    QString paintedClock() const { return m_painted; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QFont f(QStringLiteral("Liberation Sans"));
        f.setPixelSize(12);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::black);
        m_painted = Clock::now().toLocalTime().toString(QStringLiteral("HH:mm"));
        p.drawText(rect(), Qt::AlignCenter, m_painted);
        p.drawText(rect().adjusted(6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("●●●●○"));
        const QRectF battery(width() - 32, 6, 22, 9);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(battery, 2, 2);
        p.fillRect(battery.adjusted(2, 2, -6, -2), Qt::black);
    }

private:
    // The clock is drawn only when the bar paints, so the bar paints as each minute begins:
    // just past the turn, on a precise timer (a coarse one may come seconds early). Never
    // sooner than a second: delays shortened for tests reach the turn of a real clock only by
    // ever shorter steps, which would keep the program from ever being idle.
    void tickAtNextMinute()
    {
        const QTime now = Clock::now().toLocalTime().time();
        const int toTurnMs = 60000 - (now.second() * 1000 + now.msec());
        const int ms = std::max(MainQueue::scaledMilliseconds((toTurnMs + 50) / 1000.0), 1000);
        QTimer::singleShot(ms, Qt::PreciseTimer, this, [this] {
            update();
            tickAtNextMinute();
        });
    }

    QString m_painted;
};

namespace {
QPointer<PhoneWindow> &key()
{
    static QPointer<PhoneWindow> window;
    return window;
}
}

PhoneWindow::PhoneWindow(const QRect &bounds)
    : m_portrait(bounds.size())
{
    setFixedSize(bounds.size());
    setAutoFillBackground(true);
    setBackgroundColor(Qt::white);
    m_statusBar = new StatusBar(this);
    m_statusBar->setGeometry(0, 0, width(), 20);
    m_statusBar->raise();
    // Alerts come over this window: the touch under way when one comes must be known.
    InputGate::install();

    auto shortcut = [this](QKeySequence keys, int orientation) {
        auto *s = new QShortcut(keys, this);
        connect(s, &QShortcut::activated, this, [this, orientation]() { turn(orientation); });
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Left), Device::LandscapeLeft);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Right), Device::LandscapeRight);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Up), Device::Portrait);
}

PhoneWindow::~PhoneWindow()
{
    if (key() == this)
        key().clear();
}

void PhoneWindow::setBackgroundColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
}

void PhoneWindow::setRootPage(QWidget *page)
{
    if (m_root == page)
        return;
    if (m_root)
        m_root->deleteLater();
    m_root = page;
    if (page) {
        page->setParent(this);
        layoutRoot();
        page->show();
        m_statusBar->raise();
    }
}

void PhoneWindow::layoutRoot()
{
    if (!m_root)
        return;
    // The interface keeps its portrait layout whatever the window does.
    const int top = Screen::isSystem7() ? 0 : 20;
    m_root->setGeometry(0, top, m_portrait.width(), m_portrait.height() - top);
}

void PhoneWindow::makeKeyAndVisible()
{
    key() = this;
    show();
    raise();
}

void PhoneWindow::setStatusBarHidden(bool hidden, bool animated)
{
    // The last request wins: a fade still under way is dropped, so its end cannot undo it.
    if (m_statusFade) {
        m_statusFade->disconnect(this);
        stopAnimation(m_statusFade);
        delete m_statusFade;
    }
    m_statusBar->setGraphicsEffect(nullptr);
    m_statusBarHidden = hidden;
    if (!animated) {
        m_statusBar->setVisible(!hidden);
        return;
    }
    auto *effect = new QGraphicsOpacityEffect(m_statusBar);
    effect->setOpacity(hidden ? 1.0 : 0.0);
    m_statusBar->setGraphicsEffect(effect);
    m_statusBar->show();
    auto *fade = new QPropertyAnimation(effect, "opacity", this);
    fade->setDuration(MainQueue::scaledMilliseconds(0.25));
    fade->setStartValue(hidden ? 1.0 : 0.0);
    fade->setEndValue(hidden ? 0.0 : 1.0);
    connect(fade, &QPropertyAnimation::finished, this, [this, hidden]() {
        m_statusBar->setGraphicsEffect(nullptr);
        m_statusBar->setVisible(!hidden);
    });
    m_statusFade = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

bool PhoneWindow::isStatusBarHidden() const
{
    return m_statusBarHidden;
}

QString PhoneWindow::statusBarClock() const
{
    return m_statusBar->paintedClock();
}

PhoneWindow *PhoneWindow::keyWindow()
{
    return key();
}

bool PhoneWindow::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        m_keyboardWanted = true;
        break;
    case QEvent::WindowDeactivate:
        // Not when the window's own native window goes while the system still has the keyboard
        // with it: only the system moving the keyboard elsewhere counts.
        if (QGuiApplication::focusWindow() != windowHandle())
            m_keyboardWanted = false;
        break;
    case QEvent::WinIdChange:
        // Qt makes the window's native window anew when the first web page brings OpenGL in.
        // The keyboard the old one had, or was about to get from a press, does not pass to the
        // new one (without a window manager nobody hands it over), and an inactive window's
        // shortcuts, the turning keys among them, are dead until a click: it is asked for again.
        if (internalWinId()) {
            windowHandle()->installEventFilter(this);
            if (m_keyboardWanted && isVisible())
                activateWindow();
        }
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool PhoneWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle() && event->type() == QEvent::MouseButtonPress)
        m_keyboardWanted = true;
    return QWidget::eventFilter(watched, event);
}

void PhoneWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_statusBar->setGeometry(0, 0, width(), 20);
    layoutRoot();
}

void PhoneWindow::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    menu.addAction(QStringLiteral("竖屏 (Ctrl+↑)"), this, [this]() { turn(Device::Portrait); });
    menu.addAction(QStringLiteral("向左横屏 (Ctrl+←)"), this, [this]() { turn(Device::LandscapeLeft); });
    menu.addAction(QStringLiteral("向右横屏 (Ctrl+→)"), this, [this]() { turn(Device::LandscapeRight); });
    menu.exec(event->globalPos());
}

void PhoneWindow::turn(int orientation)
{
    Device::setOrientation(Device::Orientation(orientation));
}

void PhoneWindow::turnWindow(int orientation)
{
    const bool landscape = orientation == Device::LandscapeLeft || orientation == Device::LandscapeRight;
    setFixedSize(landscape ? m_portrait.transposed() : m_portrait);
    Device::setOrientation(Device::Orientation(orientation));
}

void PhoneWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || PhoneWindow::keyWindow() != this)
        return;
    if (isMinimized())
        Application::shared().enterBackground();
    else
        Application::shared().enterForeground();
}
