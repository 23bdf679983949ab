#pragma once

#include "TableView.h"

#include <QPointer>

class ImageView;
class Label;
class View;

// A news row with one layout: a wide picture over a bold title, a summary and the date on a
// white card. No list uses it at present.
class DocumentNewsListCell2 : public TableViewCell
{
    Q_OBJECT
public:
    explicit DocumentNewsListCell2(const QString &reuseIdentifier, QWidget *parent = nullptr);

    QPointer<View> viewOfBack;
    QPointer<ImageView> imageViewTitlePic1;
    QPointer<Label> labelDocumentNewsTitle;
    QPointer<ImageView> imageViewLine; // hidden
    QPointer<Label> labelDocumentNewsIntro;
    QPointer<Label> labelShowDate;

private:
    // Builds the controls that are not there yet.
    void setup();
};
