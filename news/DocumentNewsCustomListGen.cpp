/*
 * Builds the district grid page. On load it takes AppDelegate's current news channel as the title,
 * then initView makes one picture button per entry of districts(). Each button is placed by
 * buttonFrame and tagged with its district's channel id. A tap turns that tag and the button's
 * title into a new Channel, stores it as AppDelegate's current news channel, and pushes a
 * DocumentNewsListGen with refType 1. districts() and buttons() pair by index, so the two must
 * keep the same length and order.
 */
#include "DocumentNewsCustomListGen.h"

#include "AppDelegate.h"
#include "Button.h"
#include "CustomNavigationController.h"
#include "DocumentNewsListGen.h"
#include "Fonts.h"
#include "Geometry.h"
#include "Images.h"
#include "Label.h"
#include "Screen.h"

DocumentNewsCustomListGen::DocumentNewsCustomListGen(QWidget *parent)
    : ListPage(parent)
{
    setObjectName(QStringLiteral("DocumentNewsCustomListGen"));
}

const std::array<DocumentNewsCustomListGen::District, 11> &DocumentNewsCustomListGen::districts()
{
    // The deployment's city: its districts and counties, each with the portal channel of its news.
    static const std::array<District, 11> all = {{
        {"qx1", 100036, QStringLiteral("城关区")},
        {"qx2", 100039, QStringLiteral("滨江区")},
        {"qx3", 100037, QStringLiteral("新城区")},
        {"qx4", 100038, QStringLiteral("高新区")},
        {"qx5", 100048, QStringLiteral("北湖区")},
        {"qx6", 100046, QStringLiteral("南山区")},
        {"qx7", 100040, QStringLiteral("东塘区")},
        {"qx8", 100045, QStringLiteral("西林区")},
        {"qx9", 100042, QStringLiteral("临河县")},
        {"qx10", 100106, QStringLiteral("青山县")},
        {"qx11", 100043, QStringLiteral("云台县")},
    }};
    return all;
}

double DocumentNewsCustomListGen::buttonSide()
{
    // A single-precision value, as the grid has always been laid out.
    return float((Screen::width() - 20) / 3 - 5);
}

// Three columns with a 5 gap between squares and 10 between rows. For example, index 4 is row 1,
// column 1, so x = 10 + 5 + S and y = top + S + 10.
QRectF DocumentNewsCustomListGen::buttonFrame(int index)
{
    const double S = buttonSide();
    const int row = index / 3;
    const int column = index % 3;
    // The grid starts 30 below the title bar when Screen::isSystem7() holds, else 10 below it.
    const double top = Screen::titleBarHeight() + (Screen::isSystem7() ? 30 : 10);
    return QRectF(10 + column * (5 + S), top + row * (S + 10), S, S);
}

std::array<QPointer<Button> *, 11> DocumentNewsCustomListGen::buttons()
{
    return {&btnForumLogo1, &btnForumLogo2, &btnForumLogo3, &btnForumLogo4,  &btnForumLogo5, &btnForumLogo6,
            &btnForumLogo7, &btnForumLogo8, &btnForumLogo9, &btnForumLogo10, &btnForumLogo11};
}

void DocumentNewsCustomListGen::viewDidLoad()
{
    customNavigationController = qobject_cast<CustomNavigationController *>(navigationController());
    // Without a base generator the page stays bare: no title bar, no channel and no buttons.
    if (!CustomNavigationController::baseGenOf(this))
        return;
    buildTitleBar(QString());
    // With no AppDelegate, currentChannel stays null and the title keeps the empty text it was
    // built with.
    currentChannel = AppDelegate::shared() ? AppDelegate::shared()->currentSelectedChannelOfDocumentNews : nullptr;
    if (currentChannel && titleBar().title)
        titleBar().title->setText(currentChannel->ChannelName);
    initView();
}

void DocumentNewsCustomListGen::initView()
{
    const auto all = buttons();
    for (std::size_t i = 0; i < all.size(); ++i) {
        QPointer<Button> &slot = *all[i];
        // A position that already has a button is skipped, so calling initView again never makes a
        // second button there.
        if (slot)
            continue;
        const District &district = districts()[i];
        auto *button = new Button(this);
        setFrame(button, buttonFrame(int(i)));
        button->setObjectName(QStringLiteral("btnForumLogo%1").arg(i + 1));
        // The picture fills the square; the district's name stands over it.
        button->setBackgroundImage(Images::named(QLatin1String(district.picture)));
        button->setTitle(district.name);
        button->setTitleColor(Qt::white);
        button->setFont(Fonts::system(15));
        button->setAdjustsImageWhenHighlighted(false);
        // The tag is the only place the channel id is kept. btnClickOfbtnForum reads it back as
        // the new channel's id.
        button->setTag(qint64(district.channelId));
        button->addAction(Button::Event::TouchUpInside, [this](Button *sender) { btnClickOfbtnForum(sender); });
        button->show();
        slot = button;
    }
}

void DocumentNewsCustomListGen::btnClickOfbtnForum(Button *sender)
{
    if (!sender)
        return;
    // A fresh Channel holding only the id and the name shown on the button, not the channel's
    // other fields.
    auto channel = std::make_shared<Channel>();
    channel->ChannelId = quint64(sender->tag());
    channel->ChannelName = sender->title();
    if (AppDelegate *app = AppDelegate::shared())
        app->currentSelectedChannelOfDocumentNews = channel;
    auto *list = new DocumentNewsListGen;
    list->refType = 1;
    NavigationController *stack = navigationController();
    // Without a navigation stack the list page is deleted. AppDelegate's current channel has
    // already been replaced by then.
    if (!stack) {
        delete list;
        return;
    }
    stack->pushHidingBar(list, true);
}
