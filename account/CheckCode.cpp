#include "CheckCode.h"

#include "Button.h"
#include "Fonts.h"
#include "Geometry.h"
#include "Label.h"
#include "View.h"

#include <QFontMetricsF>
#include <QRandomGenerator>
#include <QWidget>

bool CheckCode::isCodeCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

bool CheckCode::matches(const QString &typed, const QString &code)
{
    return typed.toLower() == code.toLower();
}

QString CheckCode::GenCheckCode(QWidget *view)
{
    QRandomGenerator *random = QRandomGenerator::global();

    // "0" (48) up to "z" (122); the punctuation between the digits and the capitals and between
    // the two alphabets is drawn again, so the 62 characters are equally likely.
    QString code;
    while (code.size() < Length) {
        const QChar c(char16_t(random->bounded(75u) + 48));
        if (isCodeCharacter(c))
            code.append(c);
    }
    if (!view)
        return code;

    const QList<QWidget *> old = view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    qDeleteAll(old);
    if (auto *button = qobject_cast<Button *>(view))
        button->setBackgroundColor(Qt::transparent);
    else if (auto *plain = qobject_cast<View *>(view))
        plain->setBackgroundColor(Qt::transparent);
    else
        view->setAutoFillBackground(false);

    const QFontMetricsF metrics(Fonts::system(16));
    const double sw = metrics.horizontalAdvance(QStringLiteral("S"));
    const double sh = metrics.height();
    const QRectF bounds = frameOf(view);
    const double width = bounds.width();
    const double height = bounds.height();
    const double step = width / Length;
    // A view too small to give a character room to move draws it without an offset rather
    // than dividing by nothing.
    const quint32 playX = quint32(qMax(0.0, double(qint64(step - sw))));
    const quint32 playY = quint32(qMax(0.0, double(qint64(height - sh))));
    auto offset = [random](quint32 play) { return play > 0 ? random->generate() % play : 0u; };

    for (int i = 0; i < Length; ++i) {
        const double x = offset(playX) + i * step - 1;
        const double y = offset(playY);
        auto *label = new Label(QRectF(x, y, width / 4, height), view);
        label->setObjectName(QStringLiteral("checkCodeCharacter%1").arg(i));
        label->setBackgroundColor(Qt::transparent);
        // The phone label's own font.
        label->setFont(Fonts::system(17));
        label->setTextColor(QColor::fromRgbF(float(random->generate() % 100) / 100.0f,
                                             float(random->generate() % 100) / 100.0f,
                                             float(random->generate() % 100) / 100.0f, 1.0f));
        label->setText(code.mid(i, 1));
        label->show();
    }
    return code;
}
