/*
 * Builds the article row's views at screen width and moves its title picture in and out of the row
 * by reparenting it. The list page later sets every frame for each article. While the picture is
 * taken out it has no parent, so the destructor must delete it itself.
 */
#include "NewspaperArticleListCell.h"

#include "CellParts.h"
#include "Fonts.h"
#include "Geometry.h"
#include "ImageView.h"
#include "Images.h"
#include "Label.h"
#include "Screen.h"
#include "View.h"

NewspaperArticleListCell::~NewspaperArticleListCell()
{
    // A picture taken out of the row is still the row's.
    if (imageViewTitlePic1 && !imageViewTitlePic1->parentWidget())
        delete imageViewTitlePic1.data();
}

void NewspaperArticleListCell::setup()
{
    const double W = Screen::width();

    viewOfBack = CellParts::card(this, QRectF(0, 5, W, 60));

    imageViewTitlePic1 = new ImageView(this);
    imageViewTitlePic1->setObjectName(QStringLiteral("imageViewTitlePic1"));
    // This is a placeholder frame only. configureCell gives the picture its real frame, or an
    // empty one when the article has no title picture.
    setFrame(imageViewTitlePic1, QRectF(0, 10, W, 40));

    labelTitle = CellParts::wrappingLabel(this, QRectF(10, 10, W - 20, 40), "labelTitle",
                                          Fonts::named(QStringLiteral("ArialMT"), 19), 0x000000);
    imageViewLine = CellParts::line(this, QRectF(0, 60, W, 0.5));
}

void NewspaperArticleListCell::removeTitlePic()
{
    // Having no parent takes the picture out of the row without deleting it, and the QPointer
    // still tracks it.
    if (imageViewTitlePic1 && imageViewTitlePic1->parentWidget())
        imageViewTitlePic1->setParent(nullptr);
}

void NewspaperArticleListCell::addTitlePic()
{
    if (!imageViewTitlePic1 || imageViewTitlePic1->parentWidget() == this)
        return;
    // setParent hides a widget, so the picture must be shown again after it comes back.
    imageViewTitlePic1->setParent(this);
    imageViewTitlePic1->show();
}

bool NewspaperArticleListCell::hasTitlePic() const
{
    return imageViewTitlePic1 && imageViewTitlePic1->parentWidget() == this;
}
