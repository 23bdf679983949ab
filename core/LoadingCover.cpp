/*
 * Implements the loading cover: a white view with a picture that lies on top of its host, leaves
 * holes where let-through controls sit, and takes itself down when its single-shot deadline fires
 * while it is still shown. Each showOn restarts the deadline, and takeDown stops it and detaches
 * the cover.
 */
#include "LoadingCover.h"

#include "Geometry.h"
#include "HttpClient.h"
#include "ImageView.h"
#include "Images.h"
#include "Log.h"
#include "MainQueue.h"

#include <QTimer>

LoadingCover::LoadingCover(const QRectF &frame, QWidget *parent)
    : View(frame, parent)
{
    setObjectName(QStringLiteral("viewOfLoading"));
    setBackgroundColor(Qt::white);
    const double w = frame.width();
    const double h = frame.height();
    m_picture = new ImageView(this);
    // For a 320 by 480 frame the picture is 160 square, at x 80 and y 240 − 80 = 160.
    setFrame(m_picture, QRectF(w / 4, h / 2 - w / 4, w / 2, w / 2));
    m_picture->setImage(Images::named(QStringLiteral("loading3")));
    m_picture->show();

    m_deadline = new QTimer(this);
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, [this] {
        // A deadline that fires after the cover went does nothing.
        if (!isShown())
            return;
        Log::write(QStringLiteral("Loading cover taken down: no answer within %1 s").arg(timeLimitSeconds()));
        takeDown();
        if (gaveUp)
            gaveUp();
    });
}

double LoadingCover::timeLimitSeconds()
{
    return HttpClient::timeoutSeconds() + 5;
}

void LoadingCover::showOn(QWidget *host, const QRectF &frame)
{
    if (!host)
        return;
    setFrame(this, frame);
    // Only a change of host re-parents and raises it, so showing it again in the same host keeps
    // its place and just restarts the deadline.
    if (parentWidget() != host) {
        setParent(host);
        show();
        raise();
    }
    m_deadline->start(MainQueue::scaledMilliseconds(timeLimitSeconds()));
    updateHoles();
    // Pages lay out their bars after they put the cover up: the holes follow once they are done.
    MainQueue::post([this] { updateHoles(); }, this);
}

void LoadingCover::letThrough(QWidget *control)
{
    if (!control || m_throughs.contains(control))
        return;
    m_throughs.append(control);
    updateHoles();
}

void LoadingCover::updateHoles()
{
    // A QPointer turns null once its control is destroyed; dropping those here forgets gone
    // controls.
    m_throughs.removeAll(nullptr);
    QWidget *top = window();
    QRegion shown(rect());
    for (const QPointer<QWidget> &control : std::as_const(m_throughs)) {
        // Only a control in the same window, outside the cover, shows through it.
        if (control->isHidden() || control->window() != top || top == this || isAncestorOf(control))
            continue;
        const QPoint at = control->mapTo(top, QPoint()) - mapTo(top, QPoint());
        shown -= QRegion(QRect(at, control->size()));
    }
    // With no hole cut, the mask is cleared rather than set to the whole rectangle.
    if (shown == QRegion(rect()))
        clearMask();
    else
        setMask(shown);
}

void LoadingCover::takeDown()
{
    m_deadline->stop();
    if (!parentWidget())
        return;
    hide();
    setParent(nullptr);
}

void LoadingCover::setPictureFrame(const QRectF &frame)
{
    setFrame(m_picture, frame);
}
