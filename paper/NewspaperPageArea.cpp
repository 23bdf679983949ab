/*
 * Builds the page-picture scroll view at the given frame, without a horizontal indicator, with
 * content one point taller than the frame.
 */
#include "NewspaperPageArea.h"

#include "Geometry.h"

NewspaperPageArea::NewspaperPageArea(const QRectF &frame, QWidget *parent)
    : ScrollView(parent)
{
    setObjectName(QStringLiteral("scrollViewOfNewspaperPage"));
    setFrame(this, frame);
    setShowsHorizontalScrollIndicator(false);
    setContentSize(QSizeF(frame.width(), frame.height() + 1));
}
