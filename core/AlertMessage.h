#pragma once

#include <QString>

// The one-button alert: title, message and a closing button; nothing happens when it closes.
class AlertMessage
{
public:
    static void Show(const QString &title, const QString &content, const QString &btnCloseTitle);
};
