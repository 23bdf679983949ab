#pragma once

#include "View.h"

#include <QList>
#include <QPointer>
#include <functional>

class ImageView;
class QTimer;

// The white cover with the turning "loading3" picture that a page lays over its list while
// the first answers are on their way. It always has a way out: the page takes it down when its
// answers arrive or a request fails, and should neither ever happen it takes itself down after
// a time limit (the portal's own time limit and a little more), so that the page never stays
// covered for good.
class LoadingCover : public View
{
    Q_OBJECT
public:
    // The cover's frame; the picture is a square of half its width, a quarter of the width from
    // the left and a quarter of the width above the middle.
    explicit LoadingCover(const QRectF &frame, QWidget *parent = nullptr);

    // Places the cover in `host` at the frame, on top of what is there when it arrives, and
    // starts its time limit again.
    void showOn(QWidget *host, const QRectF &frame);
    // Takes the cover out of its host; it stays alive for the next showOn and belongs to whoever
    // made it while it has no host.
    void takeDown();
    bool isShown() const { return parentWidget() != nullptr; }

    // Runs when the cover took itself down at its time limit.
    std::function<void()> gaveUp;
    // Seconds that a shown cover waits before it takes itself down.
    static double timeLimitSeconds();

    // Controls under the cover that stay in sight and take taps through it (the page's back):
    // the cover leaves a hole where each of them is, so there is always a way out of a page
    // that waits. Controls that went are forgotten.
    void letThrough(QWidget *control);
    // Makes the holes again where the controls now are.
    void updateHoles();

    ImageView *picture() const { return m_picture; }
    // Pages that place the picture elsewhere in their cover.
    void setPictureFrame(const QRectF &frame);

private:
    ImageView *m_picture = nullptr;
    QTimer *m_deadline = nullptr;
    QList<QPointer<QWidget>> m_throughs;
};
