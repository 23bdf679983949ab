/*
 * Builds and drives the home page's slide-out channel menu. The constructor wires a TableSource
 * with 45-point rows drawn from arrayLeftChannel. It marks the row whose ChannelId matches
 * chosen() and passes taps to selected. build then makes the white left view with its picture, the
 * LeftMenuView container around the content, and the channel table that the source is attached to.
 * openOrClose, closeIfOpen and reload act only on what build made, and do nothing before it.
 */
#include "HomeChannelMenu.h"

#include "ChannelLeftMenuCell.h"
#include "Geometry.h"
#include "Images.h"
#include "Screen.h"

HomeChannelMenu::HomeChannelMenu()
{
    // Count, cells and taps read arrayLeftChannel on each call, so a reload shows a changed list.
    m_rows.count = [this] { return int(arrayLeftChannel.size()); };
    m_rows.height = [](int) { return 45.0; };
    m_rows.cell = [this](TableView *menu, int row) -> TableViewCell * {
        auto *cell = static_cast<ChannelLeftMenuCell *>(
            menu->dequeueReusableCellWithIdentifier(QStringLiteral("CellIdentifierChannelLeft")));
        if (!cell)
            return nullptr;
        // A row past the end of the list is returned blank.
        if (row < arrayLeftChannel.size()) {
            const ChannelPtr &channel = arrayLeftChannel.at(row);
            const ChannelPtr current = chosen ? chosen() : nullptr;
            cell->showChannel(channel->ChannelName, current && current->ChannelId == channel->ChannelId);
        }
        const QRectF frame = frameOf(cell);
        setFrame(cell, QRectF(frame.x(), frame.y(), frame.width(), 45));
        return cell;
    };
    m_rows.select = [this](int row) {
        if (selected)
            selected(row);
    };
}

void HomeChannelMenu::build(QWidget *page, View *contentView)
{
    // Once customView exists, build returns at once, so later calls change nothing.
    if (customView)
        return;
    const double H = Screen::height();
    const double T = Screen::pick(44, 40, 35);
    const double S = Screen::statusBarHeight();
    const bool wide = Screen::isWide();
    leftView = new View(frameOf(contentView), page);
    leftView->setObjectName(QStringLiteral("leftView"));
    leftView->setBackgroundColor(Qt::white);
    imageleft1 = new ImageView(leftView);
    imageleft1->setObjectName(QStringLiteral("imageleft1"));
    setFrame(imageleft1, QRectF(0, T + S, wide ? 180 : 120, wide ? 60 : 40));
    imageleft1->setImage(Images::named(QStringLiteral("left1")));

    customView = new LeftMenuView(contentView, page, false);
    customView->setObjectName(QStringLiteral("customView"));
    customView->delegate = static_cast<LeftMenuViewDelegate *>(this);
    leftView->show();
    // The left view is sent behind and the container brought in front, so the container covers the
    // menu.
    leftView->lower();
    customView->show();
    customView->raise();

    if (tableViewOfLeftChannel)
        return;
    const QRectF picture = frameOf(imageleft1);
    // The table starts under the picture and runs to the screen bottom: H 667, S 20, T 44 and a
    // 40-point picture give 563, ending at 667.
    tableViewOfLeftChannel =
        new TableView(QRectF(0, picture.bottom(), wide ? 220 : 180, H - S - picture.height() - T), leftView);
    tableViewOfLeftChannel->setObjectName(QStringLiteral("tableViewOfLeftChannel"));
    tableViewOfLeftChannel->setTag(ChannelTableTag);
    tableViewOfLeftChannel->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_rows.attach(tableViewOfLeftChannel);
    tableViewOfLeftChannel->registerCellClass(
        QStringLiteral("CellIdentifierChannelLeft"),
        [](const QString &identifier) -> TableViewCell * { return new ChannelLeftMenuCell(identifier); });
    tableViewOfLeftChannel->show();
}

void HomeChannelMenu::openOrClose()
{
    if (!customView)
        return;
    customView->openOrClose();
    // After each toggle, the table and the picture are brought in front of their siblings.
    if (tableViewOfLeftChannel)
        tableViewOfLeftChannel->raise();
    if (imageleft1)
        imageleft1->raise();
}

void HomeChannelMenu::closeIfOpen()
{
    if (isOpen())
        customView->openOrClose();
}

void HomeChannelMenu::reload()
{
    if (tableViewOfLeftChannel)
        tableViewOfLeftChannel->reloadData();
}

void HomeChannelMenu::switchClientColumn()
{
    if (tableViewOfLeftChannel)
        tableViewOfLeftChannel->setParent(nullptr);
    if (imageleft1)
        imageleft1->setParent(nullptr);
}

void HomeChannelMenu::openFinished()
{
}

void HomeChannelMenu::closeFinished()
{
}
