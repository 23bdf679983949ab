/*
 * Qt Test cases for the Format helpers: lenient number reading into unsigned, double and Decimal
 * values, Decimal arithmetic, ordering and its 38-digit limit, date reading and printing in local
 * time, relative-time phrases measured from Clock's time, conversion between colors and hex, and
 * HTML tag stripping and entity conversion. initTestCase sets the process time zone once, and init
 * fixes Clock at kNow before every test, so each relative-time row is an exact number of seconds
 * before or after that instant. Most slots are table driven: a _data slot lists the rows and the
 * paired slot reads them with QFETCH.
 */
#include "Clock.h"
#include "Decimal.h"
#include "Format.h"
#include "TestEnvironment.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>
#include <ctime>

// Lets QCOMPARE print decimals.
char *toString(const Decimal &d)
{
    // QTest frees the returned text with delete[], so it must be a qstrdup copy rather than a
    // pointer into the temporary QByteArray, which dies at the end of the statement.
    return qstrdup(d.toString().toUtf8().constData());
}

namespace {
// All bits set, which is how -1 reads after sign extension to 64 bits.
const quint64 kMinusOne = std::numeric_limits<quint64>::max();
// 2^64 − 2^31 = 18446744073709551616 − 2147483648.
const quint64 kIntMinWidened = 18446744071562067968ULL; // -2147483648 widened
// No time spec is given, so this is local time; init sets Clock to it before each test.
const QDateTime kNow(QDate(2016, 1, 27), QTime(12, 0, 0));

Decimal dec(const char *text)
{
    // Shorthand that reads a Latin-1 literal as a Decimal.
    return Decimal::fromString(QString::fromLatin1(text));
}
}

class TestFormat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void unsignedFromText_data();
    void unsignedFromText();
    void unsignedFromJson_data();
    void unsignedFromJson();
    void unsignedFromVariant_data();
    void unsignedFromVariant();

    void numberFromText_data();
    void numberFromText();
    void numberToText_data();
    void numberToText();

    void decimalFromText_data();
    void decimalFromText();
    void decimalFromJson();
    void decimalArithmetic();
    void decimalOrdering();
    void decimalPrecisionLimit();

    void dateFromText_data();
    void dateFromText();
    void dateToText();
    void dateReadingAgreesWithTheGeneralParser();
    void timeInfo_data();
    void timeInfo();
    void compareCurrentTime_data();
    void compareCurrentTime();
    void intervalSinceNow_data();
    void intervalSinceNow();

    void colorWithHex();
    void hexFromColor_data();
    void hexFromColor();

    void filterHTML_data();
    void filterHTML();
    void convHTML_data();
    void convHTML();
    void entityTable();
    void entityRows_data();
    void entityRows();

private:
    TestEnvironment m_env;
};

void TestFormat::initTestCase()
{
    // A zone away from UTC, so that local-time handling shows.
    qputenv("TZ", "Asia/Shanghai");
    // tzset makes the C library reread TZ, so local-time conversions in this process use the new
    // zone.
    tzset();
}

void TestFormat::init()
{
    Clock::setNow(kNow);
}

void TestFormat::unsignedFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint64>("value");
    // Reading skips leading white space and an optional sign, stops at the first non-digit, and
    // gives 0 when no digit comes first.
    QTest::newRow("null") << QString() << quint64(0);
    QTest::newRow("empty") << "" << quint64(0);
    QTest::newRow("digits") << "12345" << quint64(12345);
    QTest::newRow("trailing letters") << "12abc" << quint64(12);
    QTest::newRow("leading space") << " 7" << quint64(7);
    QTest::newRow("leading white space") << "\t\n 42" << quint64(42);
    QTest::newRow("plus") << "+5" << quint64(5);
    QTest::newRow("letters only") << "abc" << quint64(0);
    QTest::newRow("int max") << "2147483647" << quint64(2147483647);
    // The value is clamped to the signed 32-bit range and then widened with sign extension:
    // 99999999999 becomes 2147483647, and -1 becomes all bits set.
    QTest::newRow("saturates") << "99999999999" << quint64(2147483647);
    QTest::newRow("minus one widened") << "-1" << kMinusOne;
    QTest::newRow("int min") << "-2147483648" << kIntMinWidened;
    QTest::newRow("saturates negative") << "-99999999999" << kIntMinWidened;
    QTest::newRow("space ends the number") << "1 2" << quint64(1);
}

void TestFormat::unsignedFromText()
{
    QFETCH(QString, text);
    QFETCH(quint64, value);
    QCOMPARE(Format::NSStringToNSUInteger(text), value);
    // The JSON string path must give the same result as the text path.
    QCOMPARE(Format::NSStringToNSUInteger(QJsonValue(text)), text.isNull() ? quint64(0) : value);
}

void TestFormat::unsignedFromJson_data()
{
    QTest::addColumn<QJsonValue>("json");
    QTest::addColumn<quint64>("value");
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << quint64(0);
    QTest::newRow("undefined") << QJsonValue(QJsonValue::Undefined) << quint64(0);
    QTest::newRow("text") << QJsonValue("12") << quint64(12);
    QTest::newRow("number") << QJsonValue(12) << quint64(12);
    // Numbers are truncated toward zero and clamped as text is: 12.7 gives 12, 1e10 gives
    // 2147483647 and 1e-7 gives 0.
    QTest::newRow("fraction truncated") << QJsonValue(12.7) << quint64(12);
    QTest::newRow("negative") << QJsonValue(-1) << kMinusOne;
    QTest::newRow("large saturates") << QJsonValue(1e10) << quint64(2147483647);
    QTest::newRow("small fraction") << QJsonValue(1e-7) << quint64(0);
    // Booleans, arrays and objects are not read as numbers and give 0.
    QTest::newRow("bool") << QJsonValue(true) << quint64(0);
    QTest::newRow("array") << QJsonValue(QJsonArray{1}) << quint64(0);
    QTest::newRow("object") << QJsonValue(QJsonObject{{"a", 1}}) << quint64(0);
}

void TestFormat::unsignedFromJson()
{
    QFETCH(QJsonValue, json);
    QFETCH(quint64, value);
    QCOMPARE(Format::NSStringToNSUInteger(json), value);
}

void TestFormat::unsignedFromVariant_data()
{
    QTest::addColumn<QVariant>("variant");
    QTest::addColumn<quint64>("value");
    QTest::newRow("invalid") << QVariant() << quint64(0);
    QTest::newRow("text") << QVariant(QStringLiteral("8")) << quint64(8);
    QTest::newRow("int") << QVariant(7) << quint64(7);
    QTest::newRow("negative int") << QVariant(-1) << kMinusOne;
    // 64-bit integers of either signedness also clamp to the 32-bit maximum; 5000000000 is above
    // 2147483647.
    QTest::newRow("long long saturates") << QVariant(qlonglong(5000000000)) << quint64(2147483647);
    QTest::newRow("unsigned saturates") << QVariant(qulonglong(5000000000)) << quint64(2147483647);
    QTest::newRow("real") << QVariant(3.9) << quint64(3);
    // A boolean variant gives 0, as in the JSON case, rather than 1.
    QTest::newRow("bool") << QVariant(true) << quint64(0);
}

void TestFormat::unsignedFromVariant()
{
    QFETCH(QVariant, variant);
    QFETCH(quint64, value);
    QCOMPARE(Format::NSStringToNSUInteger(variant), value);
}

void TestFormat::numberFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<double>>("number");
    QTest::newRow("null") << QString() << std::optional<double>();
    QTest::newRow("empty") << "" << std::optional<double>();
    QTest::newRow("integer") << "12" << std::optional<double>(12);
    QTest::newRow("fraction") << "-12.5" << std::optional<double>(-12.5);
    // The result passes through single precision: 0.1 comes back as the float nearest to 0.1,
    // widened, not the double nearest to 0.1.
    QTest::newRow("single precision") << "0.1" << std::optional<double>(double(0.1f));
    // Unlike the unsigned readers, text with trailing letters gives no number at all.
    QTest::newRow("trailing letters") << "12abc" << std::optional<double>();
    QTest::newRow("letters") << "abc" << std::optional<double>();
}

void TestFormat::numberFromText()
{
    QFETCH(QString, text);
    QFETCH(std::optional<double>, number);
    QCOMPARE(Format::NSStringToNSNumber(text), number);
}

void TestFormat::numberToText_data()
{
    QTest::addColumn<std::optional<double>>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("integer") << std::optional<double>(12) << "12";
    // Rounding to a whole number goes half to even, so 12.5 gives 12 and 13.5 gives 14; -3.7
    // rounds to the nearest, -4.
    QTest::newRow("half to even down") << std::optional<double>(12.5) << "12";
    QTest::newRow("half to even up") << std::optional<double>(13.5) << "14";
    QTest::newRow("negative") << std::optional<double>(-3.7) << "-4";
    // Large values print all their digits, without an exponent.
    QTest::newRow("large") << std::optional<double>(1e15) << "1000000000000000";
}

void TestFormat::numberToText()
{
    QFETCH(std::optional<double>, number);
    QFETCH(QString, text);
    QCOMPARE(Format::NSNumberToNSString(number), text);
}

void TestFormat::decimalFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decimal");
    QTest::newRow("price") << "12.50" << "12.5";
    // Decimal reading takes the leading number and ignores the rest; text with no number gives NaN
    // rather than no value.
    QTest::newRow("leading number only") << "12.50abc" << "12.5";
    QTest::newRow("empty") << "" << "NaN";
    QTest::newRow("letters") << "abc" << "NaN";
    QTest::newRow("sign only") << "-" << "NaN";
    QTest::newRow("point only") << "." << "NaN";
    QTest::newRow("space and sign") << "  -3.25" << "-3.25";
    QTest::newRow("plus") << "+7" << "7";
    QTest::newRow("leading zeros") << "007.10" << "7.1";
    QTest::newRow("no integer part") << ".5" << "0.5";
    QTest::newRow("small") << "0.001" << "0.001";
    // An exponent moves the decimal point, so 1.5e3 is 1500 and 25E-3 is 0.025; an e with no
    // digits after it is ignored.
    QTest::newRow("exponent") << "1.5e3" << "1500";
    QTest::newRow("negative exponent") << "25E-3" << "0.025";
    QTest::newRow("incomplete exponent ignored") << "1e" << "1";
    // Trailing zeros are dropped when printing, and negative zero prints as 0.
    QTest::newRow("zero") << "-0.00" << "0";
}

void TestFormat::decimalFromText()
{
    QFETCH(QString, text);
    QFETCH(QString, decimal);
    const std::optional<Decimal> d = Format::NSStringToNSDecimalNumber(text);
    // Every non-null text gives a value, NaN included; only a null input gives no value, as
    // decimalFromJson shows.
    QVERIFY(d.has_value());
    QCOMPARE(d->toString(), decimal);
    QCOMPARE(d->isNaN(), decimal == QLatin1String("NaN"));
}

void TestFormat::decimalFromJson()
{
    QVERIFY(!Format::NSStringToNSDecimalNumber(QString()).has_value());
    QVERIFY(!Format::NSStringToNSDecimalNumber(QJsonValue(QJsonValue::Null)).has_value());
    QVERIFY(!Format::NSStringToNSDecimalNumber(QJsonValue(QJsonValue::Undefined)).has_value());
    QCOMPARE(Format::NSStringToNSDecimalNumber(QJsonValue("12.50")), dec("12.5"));
    // A JSON number reads as its shortest text, so 0.1 stays exactly 0.1.
    QCOMPARE(Format::NSStringToNSDecimalNumber(QJsonValue(0.1)), dec("0.1"));
    // 10^20 is exact as a double, so all 21 digits survive.
    QCOMPARE(Format::NSStringToNSDecimalNumber(QJsonValue(1e20)), dec("100000000000000000000"));
    // A JSON boolean is not a number and reads as NaN, though it is still a value.
    QVERIFY(Format::NSStringToNSDecimalNumber(QJsonValue(true))->isNaN());
}

void TestFormat::decimalArithmetic()
{
    // Decimal arithmetic is exact where binary doubles are not: 0.1 + 0.2 is exactly 0.3, and
    // 19.99 × 3 + 0.01 is exactly 59.98.
    QCOMPARE(dec("0.1") + dec("0.2"), dec("0.3"));
    QCOMPARE(dec("19.99") * 3 + dec("0.01"), dec("59.98"));
    QCOMPARE(dec("12.5") * dec("-4"), Decimal(-50));
    QCOMPARE(dec("1") - dec("2.5"), dec("-1.5"));
    QCOMPARE(dec("1.05") * dec("1.05"), dec("1.1025"));
    // A default-constructed Decimal is zero.
    QCOMPARE(dec("0.5") + dec("-0.5"), Decimal());
    // The constructor takes a coefficient and a power of ten: 125 × 10^-2 = 1.25.
    QCOMPARE(Decimal(125, -2).toString(), QStringLiteral("1.25"));
    QCOMPARE(dec("12.5").toDouble(), 12.5);
    // NaN absorbs every operation, even multiplication by zero, and converts to a double NaN.
    QVERIFY((Decimal::notANumber() + 1).isNaN());
    QVERIFY((Decimal::notANumber() * 0).isNaN());
    QVERIFY(qIsNaN(Decimal::notANumber().toDouble()));
}

void TestFormat::decimalOrdering()
{
    // NaN is the lowest value here and equal only to itself, so the list is a strict total order
    // that includes it.
    const QList<Decimal> ascending{Decimal::notANumber(), dec("-1000"), dec("-1"), dec("-0.5"),
                                   Decimal(), dec("0.001"), dec("0.5"), dec("0.55"), dec("1"),
                                   dec("1e20")};
    for (int i = 0; i < ascending.size(); ++i) {
        for (int j = 0; j < ascending.size(); ++j) {
            // All 100 ordered pairs are checked: < must hold exactly when the first index is
            // lower, and == exactly when the indices match.
            QCOMPARE(ascending[i] < ascending[j], i < j);
            QCOMPARE(ascending[i] == ascending[j], i == j);
        }
    }
    QCOMPARE(dec("12.50"), dec("12.5"));
    // Values that differ only in trailing zeros are equal under both == and the three-way
    // comparison.
    QCOMPARE(dec("12.50") <=> dec("12.5"), std::strong_ordering::equal);
}

void TestFormat::decimalPrecisionLimit()
{
    const Decimal nines = dec("99999999999999999999999999999999999999"); // 38 digits
    // Adding 1 gives 10^38, which has 39 digits but is still exact because only one of them is
    // significant.
    QCOMPARE((nines + 1).toString(), QStringLiteral("100000000000000000000000000000000000000"));
    // Half a unit past 38 digits rounds away from zero.
    QCOMPARE((nines + dec("0.5")).toString(), QStringLiteral("100000000000000000000000000000000000000"));
    // 0.4 is less than half a unit in the 38th digit, so the sum rounds back to the original.
    QCOMPARE((nines + dec("0.4")), nines);
    // (10^20 + 1)^2 = 10^40 + 2*10^20 + 1 keeps its first 38 digits.
    const Decimal big = dec("100000000000000000001");
    QCOMPARE((big * big).toString(), QStringLiteral("10000000000000000000200000000000000000000"));
    // An exponent too large to represent gives NaN, and one too small gives zero.
    QVERIFY(dec("1e200").isNaN());
    QCOMPARE(dec("1e-200"), Decimal());
}

void TestFormat::dateFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("date");
    // The ten-character form reads as local midnight, and the nineteen-character form adds the
    // time of day.
    QTest::newRow("short form") << "2016-01-27" << QDateTime(QDate(2016, 1, 27), QTime(0, 0));
    QTest::newRow("long form") << "2016-01-27 08:30:00"
                               << QDateTime(QDate(2016, 1, 27), QTime(8, 30));
    // A time without seconds matches neither form, so the text is invalid.
    QTest::newRow("16 characters use the long form") << "2016-01-27 08:30" << QDateTime();
    QTest::newRow("null") << QString() << QDateTime();
    QTest::newRow("empty") << "" << QDateTime();
    QTest::newRow("garbage") << "yesterday" << QDateTime();
    // Month 13 does not exist, so the date is invalid rather than rolled into the next year.
    QTest::newRow("no such month") << "2016-13-01" << QDateTime();
}

void TestFormat::dateFromText()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, date);
    const QDateTime parsed = Format::NSStringToNSDate(text);
    QCOMPARE(parsed.isValid(), date.isValid());
    if (date.isValid()) {
        QCOMPARE(parsed, date);
        // A parsed value is in local time, not UTC or a fixed offset.
        QCOMPARE(parsed.timeSpec(), Qt::LocalTime);
    }
    // Reading through a JSON string gives the same value as the text; an invalid QDateTime
    // compares equal to any other invalid one.
    QCOMPARE(Format::NSStringToNSDate(QJsonValue(text)), parsed);
}

// Dates of the portal's two shapes are read directly, all others by Qt's parser: both must give
// the same for any text, near misses of the shapes included.
void TestFormat::dateReadingAgreesWithTheGeneralParser()
{
    // Hand-picked cases cover leap days, hour 24, second 60, an unpadded month, a leading sign,
    // the ISO T separator, surrounding spaces, year zero, full-width digits, other separators and
    // a zero month or day.
    QStringList texts = {"2016-02-29 00:00:00", "2015-02-29 00:00:00", "2016-01-27 24:00:00",
                         "2016-01-27 23:59:60", "2016-1-27 08:30:00", "+016-01-27 08:30:00",
                         "2016-01-27T08:30:00", " 2016-01-27", "0000-01-01", "0001-01-01",
                         "2016-01-27 08:30:0a", "2016-01-27 08:30:00 ", "9999-12-31 23:59:59",
                         QStringLiteral("２０１６-01-27"), "2016/01/27", "2016-00-10", "2016-01-00"};
    // Near misses: valid texts with one character replaced.
    const QString base = QStringLiteral("2024-03-15 13:45:30");
    const QString replacements = QStringLiteral("09-: x/");
    // Each of the 19 positions gets each of the 7 replacement characters, 133 texts, and each is
    // also tried as its first 10 characters, adding 266 texts in all.
    for (int at = 0; at < base.size(); ++at) {
        for (const QChar c : replacements) {
            QString text = base;
            text[at] = c;
            texts << text << text.left(10);
        }
    }
    for (const QString &text : std::as_const(texts)) {
        // The reference is Qt's parser, with the short format for texts under 11 characters and
        // the long format for the rest.
        const QDateTime general = QDateTime::fromString(text, text.size() < 11 ? "yyyy-MM-dd" : "yyyy-MM-dd HH:mm:ss");
        const QDateTime read = Format::NSStringToNSDate(text);
        // Both the values and their validity must match, and the failing text is printed if they
        // do not.
        QVERIFY2(read == general && read.isValid() == general.isValid(), qPrintable(text));
    }
}

void TestFormat::dateToText()
{
    // An invalid date prints as a null string, not an empty one.
    QVERIFY(Format::NSDateToNSString(QDateTime()).isNull());
    QCOMPARE(Format::NSDateToNSString(QDateTime(QDate(2016, 1, 27), QTime(8, 30, 5))),
             QStringLiteral("2016-01-27 08:30:05"));
    // Written in the device's zone (UTC+8 here).
    QCOMPARE(Format::NSDateToNSString(QDateTime(QDate(2016, 1, 27), QTime(0, 30), Qt::UTC)),
             QStringLiteral("2016-01-27 08:30:00"));
    // A JSON number is never read as a date, even one whose digits look like one.
    QVERIFY(!Format::NSStringToNSDate(QJsonValue(20160127)).isValid());
}

void TestFormat::timeInfo_data()
{
    QTest::addColumn<qint64>("secondsAgo");
    QTest::addColumn<QString>("text");
    // Under two hours the result is a minute count, seconds divided by 60 and rounded half to
    // even: 90 s (1.5) and 150 s (2.5) both give 2, and 20 s (0.33) gives 0.
    QTest::newRow("90 s: 1.5 rounds to 2") << qint64(90) << QStringLiteral("2分钟前");
    QTest::newRow("150 s: 2.5 rounds to even") << qint64(150) << QStringLiteral("2分钟前");
    QTest::newRow("20 s") << qint64(20) << QStringLiteral("0分钟前");
    // Zero or negative elapsed time reads as 1 minute.
    QTest::newRow("now counts as 1") << qint64(0) << QStringLiteral("1分钟前");
    QTest::newRow("future counts as 1") << qint64(-600) << QStringLiteral("1分钟前");
    // 7199 s is 119.98 minutes, which rounds to 120 and stays in minutes; from 7200 s the full
    // local date and time is shown instead.
    QTest::newRow("just under two hours") << qint64(7199) << QStringLiteral("120分钟前");
    QTest::newRow("two hours: full date") << qint64(7200) << QStringLiteral("2016-01-27 10:00:00");
    QTest::newRow("days ago") << qint64(3 * 86400) << QStringLiteral("2016-01-24 12:00:00");
}

void TestFormat::timeInfo()
{
    QFETCH(qint64, secondsAgo);
    QFETCH(QString, text);
    QCOMPARE(Format::GetTimeInfoWithDateString(kNow.addSecs(-secondsAgo)), text);
}

void TestFormat::compareCurrentTime_data()
{
    QTest::addColumn<qint64>("secondsAgo");
    QTest::addColumn<QString>("text");
    const qint64 minute = 60;
    // Whole elapsed minutes pick the unit: under 1 gives the just-now text, future times included;
    // then minutes under 60, hours under 1440, days under 43200 (30 days), months under 518400
    // (360 days), and years beyond.
    QTest::newRow("59 s") << qint64(59) << QStringLiteral("刚刚");
    QTest::newRow("future") << qint64(-3600) << QStringLiteral("刚刚");
    QTest::newRow("1 min") << minute << QStringLiteral("1分前");
    // Each count is truncated, so 59 min 59 s is 59 minutes, 1439 min is 23 hours, 43199 min is 29
    // days and 518399 min is 11 months.
    QTest::newRow("59 min") << 59 * minute + 59 << QStringLiteral("59分前");
    QTest::newRow("60 min") << 60 * minute << QStringLiteral("1小前");
    QTest::newRow("1439 min") << 1439 * minute << QStringLiteral("23小前");
    QTest::newRow("1440 min") << 1440 * minute << QStringLiteral("1天前");
    QTest::newRow("43199 min") << 43199 * minute << QStringLiteral("29天前");
    QTest::newRow("43200 min") << 43200 * minute << QStringLiteral("1月前");
    QTest::newRow("518399 min") << 518399 * minute << QStringLiteral("11月前");
    QTest::newRow("518400 min") << 518400 * minute << QStringLiteral("1年前");
    // 1036800 minutes divided by 518400 is exactly 2 years.
    QTest::newRow("two years") << 2 * 518400 * minute << QStringLiteral("2年前");
}

void TestFormat::compareCurrentTime()
{
    QFETCH(qint64, secondsAgo);
    QFETCH(QString, text);
    QCOMPARE(Format::CompareCurrentTime(kNow.addSecs(-secondsAgo)), text);
}

void TestFormat::intervalSinceNow_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("interval");
    QTest::addColumn<double>("seconds");
    // The seconds run from now to the text, positive when the text lies ahead; fractional seconds
    // in the text are dropped first.
    QTest::newRow("90 s ahead") << "2016-01-27 12:01:30" << QStringLiteral("1分") << 90.0;
    QTest::newRow("fraction dropped") << "2016-01-27 12:01:30.987" << QStringLiteral("1分") << 90.0;
    QTest::newRow("90 s past") << "2016-01-27 11:58:30" << QStringLiteral("-1分") << -90.0;
    // Every past time, and any future time within an hour, gives a signed minute count truncated
    // toward zero, so -10 s reads as -0 minutes and a day past as -1440.
    QTest::newRow("10 s past") << "2016-01-27 11:59:50" << QStringLiteral("-0分") << -10.0;
    QTest::newRow("a day past is minutes") << "2016-01-26 12:00:00" << QStringLiteral("-1440分")
                                           << -86400.0;
    // Exactly one hour ahead, and exactly one day ahead, both expect an empty but non-null string.
    QTest::newRow("exactly one hour") << "2016-01-27 13:00:00" << QString("") << 3600.0;
    // Other future spans give truncated hours below a day and truncated days beyond: 10799 s is 2
    // hours, and 3 days 11 hours is 3 days.
    QTest::newRow("hours") << "2016-01-27 14:59:59" << QStringLiteral("2小时") << 10799.0;
    QTest::newRow("exactly one day") << "2016-01-28 12:00:00" << QString("") << 86400.0;
    QTest::newRow("days") << "2016-01-30 23:00:00" << QStringLiteral("3天") << 3 * 86400.0 + 11 * 3600;
}

void TestFormat::intervalSinceNow()
{
    QFETCH(QString, text);
    QFETCH(QString, interval);
    QFETCH(double, seconds);
    const QString result = Format::IntervalSinceNow(text);
    QCOMPARE(result, interval);
    // Checked separately because QCOMPARE treats a null and an empty QString as equal.
    QVERIFY(!result.isNull());
    QCOMPARE(Format::GetIntervalSinceNow(text), seconds);
}

void TestFormat::colorWithHex()
{
    // 0xfc4400 splits into 0xfc = 252, 0x44 = 68 and 0x00 = 0, fully opaque.
    const QColor c = Format::GetColorWithHex(0xfc4400);
    QCOMPARE(c.red(), 252);
    QCOMPARE(c.green(), 68);
    QCOMPARE(c.blue(), 0);
    QCOMPARE(c.alpha(), 255);
    QCOMPARE(Format::GetColorWithHex(0x7f000000fc4400LL), c); // only the low 24 bits count
    const QColor translucent = Format::GetColorWithHexAlpha(0x333333, 0.5);
    QCOMPARE(translucent.rgb(), QColor(0x33, 0x33, 0x33).rgb());
    // Alpha is compared within a tolerance because it is stored in integer steps, so 0.5 does not
    // come back exactly.
    QVERIFY(qAbs(translucent.alphaF() - 0.5) < 0.001);
}

void TestFormat::hexFromColor_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("hex");
    // Each channel is written in hex without zero padding: 252, 68 and 0 become fc, 44 and 0,
    // joined as #fc440, so different colors can share one text.
    QTest::newRow("from hex") << Format::GetColorWithHex(0xfc4400) << "#fc440";
    QTest::newRow("no zero padding") << QColor(0x0a, 0x0b, 0x0c) << "#abc";
    QTest::newRow("white") << QColor(Qt::white) << "#ffffff";
    // Half of the full range becomes 127, which is 7f, while 0 and 1.0 give 0 and ff.
    QTest::newRow("half truncates") << QColor::fromRgbF(0.5f, 0, 1) << "#7f0ff";
    // An HSV color is converted to its red, green and blue parts, pure red here.
    QTest::newRow("hsv") << QColor::fromHsv(0, 255, 255) << "#ff00";
    // A CMYK color and an invalid color both give uppercase #FFFFFF, unlike white given as RGB.
    QTest::newRow("cmyk") << QColor::fromCmyk(0, 0, 0, 0) << "#FFFFFF";
    QTest::newRow("invalid") << QColor() << "#FFFFFF";
}

void TestFormat::hexFromColor()
{
    QFETCH(QColor, color);
    QFETCH(QString, hex);
    QCOMPARE(Format::GetHexFromUIColor(color), hex);
}

void TestFormat::filterHTML_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    QTest::newRow("bold word") << "a <b>word</b> c" << "a word c";
    QTest::newRow("attributes") << "<p class=\"x\">t</p>" << "t";
    // Tags are removed throughout the text, not only the first one.
    QTest::newRow("repeated tag removed everywhere") << "<i>a</i><i>b</i>" << "ab";
    // A < with no > after it stays, so ordinary less-than signs survive.
    QTest::newRow("lone <") << "1 < 2" << "1 < 2";
    QTest::newRow("lone < at the end") << "a<b" << "a<b";
    // A tag runs from the first < to the next >, so a second < inside it does not start a new tag.
    QTest::newRow("< inside a tag") << "<a<b>c" << "c";
    // A > with no < before it stays as well.
    QTest::newRow("no tags") << "plain (null)> text" << "plain (null)> text";
    QTest::newRow("empty") << "" << "";
}

void TestFormat::filterHTML()
{
    QFETCH(QString, html);
    QFETCH(QString, text);
    QCOMPARE(Format::filterHTML(html), text);
}

void TestFormat::convHTML_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    // A run of <br /> tags gives a single line break, and line breaks written in the source are
    // deleted.
    QTest::newRow("double break") << "a<br /><br />b" << "a\nb";
    QTest::newRow("single break") << "a<br />b" << "a\nb";
    QTest::newRow("source line breaks removed") << "a\r\nb<br />\nc" << "ab\nc";
    // Each closing paragraph tag ends a line and opening tags vanish; a paragraph holding only
    // &nbsp; is dropped whole.
    QTest::newRow("paragraphs") << "<p>x</p><p>y</p>" << "x\ny\n";
    QTest::newRow("empty paragraph removed") << "<p>&nbsp;</p><p>z</p>" << "z\n";
    // Entities are decoded, but tags other than br and p stay.
    QTest::newRow("other tags kept") << "<b>&lt;</b>" << "<b><</b>";
    // Numeric references are left as written; only names in the table are converted.
    QTest::newRow("numeric reference kept") << "&#39;&#x4e2d;" << "&#39;&#x4e2d;";
    QTest::newRow("unknown names kept") << "&eth;&trade;&bull;" << "&eth;&trade;&bull;";
    // Names are matched case-sensitively, so &ALPHA; is not in the table and stays.
    QTest::newRow("case matters") << "&Alpha;&alpha;&ALPHA;" << QStringLiteral("Αα&ALPHA;");
    // Decoding is a single pass, so &amp;lt; gives &lt; and not <.
    QTest::newRow("one pass") << "&amp;lt;" << "&lt;";
    // The semicolon is required; a name without one is left alone.
    QTest::newRow("no semicolon") << "&amp &lt" << "&amp &lt";
    // Ampersands that begin no known entity stay, and the second & of && still begins &quot;.
    QTest::newRow("lone ampersands") << "a & b &; &&quot;" << "a & b &; &\"";
    QTest::newRow("nbsp is a plain space") << "a&nbsp;b" << "a b";
}

void TestFormat::convHTML()
{
    QFETCH(QString, html);
    QFETCH(QString, text);
    QCOMPARE(Format::convHTML(html), text);
}

void TestFormat::entityTable()
{
    const QStringList expected = QStringLiteral(
        "quot amp lt gt nbsp iexcl Aacute aacute cent circ acirc pound Atilde atilde curren Auml "
        "auml yen Aring aring brvbar AElig aelig sect Ccedil ccedil uml Egrave egrave copy Eacute "
        "eacute ordf Ecirc ecirc laquo Euml euml not Igrave igrave Iacute iacute reg Icirc icirc "
        "macr Iuml iuml deg ETH ieth plusmn Ntilde ntilde sup2 Ograve ograve sup3 Oacute oacute "
        "acute Ocirc ocirc micro Otilde otilde para Ouml ouml middot times divide cedil Oslash "
        "oslash sup1 Ugrave ugrave ordm Uacute uacute raquo Ucirc ucirc frac14 Uuml uuml frac12 "
        "Yacute yacute frac34 THORN thorn iquest szlig yuml Agrave agrave hellip prime Prime oline "
        "larr uarr rarr darr Alpha Beta Gamma Delta Epsilon Zeta Eta Theta Iota Kappa Lambda Mu "
        "Nu Xi Omicron Pi Rho Sigma Tau Upsilon Phi Chi Psi Omega alpha beta gamma delta epsilon "
        "zeta eta theta iota kappa lambda mu nu xi omicron pi rho sigma tau upsilon phi chi psi "
        "omega isin prod sum radic prop infin ang and or cap cup int there4 sim asymp ne equiv le "
        "ge oplus perp ndash mdash lsquo rsquo ldquo rdquo permil euro").split(u' ');
    // Guards the literal list itself, so a dropped or doubled word in it fails here.
    QCOMPARE(expected.size(), 184);

    QStringList names;
    // The table is walked in its stored order, which must equal the expected list exactly.
    for (const Format::HtmlEntity &e : Format::htmlEntities()) {
        names << QString::fromLatin1(e.name);
        // Every row is reachable through the conversion.
        QCOMPARE(Format::convHTML(u'&' + names.last() + u';'), QString(QChar(e.character)));
    }
    QCOMPARE(names, expected);
}

void TestFormat::entityRows_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("character");
    QTest::newRow("latin-1") << "eacute" << QStringLiteral("é");
    QTest::newRow("latin-1 capital") << "THORN" << QStringLiteral("Þ");
    QTest::newRow("greek") << "Omega" << QStringLiteral("Ω");
    QTest::newRow("greek small") << "sigma" << QStringLiteral("σ");
    QTest::newRow("arrow") << "rarr" << QStringLiteral("→");
    QTest::newRow("math") << "ne" << QStringLiteral("≠");
    QTest::newRow("prime") << "prime" << QStringLiteral("′");
    QTest::newRow("punctuation") << "mdash" << QStringLiteral("—");
    QTest::newRow("quote") << "ldquo" << QStringLiteral("“");
    QTest::newRow("euro") << "euro" << QStringLiteral("€");
    // The eleven that differ from HTML 4.
    QTest::newRow("nbsp") << "nbsp" << " ";
    QTest::newRow("iexcl") << "iexcl" << "?";
    QTest::newRow("cent") << "cent" << QStringLiteral("\uFFE0");
    QTest::newRow("circ") << "circ" << QStringLiteral("\u00C2");
    QTest::newRow("pound") << "pound" << QStringLiteral("\uFFE1");
    QTest::newRow("yen") << "yen" << QStringLiteral("\uFFE5");
    QTest::newRow("brvbar") << "brvbar" << "|";
    QTest::newRow("ieth") << "ieth" << QStringLiteral("\u00F0");
    QTest::newRow("acute") << "acute" << QStringLiteral("\u2032");
    QTest::newRow("oline") << "oline" << QStringLiteral("\uFFE3");
    QTest::newRow("sim") << "sim" << QStringLiteral("\uFF5E");
}

void TestFormat::entityRows()
{
    QFETCH(QString, name);
    QFETCH(QString, character);
    // Each row pins one mapping of name to character through the public conversion.
    QCOMPARE(Format::convHTML(u'&' + name + u';'), character);
}

// Runs the slots without a GUI application; the .moc include supplies the meta-object code for
// TestFormat.
QTEST_GUILESS_MAIN(TestFormat)
#include "tst_format.moc"
