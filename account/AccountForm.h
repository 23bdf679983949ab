#pragma once

#include "NavigationController.h"
#include "Page.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>

class ActivityIndicatorView;
class Button;
class QLineEdit;
class QWidget;

// What the login and registration pages share: where their first field sits, how their
// fields and buttons look, the cut of a field's text to its limit, and the wheel that stands
// in for a button's title while a request runs.
class AccountForm
{
public:
    // Below the title bar: 76 on wide screens, 72 on narrow ones, 56 or 47 before system 7.
    static double firstFieldTop();
    // Every control sits 12 points from the left, 40 high and as wide as the screen less 24
    // unless its page says otherwise.
    static QRectF controlFrame(double top, double width = -1);

    enum class Keyboard { Default, PhonePad, NumbersAndPunctuation };
    // A rounded field in grey Arial 18 with a clear button while it is edited; its return key
    // ends the editing.
    static QLineEdit *makeField(QWidget *page, const QString &name, qint64 tag, const QRectF &frame,
                                const QString &placeholder, Keyboard keyboard, bool secure);
    // A button with a white title on a coloured ground.
    static Button *makeFilledButton(QWidget *page, const QString &name, const QRectF &frame, const QString &title,
                                    const QColor &background);
    // A white button with a grey hairline edge and a grey title.
    static Button *makeOutlinedButton(QWidget *page, const QString &name, const QRectF &frame,
                                      const QString &title);

    // Crossing between the login and registration pages: every page of that kind on the stack
    // is handed the reference and the stack goes back to the first of them; with none there, a
    // new one carrying it is pushed.
    template <class Target, class SetReference>
    static void returnToOrPush(NavigationController *stack, qint32 reference, SetReference setReference)
    {
        if (!stack)
            return;
        QList<Target *> found;
        for (Page *page : stack->viewControllers())
            if (auto *target = qobject_cast<Target *>(page))
                found.append(target);
        if (found.isEmpty()) {
            auto *target = new Target;
            setReference(target, reference);
            stack->pushViewController(target, true);
            return;
        }
        for (Target *target : found)
            setReference(target, reference);
        stack->popToViewController(found.first(), true);
    }

    // Cuts the field's text to its first `limit` characters when it holds more; never between
    // the halves of a character outside the basic plane. True when it cut.
    static bool cutToLimit(QLineEdit *field, int limit);

    // The waiting state of a button: its title goes and a wheel turns over it, added to the page.
    static ActivityIndicatorView *enterWaiting(QWidget *page, Button *button);
    // Gives the button its title back and takes the wheel away.
    static void restore(Button *button, const QString &title, QPointer<ActivityIndicatorView> &indicator);

    // The message of a request that brought no usable answer.
    static const QString NoAnswerMessage; // "网络或服务器异常，请稍后重试！"
    // The message of a login or registration whose user could not be stored on this device.
    static const QString NotStoredMessage; // "用户信息无法保存，请检查存储空间后重试"
};
