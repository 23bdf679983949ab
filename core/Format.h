#pragma once

#include "Decimal.h"

#include <QColor>
#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QVariant>
#include <optional>
#include <span>

// Conversions used everywhere: the portal's texts to numbers, decimals and dates, the display
// texts of dates, colours from 0xRRGGBB and HTML to plain text.
class Format
{
public:
    Format() = delete;

    // Texts only, read like C's atoi as a 32-bit signed number (saturating) and widened with its
    // sign, so "-1" gives 18446744073709551615. Nothing, null and empty give 0.
    static quint64 NSStringToNSUInteger(const QString &text);
    // A JSON number counts as its decimal text: truncated toward zero and saturated the same
    // way (12.7 gives 12, 1e10 gives 2147483647). Booleans, arrays and objects give 0.
    static quint64 NSStringToNSUInteger(const QJsonValue &value);
    // Property-list and settings values: texts as above, integers and reals as JSON numbers,
    // anything else (invalid, booleans, data) 0.
    static quint64 NSStringToNSUInteger(const QVariant &value);

    static std::optional<double> NSStringToNSNumber(const QString &text);
    static std::optional<Decimal> NSStringToNSDecimalNumber(const QString &text);
    // Texts as above, a JSON number through its shortest decimal text; booleans, arrays and
    // objects are unreadable (not-a-number).
    static std::optional<Decimal> NSStringToNSDecimalNumber(const QJsonValue &value);
    static QString NSNumberToNSString(const std::optional<double> &number);

    static QDateTime NSStringToNSDate(const QString &text);
    static QDateTime NSStringToNSDate(const QJsonValue &value); // texts only
    static QString NSDateToNSString(const QDateTime &date);

    static QString GetTimeInfoWithDateString(const QDateTime &date);
    static QString CompareCurrentTime(const QDateTime &date);
    static QString IntervalSinceNow(const QString &text);
    static double GetIntervalSinceNow(const QString &text);

    static QColor GetColorWithHexAlpha(qint64 hex, double alpha);
    static QColor GetColorWithHex(qint64 hex);
    static QString GetHexFromUIColor(const QColor &color);

    static void ShowSystemFont();

    static QString filterHTML(const QString &text);
    static QString convHTML(const QString &text);

    // The named entities convHTML replaces, in table order.
    struct HtmlEntity
    {
        const char *name; // without "&" and ";"
        char16_t character;
    };
    static std::span<const HtmlEntity> htmlEntities();
};
