#pragma once

#include <QColor>
#include <QString>
#include <functional>

class AlertViewDelegate;
class Button;
class QLineEdit;
class QWidget;

// The look shared by the password-recovery pages: controls 12 points in from
// the left, as wide as the screen less 24 and 40 high, rounded fields in grey Arial 18, and
// buttons with round corners.
namespace UserGetPassControls {

// Top of the first field under the title bar: 96, 92, 76 or 67 by screen class.
double firstFieldTop();

// A field at `top`. Kinds: a number pad field, or a secret one (numbers and punctuation, no
// correction or capitals, clear button while editing).
enum class FieldKind { NumberPad, Secret };
QLineEdit *field(QWidget *page, const QString &name, const QString &placeholder, double top, FieldKind kind);

// A button at `top` with a white title on that colour.
Button *button(QWidget *page, const QString &name, const QString &title, double top, const QColor &background,
               const QColor &titleColor = Qt::white);
// A 1-point edge around the control, drawn over it and letting taps through.
void addBorder(QWidget *control, const QColor &colour);

// A one-button alert. An empty caption still gives a (blank) button, so that the alert can be
// closed.
void showAlert(const QString &title, const QString &message, const QString &buttonTitle,
               AlertViewDelegate *delegate = nullptr, qint64 tag = 0);

}
