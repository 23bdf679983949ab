/*
 * Builds the controls shared by the recovery pages. frameAt gives every field and button the same
 * left inset, width and height, so a page only chooses a top. field styles a QLineEdit for its
 * kind, and secret fields also get a ClearWhileEditing filter. addBorder lays a Border widget over
 * a control, and showAlert creates a one-button AlertView.
 */
#include "UserGetPassControls.h"

#include "AlertView.h"
#include "Button.h"
#include "Fonts.h"
#include "Geometry.h"
#include "Page.h"
#include "Screen.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

namespace {
const double Left = 12;
const double Height = 40;

QRectF frameAt(double top)
{
    // With a screen 320 wide, frameAt(100) is QRectF(12, 100, 296, 40).
    return QRectF(Left, top, Screen::width() - 2 * Left, Height);
}

// Shows the clear button only while its field is being edited.
class ClearWhileEditing : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only line edits react; any other watched object passes through untouched.
        if (auto *line = qobject_cast<QLineEdit *>(watched)) {
            if (event->type() == QEvent::FocusIn)
                line->setClearButtonEnabled(true);
            else if (event->type() == QEvent::FocusOut)
                line->setClearButtonEnabled(false);
        }
        // Returning false lets the field still receive and handle the focus event.
        return false;
    }
};

class Border : public QWidget
{
public:
    Border(QWidget *control, const QColor &colour, double radius)
        : QWidget(control), m_colour(colour), m_radius(radius)
    {
        // The border is transparent to the mouse, so taps on it reach the control underneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(control->rect());
        // The border watches its control and refits to the control's rectangle on each resize.
        control->installEventFilter(this);
        show();
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_colour, 1));
        painter.setBrush(Qt::NoBrush);
        // Moving half a pixel in on each side keeps the 1-pixel pen inside the widget instead of
        // clipped at its edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    }

private:
    QColor m_colour;
    double m_radius;
};
}

namespace UserGetPassControls {

double firstFieldTop()
{
    // With isSystem7 and a title bar of 44, this gives 52 + 44 = 96.
    return (Screen::isSystem7() ? 52 : 32) + Screen::titleBarHeight();
}

QLineEdit *field(QWidget *page, const QString &name, const QString &placeholder, double top, FieldKind kind)
{
    // The field is parented to the page, which owns and deletes it.
    auto *line = new QLineEdit(page);
    line->setObjectName(name);
    setFrame(line, frameAt(top));
    line->setFont(Fonts::named(QStringLiteral("Arial"), 18));
    line->setPlaceholderText(placeholder);
    // The phone's rounded-rect field: white, a hairline grey edge, round corners.
    line->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: #8A8A8A;"
                                       " border: 1px solid #C8C8C8; border-radius: 5px; padding: 0 4px; }"));
    if (kind == FieldKind::NumberPad) {
        line->setInputMethodHints(Qt::ImhDigitsOnly);
    } else {
        line->setEchoMode(QLineEdit::Password);
        line->setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase |
                                  Qt::ImhSensitiveData | Qt::ImhHiddenText);
        // The filter is parented to the field, so it is deleted along with it.
        line->installEventFilter(new ClearWhileEditing(line));
    }
    line->show();
    return line;
}

Button *button(QWidget *page, const QString &name, const QString &title, double top, const QColor &background,
               const QColor &titleColor)
{
    auto *btn = new Button(page);
    btn->setObjectName(name);
    setFrame(btn, frameAt(top));
    btn->setBackgroundColor(background);
    btn->setCornerRadius(5);
    btn->setTitle(title);
    btn->setTitleColor(titleColor);
    btn->setFont(Fonts::named(QStringLiteral("Arial"), 18));
    btn->show();
    return btn;
}

void addBorder(QWidget *control, const QColor &colour)
{
    // The border is a child of the control and owned by it, so no pointer to it is kept.
    new Border(control, colour, 5);
}

void showAlert(const QString &title, const QString &message, const QString &buttonTitle, AlertViewDelegate *delegate,
               qint64 tag)
{
    // A blank button title still makes a button.
    auto *alert = new AlertView(title, message, delegate, buttonTitle.isNull() ? QStringLiteral("") : buttonTitle);
    // The tag lets a delegate tell its alerts apart.
    alert->setTag(tag);
    alert->show();
}

}
