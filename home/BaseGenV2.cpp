/*
 * Builds a page's top chrome: a bar with a left column button, a scrollable row of column titles
 * with a coloured underline, and a search button at the right. It also makes a back button that
 * belongs to no view. GenTopNav and GenBotNav each build once per builder, returning early while
 * their root view exists. The bottom bar is the base builder's, with its two text buttons given a
 * fixed font.
 */
#include "BaseGenV2.h"

#include "Button.h"
#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "Images.h"
#include "Screen.h"
#include "ScrollView.h"
#include "View.h"

BaseGenV2::BaseGenV2() = default;
BaseGenV2::~BaseGenV2() = default;

void BaseGenV2::GenTopNav(QObject *, QWidget *parentView, const ClientColumnCollectionsPtr &columns)
{
    // A second call while the bar exists does nothing, so the titles are not rebuilt when the
    // columns change.
    if (backView || !parentView)
        return;
    const double W = Screen::width();
    const double H = Screen::titleBarHeight();
    // On isSystem7 screens every control is placed t lower, while the bar view itself stays H tall
    // at y 0.
    const double t = Screen::isSystem7() ? 20 : 0;
    // L is the width between the left button and the right divider, and q fits four titles into
    // it. For example, W 375 and H 44 give L = 375 − 88 − 5 = 282 and q = 70.5.
    const double L = W - 2 * H - 5;
    const double q = L / 4;

    backView = new View(QRectF(0, 0, W, H), parentView);
    backView->setTag(1000);
    backView->show();

    buttonOfTopLeft = new Button(backView);
    setFrame(buttonOfTopLeft, QRectF(0, t, H, H));
    buttonOfTopLeft->setImage(Images::named(QStringLiteral("t_col")));
    buttonOfTopLeft->setAdjustsImageWhenHighlighted(false);
    buttonOfTopLeft->show();

    // The back button has no parent, so m_unplacedBack owns it and it is freed with the builder;
    // buttonOfBack only observes it.
    m_unplacedBack = std::make_unique<Button>();
    buttonOfBack = m_unplacedBack.get();
    setFrame(buttonOfBack, QRectF(0, t, H, H));
    buttonOfBack->setBackgroundColor(Qt::white);
    buttonOfBack->setImage(Images::named(QStringLiteral("t_back")));
    buttonOfBack->setImageAspectFit(true);
    buttonOfBack->hide();

    auto divider = [this](const QRectF &frame) {
        auto *line = new Button(backView);
        setFrame(line, frame);
        line->setBackgroundImage(Images::named(QStringLiteral("t_line")));
        line->show();
    };
    divider(QRectF(H - 5, t, 5, H));

    scrollViewTopNav = new ScrollView(backView);
    setFrame(scrollViewTopNav, QRectF(H, t, L, H));
    // A null collection gives no titles and a content width of zero.
    const QList<ClientColumnPtr> list = columns ? columns->ArrayList : QList<ClientColumnPtr>();
    for (int i = 0; i < list.size(); ++i) {
        auto *title = new Button(scrollViewTopNav->contentView());
        setFrame(title, QRectF(q * i, 0, q, H));
        title->setTitle(list.at(i)->ClientColumnName);
        title->setTitleColor(Format::GetColorWithHex(0x000000));
        title->setFont(Fonts::named(QStringLiteral("ArialMT"), 19));
        // Each title's tag holds its column id, so a tap handler can tell which column was chosen.
        title->setTag(qint64(list.at(i)->ClientColumnId));
        title->show();
    }

    divider(QRectF(W - H - 5, t, 5, H));
    buttonOfTopRight = new Button(backView);
    setFrame(buttonOfTopRight, QRectF(W - H, t, H, H));
    buttonOfTopRight->setImage(Images::named(QStringLiteral("t_search")));
    buttonOfTopRight->setImageAspectFit(true);
    buttonOfTopRight->show();

    scrollViewTopNav->setAutoFillBackground(true);
    scrollViewTopNav->setStyleSheet(QStringLiteral("background: white;"));
    scrollViewTopNav->setShowsHorizontalScrollIndicator(false);
    scrollViewTopNav->setContentSize(QSizeF(q * list.size(), H));
    // The underline spans one title slot along the bottom of the first title, and raise keeps it
    // above the title buttons.
    viewOfTopLine = new View(QRectF(0, H - 3, q, 3), scrollViewTopNav->contentView());
    viewOfTopLine->setBackgroundColor(Format::GetColorWithHex(0xE30024));
    viewOfTopLine->show();
    viewOfTopLine->raise();
    scrollViewTopNav->show();
}

void BaseGenV2::GenBar(QObject *, QWidget *parentView)
{
    if (!parentView)
        return;
    // Only the strip's image name and colour are chosen here; GenBarStrip builds the strip.
    GenBarStrip(parentView, QStringLiteral("arrow2"), Format::GetColorWithHex(0xffffff));
}

void BaseGenV2::GenBotNav(QObject *page, QWidget *parentView)
{
    if (backViewOfBot || !parentView)
        return;
    // The base builder makes the bottom bar. Afterwards only the two text buttons' fonts are
    // reset, and any button it did not create is skipped as null.
    BaseGen::GenBotNav(page, parentView);
    // Here the text buttons keep one size on every screen.
    for (Button *text : {btnBot2.data(), btnBot4.data()})
        if (text)
            text->setFont(Fonts::named(QStringLiteral("Arial-BoldMT"), 19));
}
