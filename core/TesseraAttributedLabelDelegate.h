#pragma once

#include "WeakRef.h"

#include <QImage>
#include <QVariant>
#include <QVariantList>

class TesseraAttributedLabel;

// What a rich-text label tells the page that owns it. The label keeps its delegate weakly.
class TesseraAttributedLabelDelegate : public Referable
{
public:
    // A tap ended on a link; `clickedOnLink` is the link's data (the matched text for a
    // detected address).
    virtual void tesseraAttributedLabel(TesseraAttributedLabel *label, const QVariant &clickedOnLink) = 0;
    // Never sent by the label; pages may still offer them.
    virtual void tesseraAttributedLabelLoadImage(const QImage &image) { Q_UNUSED(image) }
    virtual void tesseraAttributedLabelLoadImageComponents(const QImage &image, const QVariantList &components, qint32 i,
                                                           const QVariantList &matchResult)
    {
        Q_UNUSED(image) Q_UNUSED(components) Q_UNUSED(i) Q_UNUSED(matchResult)
    }
    // The HTML given to appendHtml has been appended; its pictures have their places.
    virtual void tesseraAttributedLabelFinishLoadHtml() {}
    // Pictures that arrived after appendHtml changed the label's fitted height. By default the
    // label follows it in place (TesseraAttributedLabel::followFittedHeight), moving what stands
    // below it, so that a page needs no code of its own for late pictures.
    virtual void tesseraAttributedLabelDidChangeHeight(TesseraAttributedLabel *label, double oldHeight,
                                                       double newHeight);
};
