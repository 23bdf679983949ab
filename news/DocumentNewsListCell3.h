#pragma once

#include "TableView.h"

#include <QPointer>
#include <QRectF>

class ImageView;
class Label;
class View;

// A related document under a news page: its title on a white row, a hidden rule beneath.
class DocumentNewsListCell3 : public TableViewCell
{
    Q_OBJECT
public:
    explicit DocumentNewsListCell3(const QString &reuseIdentifier, QWidget *parent = nullptr);
    // A row of the given frame with a clear background.
    DocumentNewsListCell3(const QRectF &frame, QWidget *parent = nullptr);

    QPointer<View> viewOfBack; // never made
    QPointer<Label> labelDocumentNewsTitle;
    QPointer<ImageView> imageViewLine; // hidden

private:
    void setup();
};
