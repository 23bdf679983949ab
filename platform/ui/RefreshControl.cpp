#include "RefreshControl.h"

#include "Fonts.h"
#include "ScrollView.h"

#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

namespace {

const QColor TextColor(0x66, 0x66, 0x66);

// Turns the spinner's phase (0..11) once a second while the control refreshes. The turn is
// only looks, so it keeps its own pace rather than the main queue's.
QVariantAnimation *startSpinner(QWidget *owner, int *phase)
{
    auto *animation = new QVariantAnimation(owner);
    animation->setStartValue(0);
    animation->setEndValue(12);
    animation->setDuration(1000);
    animation->setLoopCount(-1);
    QObject::connect(animation, &QVariantAnimation::valueChanged, owner, [owner, phase](const QVariant &value) {
        const int next = value.toInt() % 12;
        if (next != *phase) {
            *phase = next;
            owner->update();
        }
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

void stopSpinner(QPointer<QVariantAnimation> &spinner)
{
    if (spinner)
        spinner->stop();
    spinner.clear();
}

// Twelve spokes, the one at `phase` darkest.
void paintSpinner(QPainter &painter, const QPointF &centre, double radius, int phase)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 12; ++i) {
        const double angle = (i * 30.0 - 90.0) * M_PI / 180.0;
        const QPointF dir(std::cos(angle), std::sin(angle));
        const int age = (phase - i + 12) % 12;
        QColor colour = TextColor;
        colour.setAlphaF(1.0 - age / 13.0);
        painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(centre + dir * radius * 0.45, centre + dir * radius);
    }
    painter.restore();
}

// A short arrow pointing down (or up) beside the text.
void paintArrow(QPainter &painter, const QPointF &centre, bool up)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(TextColor, 2, Qt::SolidLine, Qt::RoundCap));
    const double s = up ? -1 : 1;
    painter.drawLine(centre - QPointF(0, 10 * s), centre + QPointF(0, 10 * s));
    painter.drawLine(centre + QPointF(0, 10 * s), centre + QPointF(-5, 5 * s));
    painter.drawLine(centre + QPointF(0, 10 * s), centre + QPointF(5, 5 * s));
    painter.restore();
}

// The text centred in the control with the spinner or arrow to its left.
void paintControl(QWidget *control, const QString &text, bool refreshing, int phase, bool showArrow, bool arrowUp)
{
    QPainter painter(control);
    const QFont font = Fonts::system(14);
    painter.setFont(font);
    painter.setPen(TextColor);
    painter.drawText(control->rect(), Qt::AlignCenter, text);
    const double textWidth = QFontMetricsF(font).horizontalAdvance(text);
    const QPointF mark(control->width() / 2.0 - textWidth / 2.0 - 24, control->height() / 2.0);
    if (refreshing)
        paintSpinner(painter, mark, 9, phase);
    else if (showArrow)
        paintArrow(painter, mark, arrowUp);
}

} // namespace

// ---- RefreshHeader ----

RefreshHeader::RefreshHeader(ScrollView *scrollView, std::function<void()> action)
    : QWidget(scrollView)
    , m_scrollView(scrollView)
    , m_action(std::move(action))
{
    // Touches on the control reach the scroll view beneath, so a drag can start there.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    show();
    scrollViewDidScroll();
}

QString RefreshHeader::stateText() const
{
    if (m_refreshing)
        return QStringLiteral("正在刷新...");
    return m_pulledFarEnough ? QStringLiteral("松开马上刷新") : QStringLiteral("下拉可以刷新");
}

void RefreshHeader::scrollViewDidScroll()
{
    if (!m_scrollView)
        return;
    const double y = m_scrollView->contentOffset().y();
    setGeometry(0, int(std::lround(-y - Height)), m_scrollView->width(), int(Height));
    raise();
    const bool far = !m_refreshing && m_scrollView->isDragging() && y <= -Height;
    if (far != m_pulledFarEnough) {
        m_pulledFarEnough = far;
        update();
    }
}

void RefreshHeader::scrollViewDidEndDragging()
{
    if (!m_scrollView || m_refreshing)
        return;
    m_pulledFarEnough = false;
    if (m_scrollView->contentOffset().y() <= -Height)
        beginRefreshing();
    else
        update();
}

void RefreshHeader::beginRefreshing()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    m_pulledFarEnough = false;
    m_spinner = startSpinner(this, &m_spin);
    update();
    if (ScrollView *view = m_scrollView) {
        QMarginsF inset = view->contentInset();
        inset.setTop(Height);
        view->setContentInset(inset);
        if (!view->isDragging())
            view->setContentOffset(QPointF(view->contentOffset().x(), -Height), true);
    }
    // The action may end the refreshing at once, or even take the table away.
    ++m_actionCount;
    const std::function<void()> action = m_action;
    if (action)
        action();
}

void RefreshHeader::endRefreshing()
{
    if (!m_refreshing)
        return;
    m_refreshing = false;
    stopSpinner(m_spinner);
    update();
    if (ScrollView *view = m_scrollView) {
        QMarginsF inset = view->contentInset();
        inset.setTop(0);
        view->setContentInset(inset);
        if (!view->isDragging() && view->contentOffset().y() < 0)
            view->setContentOffset(QPointF(view->contentOffset().x(), 0), true);
    }
}

void RefreshHeader::paintEvent(QPaintEvent *)
{
    paintControl(this, stateText(), m_refreshing, m_spin, true, m_pulledFarEnough);
}

// ---- RefreshFooter ----

RefreshFooter::RefreshFooter(ScrollView *scrollView, std::function<void()> action)
    : QWidget(scrollView)
    , m_scrollView(scrollView)
    , m_action(std::move(action))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    scrollViewDidScroll();
}

QString RefreshFooter::stateText() const
{
    if (m_refreshing)
        return QStringLiteral("正在加载...");
    return m_pulledFarEnough ? QStringLiteral("松开马上加载更多") : QStringLiteral("上拉可以加载更多");
}

double RefreshFooter::bottomEdge() const
{
    if (!m_scrollView)
        return 0;
    return qMax(0.0, m_scrollView->contentSize().height() - m_scrollView->height());
}

void RefreshFooter::scrollViewDidScroll()
{
    if (!m_scrollView)
        return;
    // Below the content, or below the frame when the content is shorter.
    const double contentHeight = m_scrollView->contentSize().height();
    const double top = qMax(contentHeight, double(m_scrollView->height())) - m_scrollView->contentOffset().y();
    setGeometry(0, int(std::lround(top)), m_scrollView->width(), int(Height));
    raise();
    setVisible(contentHeight > 0 || m_refreshing);
    const bool far = !m_refreshing && contentHeight > 0 && m_scrollView->isDragging()
                  && m_scrollView->contentOffset().y() >= bottomEdge() + Height;
    if (far != m_pulledFarEnough) {
        m_pulledFarEnough = far;
        update();
    }
}

void RefreshFooter::scrollViewDidEndDragging()
{
    if (!m_scrollView || m_refreshing)
        return;
    m_pulledFarEnough = false;
    // Nothing to load more of while the list is empty.
    if (m_scrollView->contentSize().height() > 0 && m_scrollView->contentOffset().y() >= bottomEdge() + Height)
        beginRefreshing();
    else
        update();
}

void RefreshFooter::beginRefreshing()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    m_pulledFarEnough = false;
    m_spinner = startSpinner(this, &m_spin);
    update();
    if (ScrollView *view = m_scrollView) {
        QMarginsF inset = view->contentInset();
        inset.setBottom(Height);
        view->setContentInset(inset);
        if (!view->isDragging())
            view->setContentOffset(QPointF(view->contentOffset().x(), bottomEdge() + Height), true);
        scrollViewDidScroll();
    }
    ++m_actionCount;
    const std::function<void()> action = m_action;
    if (action)
        action();
}

void RefreshFooter::endRefreshing()
{
    if (!m_refreshing)
        return;
    m_refreshing = false;
    stopSpinner(m_spinner);
    update();
    if (ScrollView *view = m_scrollView) {
        QMarginsF inset = view->contentInset();
        inset.setBottom(0);
        view->setContentInset(inset);
        if (!view->isDragging() && view->contentOffset().y() > bottomEdge())
            view->setContentOffset(QPointF(view->contentOffset().x(), bottomEdge()), true);
        scrollViewDidScroll();
    }
}

void RefreshFooter::paintEvent(QPaintEvent *)
{
    paintControl(this, stateText(), m_refreshing, m_spin, false, false);
}
