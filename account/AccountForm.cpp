/*
 * Gives the account pages their shared field and button look, trims a field's text to a limit, and
 * swaps a sending button's title for a spinning indicator while a request runs. makeFilledButton
 * and makeOutlinedButton both start from the local makeButton and then set only their colours.
 * enterWaiting and restore work as a pair: enterWaiting returns the indicator it adds to the page,
 * and restore takes that pointer, stops and deletes the indicator and clears the pointer.
 */
#include "AccountForm.h"

#include "ActivityIndicatorView.h"
#include "Button.h"
#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "Screen.h"
#include "ViewTag.h"

#include <QEvent>
#include <QLineEdit>

namespace {
// Shows a field's clear button only while the field is being edited.
class ClearWhileEditing : public QObject
{
public:
    // Parented to the field, so the filter is deleted along with it and needs no other owner.
    explicit ClearWhileEditing(QLineEdit *field)
        : QObject(field)
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter is only installed, by its own constructor, on a QLineEdit, so this cast
        // holds.
        auto *field = static_cast<QLineEdit *>(watched);
        if (event->type() == QEvent::FocusIn)
            field->setClearButtonEnabled(true);
        else if (event->type() == QEvent::FocusOut)
            field->setClearButtonEnabled(false);
        // Returning false lets the field still handle its own focus events.
        return false;
    }
};

Button *makeButton(QWidget *page, const QString &name, const QRectF &frame, const QString &title)
{
    auto *button = new Button(page);
    button->setObjectName(name);
    setFrame(button, frame);
    button->setTitle(title);
    button->setFont(Fonts::named(QStringLiteral("Arial"), 18));
    button->setCornerRadius(5);
    button->setAdjustsImageWhenHighlighted(false);
    button->show();
    return button;
}
}

const QString AccountForm::NoAnswerMessage = QStringLiteral("网络或服务器异常，请稍后重试！");
const QString AccountForm::NotStoredMessage = QStringLiteral("用户信息无法保存，请检查存储空间后重试");

double AccountForm::firstFieldTop()
{
    // System 7 screens start 20 points lower. With a 44-point title bar, for example, the first
    // field's top is 76 there and 56 elsewhere.
    return (Screen::isSystem7() ? 32 : 12) + Screen::titleBarHeight();
}

QRectF AccountForm::controlFrame(double top, double width)
{
    // A negative width means the full width less the two 12-point margins: on a 320-wide screen,
    // 296.
    return QRectF(12, top, width < 0 ? Screen::width() - 24 : width, 40);
}

QLineEdit *AccountForm::makeField(QWidget *page, const QString &name, qint64 tag, const QRectF &frame,
                                  const QString &placeholder, Keyboard keyboard, bool secure)
{
    auto *field = new QLineEdit(page);
    field->setObjectName(name);
    setViewTag(field, tag);
    setFrame(field, frame);
    field->setFont(Fonts::named(QStringLiteral("Arial"), 18));
    field->setPlaceholderText(placeholder);
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The phone's rounded-rect field: white, a hairline grey edge, round corners.
    field->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: #8A8A8A;"
                                        " border: 1px solid #C8C8C8; border-radius: 5px; padding: 0 4px; }"));
    Qt::InputMethodHints hints = Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText;
    if (keyboard == Keyboard::PhonePad)
        hints |= Qt::ImhDialableCharactersOnly;
    else if (keyboard == Keyboard::NumbersAndPunctuation)
        hints |= Qt::ImhPreferNumbers;
    // Secure fields hide their text on screen and mark it sensitive to the input method.
    if (secure) {
        hints |= Qt::ImhHiddenText | Qt::ImhSensitiveData;
        field->setEchoMode(QLineEdit::Password);
    }
    field->setInputMethodHints(hints);
    new ClearWhileEditing(field);
    // "Done" ends the editing.
    QObject::connect(field, &QLineEdit::returnPressed, field, [field]() { field->clearFocus(); });
    field->show();
    return field;
}

Button *AccountForm::makeFilledButton(QWidget *page, const QString &name, const QRectF &frame, const QString &title,
                                      const QColor &background)
{
    Button *button = makeButton(page, name, frame, title);
    button->setBackgroundColor(background);
    button->setTitleColor(Qt::white);
    return button;
}

Button *AccountForm::makeOutlinedButton(QWidget *page, const QString &name, const QRectF &frame,
                                        const QString &title)
{
    Button *button = makeButton(page, name, frame, title);
    const QColor grey = Format::GetColorWithHex(0x666666);
    button->setBackgroundColor(Qt::white);
    button->setBorder(1, grey);
    button->setTitleColor(grey);
    return button;
}

bool AccountForm::cutToLimit(QLineEdit *field, int limit)
{
    if (!field || field->text().size() <= limit)
        return false;
    const QString text = field->text();
    int keep = limit;
    // A cut that would fall between a surrogate pair drops one more unit. For example, "ab"
    // followed by an emoji and "c", cut to 3, keeps only "ab". text.at(keep) exists because the
    // text is longer than limit.
    if (keep > 0 && text.at(keep - 1).isHighSurrogate() && text.at(keep).isLowSurrogate())
        --keep;
    field->setText(text.left(keep));
    return true;
}

ActivityIndicatorView *AccountForm::enterWaiting(QWidget *page, Button *button)
{
    if (!page || !button)
        return nullptr;
    button->setTitle(QString());
    auto *indicator = new ActivityIndicatorView(ActivityIndicatorView::Style::White, page);
    indicator->setObjectName(QStringLiteral("indicator"));
    const QRectF frame = frameOf(button);
    // The wheel is 20 by 20 and sits 10 points below the button's top, so it is vertically centred
    // in a 40-high button. Its left edge is 15 points left of the button's centre.
    setFrame(indicator, QRectF(frame.center().x() - 15, frame.top() + 10, 20, 20));
    indicator->setAlpha(0.5);
    indicator->setCornerRadius(6);
    indicator->setBackgroundColor(Format::GetColorWithHex(0xFC4400));
    indicator->startAnimating();
    indicator->show();
    indicator->raise();
    return indicator;
}

void AccountForm::restore(Button *button, const QString &title, QPointer<ActivityIndicatorView> &indicator)
{
    if (button)
        button->setTitle(title);
    if (indicator) {
        indicator->stopAnimating();
        indicator->hide();
        indicator->deleteLater();
    }
    // Cleared even when the indicator was already gone, so a later enterWaiting on the page sees
    // no wheel and can start again.
    indicator = nullptr;
}
