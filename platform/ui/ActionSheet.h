#pragma once

#include "ButtonPanel.h"

#include <QStringList>
#include <functional>

// A sheet of choices that rises from the bottom of the key window, the cancel choice last (a
// null cancel title makes no cancel choice). It goes away when a choice is pressed and then
// reports its index.
class ActionSheet : public ButtonPanel
{
    Q_OBJECT
public:
    ActionSheet(const QString &title, const QStringList &buttons, const QString &cancelTitle,
                std::function<void(int index)> chosen);

    QString title() const { return m_title; }
    // The button titles hold the cancel choice last.
    int cancelButtonIndex() const { return m_hasCancel ? int(buttonTitles().size()) - 1 : -1; }
    // The choice shown in red, as one that destroys or throws away; -1 for none.
    void setDestructiveButtonIndex(int index);
    int destructiveButtonIndex() const { return m_destructive; }

    static QList<ActionSheet *> visibleSheets() { return visiblePanels<ActionSheet>(); }

protected:
    void place() override;
    void report(int index) override;

private:
    QString m_title;
    std::function<void(int)> m_chosen;
    bool m_hasCancel = true;
    int m_destructive = -1;
};
