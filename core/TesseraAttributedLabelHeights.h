#pragma once

#include "TesseraAttributedLabelDelegate.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;
class TesseraAttributedLabel;

// Heights of list rows that show portal HTML in a rich-text label. A page measures a row's
// content in a label filled as the row's is, at the row's width, and keeps the height by the
// row's key. Pictures of the HTML come later: the measuring label stays, hidden in the page,
// while they are on their way, and when they change its height the page hears the new height of
// each row that changed, once for all that changed together, to lay its list out again.
class TesseraAttributedLabelHeights : public TesseraAttributedLabelDelegate
{
public:
    using Fill = std::function<void(TesseraAttributedLabel *label)>;
    using Changed = std::function<void(const QHash<QString, double> &heights)>;

    TesseraAttributedLabelHeights(QWidget *page, Changed changed);
    ~TesseraAttributedLabelHeights() override;
    TesseraAttributedLabelHeights(const TesseraAttributedLabelHeights &) = delete;
    TesseraAttributedLabelHeights &operator=(const TesseraAttributedLabelHeights &) = delete;

    // The height a label of that width needs once `fill` has filled it (sizeThatFits).
    double measure(const QString &key, double width, const Fill &fill);
    // Measuring labels still waiting for pictures.
    int waitingCount() const { return int(m_waiting.size()); }

    void tesseraAttributedLabel(TesseraAttributedLabel *label, const QVariant &clickedOnLink) override;
    void tesseraAttributedLabelDidChangeHeight(TesseraAttributedLabel *label, double oldHeight,
                                               double newHeight) override;

private:
    // Lets go of the measuring labels whose pictures have all come.
    void sweep();

    QPointer<QWidget> m_page;
    Changed m_changed;
    QHash<TesseraAttributedLabel *, QString> m_waiting;
    QHash<QString, double> m_changedHeights;
    // Whatever is posted for this object is dropped with it.
    QObject m_guard;
    bool m_posted = false;
};
