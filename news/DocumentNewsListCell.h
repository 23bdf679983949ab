#pragma once

#include "TableView.h"

#include <QPointer>
#include <QRectF>

class ImageView;
class Label;
class PicSliderView;
class View;

// The row of every news list. It carries five alternative sub-layouts, all built when the row
// is made: normal (thumbnail beside title and date), three pictures, one big picture, text only
// and a picture slider. The page that fills the row picks one, fills its controls, adds its
// view to the row and sets the row's height from that sub-layout's separator line; the row
// itself only fixes the controls, their geometry, fonts and colours.
//
// Sub-layout views that no page has added to the row belong to the row and go with it.
class DocumentNewsListCell : public TableViewCell
{
    Q_OBJECT
public:
    // A row for a table's reuse queue; its frame until the page sets one is (0, 0, W, 44).
    // A row built only to measure its height passes liveSlider false: its slider never turns.
    explicit DocumentNewsListCell(const QString &reuseIdentifier, bool liveSlider = true, QWidget *parent = nullptr);
    // A row of the given frame with a clear background, so that the table shows through it.
    DocumentNewsListCell(const QRectF &frame, QWidget *parent = nullptr);
    ~DocumentNewsListCell() override;

    // Each builds its sub-layout anew, replacing (and deleting) the one built before.
    void setupNormal();
    void setupMutiPic();
    void setupPicSliderView();
    void setupBigPic();
    void setupOnlyText();

    // Normal sub-layout.
    QPointer<View> viewOfNormal;
    QPointer<ImageView> imageViewTitlePic1;
    QPointer<Label> labelDocumentNewsTitle;
    // Filled by the pages but never placed in any sub-layout: their text is not shown.
    QPointer<Label> labelDocumentNewsIntro;
    QPointer<Label> labelDocumentNewsContent;
    QPointer<ImageView> imageViewLine;
    QPointer<Label> labelShowDate;
    QPointer<ImageView> imageViewClientIcon; // hidden until a page shows the badge
    QPointer<Label> labelChannelName;         // hidden until a page shows the channel
    // Slider sub-layout.
    QPointer<PicSliderView> picSliderView;
    // Three-picture sub-layout.
    QPointer<View> viewOfPic;
    QPointer<ImageView> imageViewMutiTitlePic1;
    QPointer<ImageView> imageViewMutiTitlePic2;
    QPointer<ImageView> imageViewMutiTitlePic3;
    QPointer<Label> labelDocumentNewsTitleOfMutiPic;
    QPointer<ImageView> imageViewLine2;
    // Big-picture sub-layout.
    QPointer<View> viewOfBigPic;
    QPointer<ImageView> imageViewBigTitlePic1;
    QPointer<Label> labelDocumentNewsTitleOfBigPic;
    QPointer<ImageView> imageViewLine3;
    // Text-only sub-layout.
    QPointer<View> viewOfOnlyText;
    QPointer<Label> labelDocumentNewsTitleOfOnlyText;
    QPointer<Label> labelDocumentNewsIntroOfOnlyText;
    QPointer<ImageView> imageViewLine4;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    void setupAll();
    bool m_liveSlider = true;
    View *newContainer(QPointer<View> &slot);
};
