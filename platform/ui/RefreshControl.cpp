#include "RefreshControl.h"

#include "Fonts.h"
#include "ScrollView.h"
#include "PointAnimation.h"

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
    stopAnimation(spinner);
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

// ---- shared ----

RefreshControl::RefreshControl(ScrollView *scrollView, std::function<void()> action, Texts texts)
    : QWidget(scrollView)
    , m_scrollView(scrollView)
    , m_action(std::move(action))
    , m_texts(std::move(texts))
{
    // Touches on the control reach the scroll view beneath, so a drag can start there.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString RefreshControl::stateText() const
{
    if (m_refreshing)
        return m_texts.refreshing;
    return m_pulledFarEnough ? m_texts.pulled : m_texts.idle;
}

void RefreshControl::scrollViewDidScroll()
{
    if (!m_scrollView)
        return;
    place();
    raise();
    if (m_move) {
        // Arrived, taken over by a finger, or sent elsewhere by code: no longer under way.
        const double y = m_scrollView->contentOffset().y();
        if (y == m_move->to || m_scrollView->isDragging() || y < qMin(m_move->from, m_move->to)
            || y > qMax(m_move->from, m_move->to))
            m_move.reset();
    }
    const bool far = !m_refreshing && m_scrollView->isDragging() && isPastThreshold();
    if (far != m_pulledFarEnough) {
        m_pulledFarEnough = far;
        update();
    }
}

void RefreshControl::scrollViewDidEndDragging()
{
    if (!m_scrollView || m_refreshing)
        return;
    m_pulledFarEnough = false;
    if (isPastThreshold())
        beginRefreshing();
    else
        update();
}

void RefreshControl::beginRefreshing()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    m_pulledFarEnough = false;
    m_spinner = startSpinner(this, &m_spin);
    update();
    if (ScrollView *view = m_scrollView) {
        setRoom(controlHeight());
        if (!view->isDragging()) {
            m_move = Move{view->contentOffset().y(), refreshingOffset()};
            view->setContentOffset(QPointF(view->contentOffset().x(), refreshingOffset()), true);
        }
        scrollViewDidScroll();
    }
    // The action may end the refreshing at once, or even take the table away.
    ++m_actionCount;
    const std::function<void()> action = m_action;
    if (action)
        action();
}

void RefreshControl::endRefreshing()
{
    if (!m_refreshing)
        return;
    m_refreshing = false;
    stopSpinner(m_spinner);
    update();
    if (ScrollView *view = m_scrollView) {
        setRoom(0);
        // Ended before the move that began it has arrived (even before its first frame): judge
        // by where the content is heading, or the move would park it in the room just given up.
        const double heading = m_move ? m_move->to : view->contentOffset().y();
        m_move.reset();
        if (const std::optional<double> rest = restingOffsetAfter(heading); rest && !view->isDragging())
            view->setContentOffset(QPointF(view->contentOffset().x(), *rest), true);
        scrollViewDidScroll();
    }
}

void RefreshControl::paintEvent(QPaintEvent *)
{
    paintControl(this, stateText(), m_refreshing, m_spin, showsArrow(), m_pulledFarEnough);
}

// ---- RefreshHeader ----

RefreshHeader::RefreshHeader(ScrollView *scrollView, std::function<void()> action)
    : RefreshControl(scrollView, std::move(action),
                     {QStringLiteral("下拉可以刷新"), QStringLiteral("松开马上刷新"), QStringLiteral("正在刷新...")})
{
    show();
    scrollViewDidScroll();
}

void RefreshHeader::place()
{
    const double y = scrollView()->contentOffset().y();
    setGeometry(0, int(std::lround(-y - Height)), scrollView()->width(), int(Height));
}

bool RefreshHeader::isPastThreshold() const
{
    return scrollView()->contentOffset().y() <= -Height;
}

void RefreshHeader::setRoom(double room)
{
    QMarginsF inset = scrollView()->contentInset();
    inset.setTop(room);
    scrollView()->setContentInset(inset);
}

std::optional<double> RefreshHeader::restingOffsetAfter(double offset) const
{
    return offset < 0 ? std::optional<double>(0) : std::nullopt;
}

// ---- RefreshFooter ----

RefreshFooter::RefreshFooter(ScrollView *scrollView, std::function<void()> action)
    : RefreshControl(scrollView, std::move(action),
                     {QStringLiteral("上拉可以加载更多"), QStringLiteral("松开马上加载更多"), QStringLiteral("正在加载...")})
{
    scrollViewDidScroll();
}

double RefreshFooter::bottomEdge() const
{
    if (!scrollView())
        return 0;
    return qMax(0.0, scrollView()->contentSize().height() - scrollView()->height());
}

void RefreshFooter::place()
{
    // Below the content, or below the frame when the content is shorter.
    const double contentHeight = scrollView()->contentSize().height();
    const double top = qMax(contentHeight, double(scrollView()->height())) - scrollView()->contentOffset().y();
    setGeometry(0, int(std::lround(top)), scrollView()->width(), int(Height));
    setVisible(contentHeight > 0 || isRefreshing());
}

bool RefreshFooter::isPastThreshold() const
{
    // Nothing to load more of while the list is empty.
    return scrollView()->contentSize().height() > 0 && scrollView()->contentOffset().y() >= bottomEdge() + Height;
}

void RefreshFooter::setRoom(double room)
{
    QMarginsF inset = scrollView()->contentInset();
    inset.setBottom(room);
    scrollView()->setContentInset(inset);
}

std::optional<double> RefreshFooter::restingOffsetAfter(double offset) const
{
    const double edge = bottomEdge();
    return offset > edge ? std::optional<double>(edge) : std::nullopt;
}
