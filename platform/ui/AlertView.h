#pragma once

#include "ButtonPanel.h"
#include "WeakRef.h"

#include <QPointer>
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

// An alert over the key window: title, message and buttons, the cancel button first (index 0;
// an empty title makes a blank button, a null one none) and the others after it. It goes away
// when a button is pressed and then tells its delegate which one.
//
// It is the system's alert: while it is up, the window beneath it is dimmed and takes no tap,
// drag, wheel or key; only its own buttons do, and a touch under way when it comes is
// cancelled. It stays over the window, whatever the pages beneath do, until one of its buttons
// is pressed; a delegate that has gone by then hears nothing.
class AlertView : public ButtonPanel
{
    Q_OBJECT
public:
    AlertView(const QString &title, const QString &message, AlertViewDelegate *delegate,
              const QString &cancelButtonTitle, const QStringList &otherButtonTitles = QStringList());

    QString title() const { return m_title; }
    QString message() const { return m_message; }
    int cancelButtonIndex() const { return m_hasCancel ? 0 : -1; }

    ~AlertView() override;

    // Alerts on screen now, oldest first.
    static QList<AlertView *> visibleAlerts() { return visiblePanels<AlertView>(); }

signals:
    void dismissed(int buttonIndex);

protected:
    void place() override;
    // The alert is gone by now; the delegate hears which button it was.
    void report(int buttonIndex) override;
    void presented(QWidget *host) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_title;
    QString m_message;
    bool m_hasCancel = false;
    WeakRef<AlertViewDelegate> m_delegate;
    QPointer<QWidget> m_cover; // dims and catches the window beneath
};
