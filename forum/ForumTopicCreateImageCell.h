#pragma once

#include "CollectionView.h"

#include <QPointer>

#include "ImageView.h"

// One chosen picture in the picture grid of the forum's writing pages.
class ForumTopicCreateImageCell : public CollectionViewCell
{
    Q_OBJECT
public:
    // A clear cell that keeps its size; its picture view fills it.
    explicit ForumTopicCreateImageCell(const QRectF &frame, QWidget *parent = nullptr);

    ImageView *imageView() const { return m_imageView; }
    void setImageView(ImageView *imageView) { m_imageView = imageView; }

    void setup();
    void setupView();

private:
    QPointer<ImageView> m_imageView;
};
