#pragma once

#include <QString>
#include <QtGlobal>
#include <compare>

// A base-10 number for prices and amounts: sums and products stay exact up to 38 significant
// digits (beyond that they are rounded half away from zero). Also has a not-a-number value, which
// is what an unreadable text gives.
class Decimal
{
public:
    Decimal() = default; // zero
    Decimal(qint64 value);
    Decimal(qint64 mantissa, int exponent); // mantissa x 10^exponent

    static Decimal notANumber();
    // Reads the leading number of the text: leading white space skipped, an optional sign, digits
    // with an optional "." fraction, an optional exponent ("e-3"); whatever follows is ignored.
    // Nothing readable gives not-a-number.
    static Decimal fromString(const QString &text);

    bool isNaN() const { return m_nan; }
    QString toString() const; // plain digits, no exponent: "12.5", "-0.003", "NaN"
    double toDouble() const;

    Decimal operator+(const Decimal &other) const;
    Decimal operator-(const Decimal &other) const;
    Decimal operator*(const Decimal &other) const;
    Decimal &operator+=(const Decimal &other) { return *this = *this + other; }
    Decimal &operator*=(const Decimal &other) { return *this = *this * other; }
    Decimal operator-() const;

    // Values are kept normalized (no trailing zeros in the mantissa), so 12.50 equals 12.5.
    // Not-a-number equals itself and orders before every number.
    friend bool operator==(const Decimal &a, const Decimal &b) = default;
    friend std::strong_ordering operator<=>(const Decimal &a, const Decimal &b);

private:
    using Magnitude = unsigned __int128;

    static Decimal make(bool negative, Magnitude magnitude, int exponent);

    bool m_nan = false;
    bool m_negative = false;
    Magnitude m_magnitude = 0;
    int m_exponent = 0;
};
