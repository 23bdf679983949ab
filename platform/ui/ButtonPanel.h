#pragma once

#include "ViewTag.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QStringList>

// What the alert and the action sheet share: a panel of buttons over the key window (in a
// window of its own when there is none). Pressing a button dismisses it and then reports the
// button's index, once; the panel deletes itself afterwards.
class ButtonPanel : public QFrame
{
    Q_OBJECT
public:
    ~ButtonPanel() override;

    QStringList buttonTitles() const { return m_buttons; }
    qint64 tag() const { return viewTag(this); }
    void setTag(qint64 tag) { setViewTag(this, tag); }

    void show();
    // Presses a button: the panel is dismissed, then the press is reported.
    void clickButtonAtIndex(int index);

protected:
    ButtonPanel() = default;

    void setButtonTitles(const QStringList &titles) { m_buttons = titles; }
    // Sets the frame once the panel is under its host (the key window), or has none.
    virtual void place() = 0;
    virtual void report(int index) = 0;
    // The panel is on screen over its host (null when it has a window of its own).
    virtual void presented(QWidget *host) { Q_UNUSED(host); }

    // The panels of that kind on screen now, oldest first.
    template <typename Panel>
    static QList<Panel *> visiblePanels()
    {
        QList<Panel *> out;
        for (const QPointer<ButtonPanel> &panel : shown())
            if (auto *kind = qobject_cast<Panel *>(panel.data()))
                out.append(kind);
        return out;
    }

private:
    static QList<QPointer<ButtonPanel>> &shown();

    QStringList m_buttons;
    bool m_done = false;
};
