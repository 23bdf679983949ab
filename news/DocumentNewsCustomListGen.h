#pragma once

#include "Channel.h"
#include "ListPage.h"

#include <QPointer>
#include <QString>
#include <array>

class Button;
class CustomNavigationController;

// The district grid: one picture button per district of the city, three to a row; a button
// opens the news list of its district's channel. The home page opens it for the districts'
// entry of its channel menu, whose channel is the title.
class DocumentNewsCustomListGen : public ListPage
{
    Q_OBJECT
public:
    explicit DocumentNewsCustomListGen(QWidget *parent = nullptr);

    struct District
    {
        const char *picture;
        quint64 channelId;
        QString name;
    };
    // The city's districts in the order of the grid.
    static const std::array<District, 11> &districts();

    // The side of a button, and the frame of the button at that position (from 0) of the grid.
    static double buttonSide();
    static QRectF buttonFrame(int index);

    ChannelPtr currentChannel;
    QPointer<CustomNavigationController> customNavigationController;
    QPointer<Button> btnForumLogo1, btnForumLogo2, btnForumLogo3, btnForumLogo4, btnForumLogo5, btnForumLogo6,
        btnForumLogo7, btnForumLogo8, btnForumLogo9, btnForumLogo10, btnForumLogo11;
    // Declared with the others; the grid has no twelfth district.
    QPointer<Button> btnForumLogo12;

    void viewDidLoad() override;
    // Makes every button that does not exist yet.
    void initView();
    void btnClickOfbtnForum(Button *sender);

private:
    std::array<QPointer<Button> *, 11> buttons();
};
