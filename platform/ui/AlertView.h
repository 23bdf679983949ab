#pragma once

#include "ViewTag.h"
#include "WeakRef.h"

#include <QFrame>
#include <QStringList>

class AlertView;

class AlertViewDelegate : public Referable
{
public:
    virtual void alertViewClickedButtonAtIndex(AlertView *alertView, int buttonIndex)
    {
        Q_UNUSED(alertView);
        Q_UNUSED(buttonIndex);
    }
};

// A non-modal alert over the key window: title, message and buttons, the cancel button first
// (index 0; an empty title makes a blank button, a null one none) and the others after it. It goes away when a button is pressed and then tells its
// delegate which one.
class AlertView : public QFrame
{
    Q_OBJECT
public:
    AlertView(const QString &title, const QString &message, AlertViewDelegate *delegate,
              const QString &cancelButtonTitle, const QStringList &otherButtonTitles = QStringList());
    ~AlertView() override;

    qint64 tag() const { return viewTag(this); }
    void setTag(qint64 tag) { setViewTag(this, tag); }
    QString title() const { return m_title; }
    QString message() const { return m_message; }
    QStringList buttonTitles() const { return m_buttons; }
    int cancelButtonIndex() const { return m_hasCancel ? 0 : -1; }

    void show();
    // Presses a button: the alert is dismissed, then the delegate hears of it.
    void clickButtonAtIndex(int buttonIndex);

    // Alerts on screen now, oldest first.
    static QList<AlertView *> visibleAlerts();

signals:
    void dismissed(int buttonIndex);

private:
    void place();

    QString m_title;
    QString m_message;
    QStringList m_buttons;
    bool m_hasCancel = false;
    bool m_done = false;
    WeakRef<AlertViewDelegate> m_delegate;
};
