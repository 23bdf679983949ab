#include "BaseGenV2.h"

#include "BaseGen.h"
#include "Button.h"
#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "Images.h"
#include "Label.h"
#include "Screen.h"
#include "ScrollView.h"
#include "TextView.h"
#include "View.h"

BaseGenV2::BaseGenV2() = default;
BaseGenV2::~BaseGenV2() = default;

void BaseGenV2::GenTopNav(QObject *, QWidget *parentView, const ClientColumnCollectionsPtr &columns)
{
    if (backView || !parentView)
        return;
    const double W = Screen::width();
    const double H = Screen::titleBarHeight();
    const double t = Screen::isSystem7() ? 20 : 0;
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
    const QList<ClientColumnPtr> list = columns ? columns->ArrayList : QList<ClientColumnPtr>();
    for (int i = 0; i < list.size(); ++i) {
        auto *title = new Button(scrollViewTopNav->contentView());
        setFrame(title, QRectF(q * i, 0, q, H));
        title->setTitle(list.at(i)->ClientColumnName);
        title->setTitleColor(Format::GetColorWithHex(0x000000));
        title->setFont(Fonts::named(QStringLiteral("ArialMT"), 19));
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
    const double W = Screen::width();
    const double H = Screen::titleBarHeight();
    const double S = H - 11;
    viewOfTitleBar = new View(QRectF(0, Screen::isSystem7() ? 20 : -20, W, H), parentView);
    viewOfTitleBar->show();
    btnOfBack = new Button(viewOfTitleBar);
    setFrame(btnOfBack, QRectF(10, 5, Screen::pick(66, 58, 48), S));
    BaseGen::plainButton(btnOfBack, QStringLiteral("arrow2"));
    btnOfBack->show();
    labelOfTitle = new Label(QRectF(0, 0, W, H), viewOfTitleBar);
    labelOfTitle->setFont(Fonts::named(QStringLiteral("ArialMT"), Screen::pick(21, 17, 13)));
    labelOfTitle->setTextColor(Format::GetColorWithHex(0xffffff));
    labelOfTitle->setAlignment(Qt::AlignCenter);
    labelOfTitle->show();
}

void BaseGenV2::GenBotNav(QObject *page, QWidget *parentView)
{
    if (backViewOfBot || !parentView)
        return;
    BaseGen gen;
    gen.GenBotNav(page, parentView);
    backViewOfBot = gen.backViewOfBot;
    btnBot1 = gen.btnBot1;
    btnBot2 = gen.btnBot2;
    btnBot3 = gen.btnBot3;
    btnBot4 = gen.btnBot4;
    btnBot5 = gen.btnBot5;
    // Here the text buttons keep one size on every screen.
    for (Button *text : {btnBot2.data(), btnBot4.data()})
        if (text)
            text->setFont(Fonts::named(QStringLiteral("Arial-BoldMT"), 19));
}

void BaseGenV2::GenShare(QObject *page, QWidget *parentView)
{
    BaseGen gen;
    gen.GenShare(page, parentView);
    viewOfShareBack = gen.viewOfShareBack;
    btnCancelShare = gen.btnCancelShare;
    btnWx1 = gen.btnWx1;
    btnWx2 = gen.btnWx2;
}

void BaseGenV2::WxShareSendLinkContent(int scene, const QString &title, const QString &description, const QImage &image,
                                       const QString &linkUrl)
{
    BaseGen().WxShareSendLinkContent(scene, title, description, image, linkUrl);
}

void BaseGenV2::GenCommentCreate(QObject *page, QWidget *parentView)
{
    BaseGen gen;
    gen.GenCommentCreate(page, parentView);
    viewOfCommentCreate = gen.viewOfCommentCreate;
    btnCommentCreateSubmit = gen.btnCommentCreateSubmit;
    btnCommentCreateCancel = gen.btnCommentCreateCancel;
    tvCommentCreateContent = gen.tvCommentCreateContent;
}
