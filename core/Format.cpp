#include "Format.h"

#include "Clock.h"
#include "NumberText.h"
#include "TesseraAttributedLabelHtml.h"

#include <QFontDatabase>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QRgba64>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

namespace {
constexpr qint64 kIntMax = std::numeric_limits<qint32>::max();
constexpr qint64 kIntMin = std::numeric_limits<qint32>::min();

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// A 32-bit signed value widened with its sign, so -1 becomes 2^64 - 1.
quint64 widen(qint64 value)
{
    return quint64(qBound(kIntMin, value, kIntMax));
}

// A number counts as its positional decimal text, which the 32-bit reader truncates at the point.
quint64 fromNumber(double number)
{
    if (std::isnan(number))
        return 0;
    if (number >= double(kIntMax))
        return widen(kIntMax);
    if (number <= double(kIntMin))
        return widen(kIntMin);
    return widen(qint64(number));
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

double secondsBetween(const QDateTime &from, const QDateTime &to)
{
    // An invalid date gives 0: a missing date counts as now.
    return from.msecsTo(to) / 1000.0;
}

// C's printf rather than QString::asprintf: Qt rounds halves away from zero ("%.0f" of 2.5 is
// "3"), printf to even ("2"), and the display texts follow printf.
QString printfNumber(const char *format, double value)
{
    char buffer[400]; // room for "%f" of any double
    std::snprintf(buffer, sizeof buffer, format, value);
    return QString::fromLatin1(buffer);
}

// "%f" with the fraction and its point cut off: the whole part, truncated toward zero.
QString wholePart(double value)
{
    QString text = printfNumber("%f", value);
    text.chop(7);
    return text;
}

QDateTime parseLongDate(const QString &text)
{
    return QDateTime::fromString(text, kDateTimeFormat);
}

// HTML 4's characters, except eleven entries the pages have always shown differently: nbsp (plain
// space), iexcl, cent, circ, pound, yen, brvbar, ieth, acute, oline and sim. Keep them so.
constexpr Format::HtmlEntity kHtmlEntities[] = {
    {"quot", u'"'}, {"amp", u'&'}, {"lt", u'<'}, {"gt", u'>'},
    {"nbsp", u' '},
    {"iexcl", u'?'},
    {"Aacute", u'\u00C1'}, {"aacute", u'\u00E1'},
    {"cent", u'\uFFE0'},
    {"circ", u'\u00C2'},
    {"acirc", u'\u00E2'},
    {"pound", u'\uFFE1'},
    {"Atilde", u'\u00C3'}, {"atilde", u'\u00E3'}, {"curren", u'\u00A4'},
    {"Auml", u'\u00C4'}, {"auml", u'\u00E4'},
    {"yen", u'\uFFE5'},
    {"Aring", u'\u00C5'}, {"aring", u'\u00E5'},
    {"brvbar", u'|'},
    {"AElig", u'\u00C6'}, {"aelig", u'\u00E6'}, {"sect", u'\u00A7'},
    {"Ccedil", u'\u00C7'}, {"ccedil", u'\u00E7'}, {"uml", u'\u00A8'},
    {"Egrave", u'\u00C8'}, {"egrave", u'\u00E8'}, {"copy", u'\u00A9'},
    {"Eacute", u'\u00C9'}, {"eacute", u'\u00E9'}, {"ordf", u'\u00AA'},
    {"Ecirc", u'\u00CA'}, {"ecirc", u'\u00EA'}, {"laquo", u'\u00AB'},
    {"Euml", u'\u00CB'}, {"euml", u'\u00EB'}, {"not", u'\u00AC'},
    {"Igrave", u'\u00CC'}, {"igrave", u'\u00EC'},
    {"Iacute", u'\u00CD'}, {"iacute", u'\u00ED'}, {"reg", u'\u00AE'},
    {"Icirc", u'\u00CE'}, {"icirc", u'\u00EE'}, {"macr", u'\u00AF'},
    {"Iuml", u'\u00CF'}, {"iuml", u'\u00EF'}, {"deg", u'\u00B0'},
    {"ETH", u'\u00D0'},
    {"ieth", u'\u00F0'},
    {"plusmn", u'\u00B1'},
    {"Ntilde", u'\u00D1'}, {"ntilde", u'\u00F1'}, {"sup2", u'\u00B2'},
    {"Ograve", u'\u00D2'}, {"ograve", u'\u00F2'}, {"sup3", u'\u00B3'},
    {"Oacute", u'\u00D3'}, {"oacute", u'\u00F3'},
    {"acute", u'\u2032'},
    {"Ocirc", u'\u00D4'}, {"ocirc", u'\u00F4'}, {"micro", u'\u00B5'},
    {"Otilde", u'\u00D5'}, {"otilde", u'\u00F5'}, {"para", u'\u00B6'},
    {"Ouml", u'\u00D6'}, {"ouml", u'\u00F6'}, {"middot", u'\u00B7'},
    {"times", u'\u00D7'}, {"divide", u'\u00F7'}, {"cedil", u'\u00B8'},
    {"Oslash", u'\u00D8'}, {"oslash", u'\u00F8'}, {"sup1", u'\u00B9'},
    {"Ugrave", u'\u00D9'}, {"ugrave", u'\u00F9'}, {"ordm", u'\u00BA'},
    {"Uacute", u'\u00DA'}, {"uacute", u'\u00FA'}, {"raquo", u'\u00BB'},
    {"Ucirc", u'\u00DB'}, {"ucirc", u'\u00FB'}, {"frac14", u'\u00BC'},
    {"Uuml", u'\u00DC'}, {"uuml", u'\u00FC'}, {"frac12", u'\u00BD'},
    {"Yacute", u'\u00DD'}, {"yacute", u'\u00FD'}, {"frac34", u'\u00BE'},
    {"THORN", u'\u00DE'}, {"thorn", u'\u00FE'}, {"iquest", u'\u00BF'},
    {"szlig", u'\u00DF'}, {"yuml", u'\u00FF'},
    {"Agrave", u'\u00C0'}, {"agrave", u'\u00E0'},
    {"hellip", u'\u2026'}, {"prime", u'\u2032'}, {"Prime", u'\u2033'},
    {"oline", u'\uFFE3'},
    {"larr", u'\u2190'}, {"uarr", u'\u2191'}, {"rarr", u'\u2192'}, {"darr", u'\u2193'},
    {"Alpha", u'\u0391'}, {"Beta", u'\u0392'}, {"Gamma", u'\u0393'}, {"Delta", u'\u0394'},
    {"Epsilon", u'\u0395'}, {"Zeta", u'\u0396'}, {"Eta", u'\u0397'}, {"Theta", u'\u0398'},
    {"Iota", u'\u0399'}, {"Kappa", u'\u039A'}, {"Lambda", u'\u039B'}, {"Mu", u'\u039C'},
    {"Nu", u'\u039D'}, {"Xi", u'\u039E'}, {"Omicron", u'\u039F'}, {"Pi", u'\u03A0'},
    {"Rho", u'\u03A1'}, {"Sigma", u'\u03A3'}, {"Tau", u'\u03A4'}, {"Upsilon", u'\u03A5'},
    {"Phi", u'\u03A6'}, {"Chi", u'\u03A7'}, {"Psi", u'\u03A8'}, {"Omega", u'\u03A9'},
    {"alpha", u'\u03B1'}, {"beta", u'\u03B2'}, {"gamma", u'\u03B3'}, {"delta", u'\u03B4'},
    {"epsilon", u'\u03B5'}, {"zeta", u'\u03B6'}, {"eta", u'\u03B7'}, {"theta", u'\u03B8'},
    {"iota", u'\u03B9'}, {"kappa", u'\u03BA'}, {"lambda", u'\u03BB'}, {"mu", u'\u03BC'},
    {"nu", u'\u03BD'}, {"xi", u'\u03BE'}, {"omicron", u'\u03BF'}, {"pi", u'\u03C0'},
    {"rho", u'\u03C1'}, {"sigma", u'\u03C3'}, {"tau", u'\u03C4'}, {"upsilon", u'\u03C5'},
    {"phi", u'\u03C6'}, {"chi", u'\u03C7'}, {"psi", u'\u03C8'}, {"omega", u'\u03C9'},
    {"isin", u'\u2208'}, {"prod", u'\u220F'}, {"sum", u'\u2211'}, {"radic", u'\u221A'},
    {"prop", u'\u221D'}, {"infin", u'\u221E'}, {"ang", u'\u2220'}, {"and", u'\u2227'},
    {"or", u'\u2228'}, {"cap", u'\u2229'}, {"cup", u'\u222A'}, {"int", u'\u222B'},
    {"there4", u'\u2234'},
    {"sim", u'\uFF5E'},
    {"asymp", u'\u2248'}, {"ne", u'\u2260'}, {"equiv", u'\u2261'}, {"le", u'\u2264'},
    {"ge", u'\u2265'}, {"oplus", u'\u2295'}, {"perp", u'\u22A5'},
    {"ndash", u'\u2013'}, {"mdash", u'\u2014'}, {"lsquo", u'\u2018'}, {"rsquo", u'\u2019'},
    {"ldquo", u'\u201C'}, {"rdquo", u'\u201D'}, {"permil", u'\u2030'}, {"euro", u'\u20AC'},
};

struct EntityLookup
{
    QHash<QString, QChar> byName;
    qsizetype longestName = 0;
};

const EntityLookup &entityLookup()
{
    static const EntityLookup lookup = [] {
        EntityLookup l;
        for (const Format::HtmlEntity &e : kHtmlEntities) {
            const QString name = QString::fromLatin1(e.name);
            l.byName.insert(name, QChar(e.character));
            l.longestName = qMax(l.longestName, name.size());
        }
        return l;
    }();
    return lookup;
}

// One left-to-right pass: a replacement is never read again, so "&amp;lt;" becomes "&lt;" and
// not "<".
QString replaceEntities(const QString &text)
{
    if (!text.contains(u'&'))
        return text;
    const EntityLookup &lookup = entityLookup();
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype amp = text.indexOf(u'&', i);
        if (amp < 0) {
            out.append(QStringView(text).mid(i));
            break;
        }
        out.append(QStringView(text).mid(i, amp - i));
        i = amp + 1;
        const qsizetype last = qMin(n - 1, amp + 1 + lookup.longestName);
        for (qsizetype j = amp + 2; j <= last; ++j) {
            if (text.at(j) != u';')
                continue;
            const auto it = lookup.byName.constFind(text.mid(amp + 1, j - amp - 1));
            if (it != lookup.byName.constEnd()) {
                out.append(*it);
                i = j + 1;
            }
            break;
        }
        if (i == amp + 1)
            out.append(u'&');
    }
    return out;
}
}

quint64 Format::NSStringToNSUInteger(const QString &text)
{
    const qsizetype n = text.size();
    const auto [start, negative] = NumberText::lead(text);
    qsizetype i = start;
    qint64 value = 0;
    for (; i < n && isAsciiDigit(text.at(i)); ++i)
        value = qMin(value * 10 + (text.at(i).unicode() - u'0'), kIntMax + 1);
    return widen(negative ? -value : value);
}

quint64 Format::NSStringToNSUInteger(const QJsonValue &value)
{
    if (value.isString())
        return NSStringToNSUInteger(value.toString());
    if (value.isDouble())
        return fromNumber(value.toDouble());
    return 0;
}

quint64 Format::NSStringToNSUInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return NSStringToNSUInteger(value.toString());
    case QMetaType::Int:
    case QMetaType::LongLong:
        return widen(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return widen(qint64(qMin<qulonglong>(value.toULongLong(), kIntMax)));
    case QMetaType::Double:
    case QMetaType::Float:
        return fromNumber(value.toDouble());
    default:
        return 0;
    }
}

std::optional<double> Format::NSStringToNSNumber(const QString &text)
{
    // What a plain number formatter reads: the whole text is one number in the "." notation.
    static const QRegularExpression number(QRegularExpression::anchoredPattern(
        QStringLiteral("[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?")));
    if (text.isNull() || !number.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok)
        return std::nullopt;
    // The value is a single-precision float, as text-to-float gives it.
    return double(float(value));
}

std::optional<Decimal> Format::NSStringToNSDecimalNumber(const QString &text)
{
    if (text.isNull())
        return std::nullopt;
    return Decimal::fromString(text);
}

std::optional<Decimal> Format::NSStringToNSDecimalNumber(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    if (value.isString())
        return NSStringToNSDecimalNumber(value.toString());
    if (value.isDouble())
        return Decimal::fromString(QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest));
    return Decimal::notANumber();
}

QString Format::NSNumberToNSString(const std::optional<double> &number)
{
    if (!number)
        return QStringLiteral("");
    const double v = *number;
    if (std::isnan(v))
        return QStringLiteral("NaN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("∞") : QStringLiteral("-∞");
    // A plain formatter writes no fraction digits and rounds half to even (the default FPU mode).
    const double rounded = std::nearbyint(v);
    if (rounded == 0)
        return std::signbit(v) ? QStringLiteral("-0") : QStringLiteral("0");
    return QString::number(rounded, 'f', 0);
}

namespace {
// The digits at [from, from + count) as a number; -1 when any of them is not a digit.
int digitsAt(const QString &text, int from, int count)
{
    int value = 0;
    for (int n = from; n < from + count; ++n) {
        const char16_t c = text.at(n).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The portal's "yyyy-MM-dd HH:mm:ss" and "yyyy-MM-dd" read directly: the general parser costs
// tens of microseconds a date, and a list of thousands of records carries thousands of dates.
// Null when the text is not exactly of that shape or names no local time; the general parser
// decides then.
std::optional<QDateTime> quickDate(const QString &text)
{
    const int size = int(text.size());
    if ((size != 10 && size != 19) || text.at(4) != u'-' || text.at(7) != u'-')
        return std::nullopt;
    const int year = digitsAt(text, 0, 4), month = digitsAt(text, 5, 2), day = digitsAt(text, 8, 2);
    if (year < 1 || month < 0 || day < 0)
        return std::nullopt;
    const QDate date(year, month, day);
    QTime time(0, 0);
    if (size == 19) {
        if (text.at(10) != u' ' || text.at(13) != u':' || text.at(16) != u':')
            return std::nullopt;
        time = QTime(digitsAt(text, 11, 2), digitsAt(text, 14, 2), digitsAt(text, 17, 2));
    }
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QDateTime local(date, time);
    if (!local.isValid() || local.date() != date || local.time() != time)
        return std::nullopt;
    return local;
}
}

QDateTime Format::NSStringToNSDate(const QString &text)
{
    if (text.isEmpty())
        return {};
    if (const std::optional<QDateTime> quick = quickDate(text))
        return *quick;
    return QDateTime::fromString(text, text.size() < 11 ? kDateFormat : kDateTimeFormat);
}

QDateTime Format::NSStringToNSDate(const QJsonValue &value)
{
    return value.isString() ? NSStringToNSDate(value.toString()) : QDateTime();
}

QString Format::NSDateToNSString(const QDateTime &date)
{
    if (!date.isValid())
        return {};
    return date.toLocalTime().toString(kDateTimeFormat);
}

QString Format::GetTimeInfoWithDateString(const QDateTime &date)
{
    const double elapsed = secondsBetween(date, Clock::now());
    if (elapsed < 7200) {
        double minutes = elapsed / 60;
        if (minutes <= 0)
            minutes = 1;
        return printfNumber("%.0f", minutes) + QStringLiteral("分钟前");
    }
    return QLocale(QLocale::Chinese, QLocale::China).toString(date.toLocalTime(), kDateTimeFormat);
}

QString Format::CompareCurrentTime(const QDateTime &date)
{
    const qint64 elapsedMs = date.msecsTo(Clock::now());
    if (elapsedMs < 60 * 1000)
        return QStringLiteral("刚刚");
    const qint64 minutes = elapsedMs / (60 * 1000);
    if (minutes <= 59)
        return QStringLiteral("%1分前").arg(minutes);
    if (minutes <= 1439)
        return QStringLiteral("%1小前").arg(minutes / 60);
    if (minutes <= 43199)
        return QStringLiteral("%1天前").arg(minutes / 1440);
    if (minutes > 518399)
        return QStringLiteral("%1年前").arg(minutes / 518400);
    return QStringLiteral("%1月前").arg(minutes / 43200);
}

QString Format::IntervalSinceNow(const QString &text)
{
    const double seconds = GetIntervalSinceNow(text);
    // Exactly one hour or one day falls between the ranges and gives an empty text.
    QString result = QStringLiteral("");
    if (seconds / 3600 < 1)
        result = wholePart(seconds / 60) + QStringLiteral("分");
    if (seconds / 3600 > 1 && seconds / 86400 < 1)
        result = wholePart(seconds / 3600) + QStringLiteral("小时");
    if (seconds / 86400 > 1)
        result = wholePart(seconds / 86400) + QStringLiteral("天");
    return result;
}

double Format::GetIntervalSinceNow(const QString &text)
{
    // Fractions of a second ("2016-01-27 08:30:00.000") are dropped.
    return secondsBetween(Clock::now(), parseLongDate(text.section(u'.', 0, 0)));
}

QColor Format::GetColorWithHexAlpha(qint64 hex, double alpha)
{
    return QColor::fromRgbF(((hex >> 16) & 0xff) / 255.0f, ((hex >> 8) & 0xff) / 255.0f,
                            (hex & 0xff) / 255.0f, float(alpha));
}

QColor Format::GetColorWithHex(qint64 hex)
{
    return GetColorWithHexAlpha(hex, 1.0);
}

QString Format::GetHexFromUIColor(const QColor &color)
{
    switch (color.spec()) {
    case QColor::Rgb:
    case QColor::ExtendedRgb:
    case QColor::Hsv:
    case QColor::Hsl:
        break;
    default: // CMYK and invalid colours have no RGB components of their own
        return QStringLiteral("#FFFFFF");
    }
    const QRgba64 rgba = color.toRgb().rgba64();
    // Component x 255 truncated, computed on the stored 16-bit value so that 0xfc stays 0xfc.
    auto byte = [](quint16 component) { return uint(component) * 255u / 65535u; };
    return QString::asprintf("#%x%x%x", byte(rgba.red()), byte(rgba.green()), byte(rgba.blue()));
}

void Format::ShowSystemFont()
{
    const QStringList families = QFontDatabase::families();
    for (const QString &family : families) {
        std::printf("Family: %s \n", family.toUtf8().constData());
        const QStringList styles = QFontDatabase::styles(family);
        for (const QString &style : styles)
            std::printf("\tFont: %s \n", (family + u' ' + style).toUtf8().constData());
    }
    std::fflush(stdout);
}

QString Format::filterHTML(const QString &text)
{
    // Tags are found in the text as given and removed from the result wherever they occur, one
    // tag after another, so that what a removal joins into a tag goes in a later tag's turn.
    QList<QStringView> tags;
    QString unclosed;
    const qsizetype n = text.size();
    qsizetype pos = 0;
    while (pos < n) {
        const qsizetype open = text.indexOf(u'<', pos);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(u'>', open);
        if (close < 0) {
            // A lone "<" reaches to the end of the text.
            unclosed = text.mid(open) + u'>';
            tags.append(unclosed);
            break;
        }
        tags.append(QStringView(text).mid(open, close + 1 - open));
        pos = close;
    }
    return TesseraAttributedLabelHtml::replaceInTurn(text, tags, QStringView());
}

QString Format::convHTML(const QString &text)
{
    QString s = text;
    s.remove(u'\n');
    s.remove(u'\r');
    s.replace(QStringLiteral("<br /><br />"), QStringLiteral("\n"));
    s.replace(QStringLiteral("<br />"), QStringLiteral("\n"));
    s.remove(QStringLiteral("<p>&nbsp;</p>"));
    s.remove(QStringLiteral("<p>"));
    s.replace(QStringLiteral("</p>"), QStringLiteral("\n"));
    return replaceEntities(s);
}

std::span<const Format::HtmlEntity> Format::htmlEntities()
{
    return kHtmlEntities;
}
