/*
 * Makes a transparent picture cell whose single ImageView, built in setupView, covers the cell
 * from its own origin at the cell's size. setup is the only step the constructor runs.
 */
#include "ForumTopicCreateImageCell.h"

#include "Geometry.h"
#include "ImageView.h"

ForumTopicCreateImageCell::ForumTopicCreateImageCell(const QRectF &frame, QWidget *parent)
    : CollectionViewCell(frame, parent)
{
    setBackgroundColor(Qt::transparent);
    setup();
}

void ForumTopicCreateImageCell::setup()
{
    setupView();
}

void ForumTopicCreateImageCell::setupView()
{
    m_imageView = new ImageView(this);
    m_imageView->setObjectName(QStringLiteral("imageView"));
    setFrame(m_imageView, QRectF(QPointF(0, 0), frameOf(this).size()));
    m_imageView->show();
}
