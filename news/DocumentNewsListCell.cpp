#include "DocumentNewsListCell.h"

#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "ImageView.h"
#include "Images.h"
#include "Label.h"
#include "PicSliderView.h"
#include "Screen.h"
#include "View.h"

#include <QChildEvent>

namespace {
const QString kArial = QStringLiteral("ArialMT");

// Narrow screens are 320 points wide or less.
double byWidth(double narrow, double wide)
{
    return Screen::isWide() ? wide : narrow;
}

Label *label(QWidget *parent, const QRectF &frame, double narrowSize, double wideSize, qint64 color)
{
    auto *l = new Label(frame, parent);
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

ImageView *separator(QWidget *parent, double y)
{
    ImageView *line = imageView(parent, QRectF(10, y, Screen::width() - 20, 0.5));
    line->setImage(Images::named(QStringLiteral("line2")));
    return line;
}

double bottomOf(const QWidget *view)
{
    const QRectF f = frameOf(view);
    return f.y() + f.height();
}

double rightOf(const QWidget *view)
{
    const QRectF f = frameOf(view);
    return f.x() + f.width();
}

// A widget that no page has placed anywhere has no owner but the row.
template <class T>
void dropIfDetached(QPointer<T> &view)
{
    if (view && !view->parentWidget())
        delete view.data();
}

template <class T>
void replace(QPointer<T> &slot, T *next)
{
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
    setupAll();
}

DocumentNewsListCell::DocumentNewsListCell(const QRectF &frame, QWidget *parent)
    : TableViewCell(QString(), parent)
{
    setFrame(this, frame);
    setBackgroundColor(Qt::transparent);
    setSelectedBackgroundClear(true);
    setSelectionStyle(SelectionStyle::None);
    setupAll();
}

DocumentNewsListCell::~DocumentNewsListCell()
{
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
    auto *container = new View(frameOf(this), nullptr);
    replace(slot, container);
    return container;
}

void DocumentNewsListCell::setupNormal()
{
    const double W = Screen::width();
    const double PW = byWidth(80, 100);
    const double PH = byWidth(57, 72);
    const double TH = byWidth(48, 57);
    const double DH = byWidth(12, 13);
    const double IW = byWidth(40, 50);
    const double IH = byWidth(20, 25);
    View *view = newContainer(viewOfNormal);

    imageViewTitlePic1 = imageView(view, QRectF(10, 10, PW, PH));

    labelDocumentNewsTitle = label(view, QRectF(18 + PW, 9, W - 25 - PW, TH), 15, 17, 0x111111);
    labelDocumentNewsTitle->setNumberOfLines(0);
    labelDocumentNewsTitle->setLineBreakMode(Label::LineBreakMode::CharWrapping);

    labelShowDate = label(view, QRectF(18 + PW, 12 + TH, W - 25 - PW, DH), 10, 11, 0x999999);

    imageViewClientIcon = imageView(view, QRectF(W - IW - 5, 10 + TH, IW, IH));
    imageViewClientIcon->setHidden(true);

    labelChannelName = label(view, QRectF(W - 70, 12 + TH, 60, DH), 10, 11, 0x999999);
    labelChannelName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    labelChannelName->setHidden(true);

    // Kept for the pages to fill, never placed: a summary does not fit this layout.
    replace(labelDocumentNewsIntro, new Label(QRectF(), nullptr));
    replace(labelDocumentNewsContent, new Label(QRectF(), nullptr));

    imageViewLine = separator(view, 20 + PH);
}

void DocumentNewsListCell::setupMutiPic()
{
    const double W = Screen::width();
    // The picture sizes are single-precision values.
    const double P3W = float((W - 30) / 3);
    const double P3H = float(P3W * 0.72);
    View *view = newContainer(viewOfPic);

    labelDocumentNewsTitleOfMutiPic = label(view, QRectF(10, 10, W - 20, byWidth(19, 20)), 15, 17, 0x111111);
    const double top = bottomOf(labelDocumentNewsTitleOfMutiPic) + 8;
    imageViewMutiTitlePic1 = imageView(view, QRectF(10, top, P3W, P3H));
    imageViewMutiTitlePic2 = imageView(view, QRectF(rightOf(imageViewMutiTitlePic1) + 5, top, P3W, P3H));
    imageViewMutiTitlePic3 = imageView(view, QRectF(rightOf(imageViewMutiTitlePic2) + 5, top, P3W, P3H));
    imageViewLine2 = separator(view, bottomOf(imageViewMutiTitlePic1) + 10);
}

void DocumentNewsListCell::setupPicSliderView()
{
    const double W = Screen::width();
    // Not placed in the row here: the page adds it to the rows that show a slider.
    auto *slider = new PicSliderView(QRectF(0, 0, W, W / 2), false);
    slider->setTurnsAutomatically(m_liveSlider);
    replace(picSliderView, slider);
}

void DocumentNewsListCell::setupBigPic()
{
    const double W = Screen::width();
    const double BW = float(W - 20);
    const double BH = float(BW * 0.35);
    View *view = newContainer(viewOfBigPic);

    labelDocumentNewsTitleOfBigPic = label(view, QRectF(10, 10, W - 20, byWidth(19, 20)), 15, 17, 0x111111);
    imageViewBigTitlePic1 = imageView(view, QRectF(10, bottomOf(labelDocumentNewsTitleOfBigPic) + 5, BW, BH));
    imageViewLine3 = separator(view, bottomOf(imageViewBigTitlePic1) + 10);
}

void DocumentNewsListCell::setupOnlyText()
{
    const double W = Screen::width();
    View *view = newContainer(viewOfOnlyText);

    labelDocumentNewsTitleOfOnlyText = label(view, QRectF(10, 7, W - 20, byWidth(16, 18)), 15, 17, 0x111111);
    labelDocumentNewsIntroOfOnlyText = label(
        view, QRectF(10, bottomOf(labelDocumentNewsTitleOfOnlyText) + 5, W - 20, byWidth(38, 45)), 11, 13, 0x666666);
    labelDocumentNewsIntroOfOnlyText->setNumberOfLines(0);
    labelDocumentNewsIntroOfOnlyText->setLineBreakMode(Label::LineBreakMode::CharWrapping);
    imageViewLine4 = separator(view, bottomOf(labelDocumentNewsIntroOfOnlyText) + 7);
}

void DocumentNewsListCell::childEvent(QChildEvent *event)
{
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
    for (View *container : {viewOfNormal.data(), viewOfPic.data(), viewOfBigPic.data(), viewOfOnlyText.data()})
        if (container && container->parentWidget() == this)
            container->setGeometry(rect());
}
