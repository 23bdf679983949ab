/*
 * Shows a one-button alert with no delegate, so its closing triggers nothing.
 */
#include "AlertMessage.h"

#include "AlertView.h"

void AlertMessage::Show(const QString &title, const QString &content, const QString &btnCloseTitle)
{
    auto *alert = new AlertView(title, content, nullptr, btnCloseTitle);
    alert->show();
}
