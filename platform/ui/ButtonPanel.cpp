/*
 * Shows button panels over the key window and keeps each shown one in a shared list, oldest first;
 * a press dismisses the panel, reports its index once and deletes it.
 */
#include "ButtonPanel.h"

#include "PhoneWindow.h"

ButtonPanel::~ButtonPanel()
{
    shown().removeAll(this);
}

QList<QPointer<ButtonPanel>> &ButtonPanel::shown()
{
    static QList<QPointer<ButtonPanel>> list;
    return list;
}

void ButtonPanel::show()
{
    PhoneWindow *window = PhoneWindow::keyWindow();
    if (window)
        setParent(window);
    else
        setWindowFlags(Qt::Tool);
    place();
    QFrame::show();
    raise();
    // Removing first keeps one entry per panel and moves a panel shown again to the newest end.
    shown().removeAll(this);
    shown().append(this);
    presented(window);
}

void ButtonPanel::clickButtonAtIndex(int index)
{
    if (m_done || index < 0 || index >= m_buttons.size())
        return;
    m_done = true;
    hide();
    shown().removeAll(this);
    report(index);
    deleteLater();
}
