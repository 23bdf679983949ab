#pragma once

#include <QImage>
#include <QWidget>

// Shows one picture stretched over its frame, or fitted into it whole and centred with its
// aspect ratio kept.
class ImageView : public QWidget
{
    Q_OBJECT
public:
    explicit ImageView(QWidget *parent = nullptr);
    void setImage(const QImage &image);
    QImage image() const { return m_image; }
    void setAspectFit(bool fit);
    bool aspectFit() const { return m_aspectFit; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    bool m_aspectFit = false;
};
