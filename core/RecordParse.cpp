#include "RecordParse.h"

#include <cmath>

QString RecordParse::text(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // Whole numbers as integers ("12", not "12.0"); others in their shortest form.
        // (Only inside the 64-bit range: converting a larger number is undefined.)
        if (std::abs(d) < 9.2e18 && d == double(qint64(d)))
            return QString::number(qint64(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return QString();
    }
}

bool RecordParse::isPositiveInSingle(const std::optional<Decimal> &amount)
{
    return (amount ? float(amount->toDouble()) : 0.0f) > 0.0f;
}
