/*
 * A page holding one full-width button. Pressing it opens the store address kept in AppDelegate's
 * serverClientApp.
 */
#include "ClientAppForceUpdateGen.h"

#include "AppDelegate.h"
#include "Application.h"
#include "Button.h"
#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "Screen.h"

ClientAppForceUpdateGen::ClientAppForceUpdateGen(QWidget *parent)
    : Page(parent)
{
    setObjectName(QStringLiteral("ClientAppForceUpdateGen"));
}

void ClientAppForceUpdateGen::viewDidLoad()
{
    Page::viewDidLoad();
    btnUpdate = new Button(this);
    setFrame(btnUpdate, QRectF(10, 200, Screen::width() - 20, 60));
    btnUpdate->setAdjustsImageWhenHighlighted(false);
    btnUpdate->setCornerRadius(5);
    btnUpdate->setTag(-1);
    btnUpdate->setBackgroundColor(Format::GetColorWithHex(0xfc4400));
    btnUpdate->setTitle(QStringLiteral("您当前的程序版本过低，需要立即更新，点击转到更新页面"));
    btnUpdate->setTitleColor(Format::GetColorWithHex(0xffffff));
    btnUpdate->setFont(Fonts::named(QStringLiteral("Arial"), 18));
    // TouchDown fires on press, not on release.
    btnUpdate->addAction(Button::Event::TouchDown, [this](Button *sender) { btnUpdateClick(sender); });
    btnUpdate->show();
}

void ClientAppForceUpdateGen::btnUpdateClick(QObject *)
{
    AppDelegate *app = AppDelegate::shared();
    // Nothing happens when there is no app delegate, no server record, or the address is empty.
    if (app && app->serverClientApp && !app->serverClientApp->AppleAppUrl.isEmpty())
        Application::shared().openURL(QUrl(app->serverClientApp->AppleAppUrl));
}
