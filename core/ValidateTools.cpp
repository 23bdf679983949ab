#include "ValidateTools.h"

#include <QRegularExpression>

bool ValidateTools::ValidateMobile(const QString &text)
{
    // Anchored on the whole text, so a trailing line feed does not slip past "$". Matching is
    // Unicode-aware: \d takes any decimal digit.
    static const QRegularExpression mobile(
        QRegularExpression::anchoredPattern(
            QStringLiteral("^1(3[0-9]|4[0-9]|5[0-35-9]|7[0-9]|8[025-9])\\d{8}$")),
        QRegularExpression::UseUnicodePropertiesOption);
    return mobile.match(text).hasMatch();
}
