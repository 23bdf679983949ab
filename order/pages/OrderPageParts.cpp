#include "OrderPageParts.h"

#include "BaseGen.h"
#include "Button.h"
#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "Page.h"
#include "UserCentreLogin.h"
#include "View.h"

void OrderPageParts::titleBar(Page *page, void (*back)(Page *))
{
    BaseGen *gen = BaseGen::GenTitleBar(page, QStringLiteral("确认订单"), [page, back](Button *) { back(page); });
    if (gen && gen->viewOfTitleBar)
        gen->viewOfTitleBar->setBackgroundColor(Format::GetColorWithHex(0xFFFFFF));
}

void OrderPageParts::openLogin(Page *page)
{
    UserCentreLogin::openUserLoginGen(page, 4);
}

Button *OrderPageParts::button(QWidget *parent, const char *name, const QString &title, const QRectF &frame,
                               unsigned background, double fontSize, double cornerRadius)
{
    auto *button = new Button(parent);
    button->setObjectName(QLatin1String(name));
    setFrame(button, frame);
    button->setTitle(title);
    button->setTitleColor(Qt::white);
    button->setFont(Fonts::named(QStringLiteral("Arial"), fontSize));
    button->setBackgroundColor(Format::GetColorWithHex(background));
    button->setCornerRadius(cornerRadius);
    return button;
}
