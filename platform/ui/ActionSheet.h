#pragma once

#include "ViewTag.h"

#include <QFrame>
#include <QStringList>
#include <functional>

// A sheet of choices that rises from the bottom of the key window, the cancel choice last (a
// null cancel title makes no cancel choice). It goes away when a choice is pressed and then
// reports its index.
class ActionSheet : public QFrame
{
    Q_OBJECT
public:
    ActionSheet(const QString &title, const QStringList &buttons, const QString &cancelTitle,
                std::function<void(int index)> chosen);
    ~ActionSheet() override;

    QString title() const { return m_title; }
    QStringList buttonTitles() const { return m_buttons; } // cancel included, last
    int cancelButtonIndex() const { return m_hasCancel ? int(m_buttons.size()) - 1 : -1; }
    // The choice shown in red, as one that destroys or throws away; -1 for none.
    void setDestructiveButtonIndex(int index);
    int destructiveButtonIndex() const { return m_destructive; }
    qint64 tag() const { return viewTag(this); }
    void setTag(qint64 tag) { setViewTag(this, tag); }

    void show();
    void clickButtonAtIndex(int index);

    static QList<ActionSheet *> visibleSheets();

private:
    QString m_title;
    QStringList m_buttons;
    std::function<void(int)> m_chosen;
    bool m_done = false;
    bool m_hasCancel = true;
    int m_destructive = -1;
};
