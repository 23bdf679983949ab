#pragma once

#include <QRectF>
#include <QString>

class Button;
class Page;
class QWidget;

// What the two order pages share: the title bar and the login page they open.
namespace OrderPageParts {
// The chrome's title bar on white, titled "确认订单", its back button on `back`.
void titleBar(Page *page, void (*back)(Page *));
// The login page, reference 4, pushed without animation with the bar hidden.
void openLogin(Page *page);
// A button of the order pages: square or rounded, white title in Arial, acting on touch-down.
Button *button(QWidget *parent, const char *name, const QString &title, const QRectF &frame, unsigned background,
               double fontSize, double cornerRadius);
}
