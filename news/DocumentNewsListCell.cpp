/*
 * Builds the five sub-layouts of the news list row, each as a parentless container or control held
 * by a QPointer, which a page later adds to the row. Shared helpers make labels, picture views and
 * separator lines with the screen class's font size. replace deletes whatever a rebuilt slot held
 * before, and the destructor deletes what no page has placed. Containers placed in the row are
 * stretched to cover it when added and on every resize.
 */
#include "DocumentNewsListCell.h"

#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "ImageView.h"
#include "Images.h"
#include "Label.h"
#include "NewsRowLayout.h"
#include "PicSliderView.h"
#include "Screen.h"
#include "View.h"

#include <QChildEvent>

namespace {
// The one font name used by every label of the row.
const QString kArial = QStringLiteral("ArialMT");

// Narrow screens are 320 points wide or less.
double byWidth(double narrow, double wide)
{
    return Screen::isWide() ? wide : narrow;
}

Label *label(QWidget *parent, const QRectF &frame, double narrowSize, double wideSize, qint64 color)
{
    auto *l = new Label(frame, parent);
    // Sizes come in pairs: a title asks for 15 on a narrow screen and 17 on a wide one.
    l->setFont(Fonts::named(kArial, byWidth(narrowSize, wideSize)));
    l->setTextColor(Format::GetColorWithHex(color));
    return l;
}

ImageView *imageView(QWidget *parent, const QRectF &frame)
{
    auto *view = new ImageView(parent);
    setFrame(view, frame);
    return view;
}

ImageView *separator(QWidget *parent, const QRectF &frame)
{
    ImageView *line = imageView(parent, frame);
    line->setImage(Images::named(QStringLiteral("line2")));
    return line;
}

// A widget that no page has placed anywhere has no owner but the row.
template <class T>
void dropIfDetached(QPointer<T> &view)
{
    // A placed view is deleted with its parent; only an unplaced one is deleted here.
    if (view && !view->parentWidget())
        delete view.data();
}

template <class T>
void replace(QPointer<T> &slot, T *next)
{
    // Passing the object already held keeps it; any other value deletes the old object, and with
    // it every control built inside it.
    if (slot && slot.data() != next)
        delete slot.data();
    slot = next;
}
}

DocumentNewsListCell::DocumentNewsListCell(const QString &reuseIdentifier, bool liveSlider, QWidget *parent)
    : TableViewCell(reuseIdentifier, parent)
    , m_liveSlider(liveSlider)
{
    // The phone's default row frame until the table or the page sets one.
    setFrame(this, QRectF(0, 0, Screen::width(), 44));
    setSelectionStyle(SelectionStyle::None);
    // All five sub-layouts exist from construction on, whichever one the page shows.
    setupAll();
}

DocumentNewsListCell::DocumentNewsListCell(const QRectF &frame, QWidget *parent)
    : TableViewCell(QString(), parent)
{
    setUpAtFrame(frame);
    setupAll();
}

DocumentNewsListCell::~DocumentNewsListCell()
{
    // The intro and content labels are never parented here, so they normally go here; the slider
    // and the containers go here only if no page has added them.
    dropIfDetached(viewOfNormal);
    dropIfDetached(labelDocumentNewsIntro);
    dropIfDetached(labelDocumentNewsContent);
    dropIfDetached(picSliderView);
    dropIfDetached(viewOfPic);
    dropIfDetached(viewOfBigPic);
    dropIfDetached(viewOfOnlyText);
}

void DocumentNewsListCell::setupAll()
{
    setupNormal();
    setupMutiPic();
    setupPicSliderView();
    setupBigPic();
    setupOnlyText();
}

View *DocumentNewsListCell::newContainer(QPointer<View> &slot)
{
    // Parentless, with the row's frame at build time, so containers of a row made with the first
    // constructor start at (0, 0, W, 44).
    auto *container = new View(frameOf(this), nullptr);
    replace(slot, container);
    return container;
}

void DocumentNewsListCell::setupNormal()
{
    const NewsRowLayout::Normal at = NewsRowLayout::normal();
    View *view = newContainer(viewOfNormal);

    imageViewTitlePic1 = imageView(view, at.picture);

    labelDocumentNewsTitle = label(view, at.title, 15, 17, 0x111111);
    labelDocumentNewsTitle->setNumberOfLines(0);
    // The title wraps at any character, not only at word breaks.
    labelDocumentNewsTitle->setLineBreakMode(Label::LineBreakMode::CharWrapping);

    labelShowDate = label(view, at.date, 10, 11, 0x999999);

    imageViewClientIcon = imageView(view, at.badge);
    imageViewClientIcon->setHidden(true);

    labelChannelName = label(view, at.channel, 10, 11, 0x999999);
    labelChannelName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    labelChannelName->setHidden(true);

    // Kept for the pages to fill, never placed: a summary does not fit this layout.
    replace(labelDocumentNewsIntro, new Label(QRectF(), nullptr));
    replace(labelDocumentNewsContent, new Label(QRectF(), nullptr));

    imageViewLine = separator(view, at.separator);
}

void DocumentNewsListCell::setupMutiPic()
{
    const NewsRowLayout::ThreePictures at = NewsRowLayout::threePictures();
    View *view = newContainer(viewOfPic);

    labelDocumentNewsTitleOfMutiPic = label(view, at.title, 15, 17, 0x111111);
    imageViewMutiTitlePic1 = imageView(view, at.pictures[0]);
    imageViewMutiTitlePic2 = imageView(view, at.pictures[1]);
    imageViewMutiTitlePic3 = imageView(view, at.pictures[2]);
    imageViewLine2 = separator(view, at.separator);
}

void DocumentNewsListCell::setupPicSliderView()
{
    // Not placed in the row here: the page adds it to the rows that show a slider.
    auto *slider = new PicSliderView(NewsRowLayout::slider(), false);
    slider->setTurnsAutomatically(m_liveSlider);
    replace(picSliderView, slider);
}

void DocumentNewsListCell::setupBigPic()
{
    const NewsRowLayout::BigPicture at = NewsRowLayout::bigPicture();
    View *view = newContainer(viewOfBigPic);

    labelDocumentNewsTitleOfBigPic = label(view, at.title, 15, 17, 0x111111);
    imageViewBigTitlePic1 = imageView(view, at.picture);
    imageViewLine3 = separator(view, at.separator);
}

void DocumentNewsListCell::setupOnlyText()
{
    const NewsRowLayout::TextOnly at = NewsRowLayout::textOnly();
    View *view = newContainer(viewOfOnlyText);

    labelDocumentNewsTitleOfOnlyText = label(view, at.title, 15, 17, 0x111111);
    labelDocumentNewsIntroOfOnlyText = label(view, at.intro, 11, 13, 0x666666);
    labelDocumentNewsIntroOfOnlyText->setNumberOfLines(0);
    labelDocumentNewsIntroOfOnlyText->setLineBreakMode(Label::LineBreakMode::CharWrapping);
    imageViewLine4 = separator(view, at.separator);
}

void DocumentNewsListCell::childEvent(QChildEvent *event)
{
    // The base class sees the event first; only additions matter here, since removals need no
    // resizing.
    TableViewCell::childEvent(event);
    if (event->type() != QEvent::ChildAdded)
        return;
    // A sub-layout view covers the row it is placed in: its controls reach below the row's
    // first frame, and a view here shows nothing outside its own rectangle.
    for (View *container : {viewOfNormal.data(), viewOfPic.data(), viewOfBigPic.data(), viewOfOnlyText.data()})
        if (container && event->child() == container)
            container->setGeometry(rect());
}

void DocumentNewsListCell::resizeEvent(QResizeEvent *event)
{
    TableViewCell::resizeEvent(event);
    // Containers a page has added keep covering the row as it grows or shrinks; those lying
    // elsewhere or unplaced are left alone.
    for (View *container : {viewOfNormal.data(), viewOfPic.data(), viewOfBigPic.data(), viewOfOnlyText.data()})
        if (container && container->parentWidget() == this)
            container->setGeometry(rect());
}
