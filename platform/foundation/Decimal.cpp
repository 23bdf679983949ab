#include "Decimal.h"

#include "NumberText.h"

#include <QtNumeric>
#include <array>
#include <utility>

namespace {
using Magnitude = unsigned __int128;

constexpr int kMaxDigits = 38;
// The platform's decimal kept exponents in this range; larger values overflow to not-a-number,
// smaller ones round towards zero.
constexpr int kMinExponent = -128;
constexpr int kMaxExponent = 127;
// Bounds the exponent read from a text so that adding it cannot overflow an int.
constexpr int kExponentTextLimit = 100000;

constexpr std::array<Magnitude, kMaxDigits + 1> makePowers()
{
    std::array<Magnitude, kMaxDigits + 1> p{};
    p[0] = 1;
    for (int i = 1; i <= kMaxDigits; ++i)
        p[i] = p[i - 1] * 10;
    return p;
}
constexpr std::array<Magnitude, kMaxDigits + 1> kPow10 = makePowers();
constexpr Magnitude kLimit = kPow10[kMaxDigits]; // every magnitude stays below 10^38

int digitCount(Magnitude m)
{
    int n = 1;
    while (n < kMaxDigits + 1 && m >= kPow10[n])
        ++n;
    return n;
}

// m / 10^shift rounded half away from zero (on a magnitude: half up).
Magnitude shiftRight(Magnitude m, int shift)
{
    if (shift <= 0)
        return m;
    if (shift > kMaxDigits)
        return 0; // m < 10^38, so the quotient is below 0.1
    const Magnitude q = m / kPow10[shift];
    const Magnitude r = m % kPow10[shift];
    return r * 2 >= kPow10[shift] ? q + 1 : q;
}

Magnitude magnitudeOf(qint64 v)
{
    return v < 0 ? Magnitude(quint64(-(v + 1))) + 1 : Magnitude(quint64(v));
}

QString digitsOf(Magnitude m)
{
    QString s;
    do {
        s.prepend(QChar(u'0' + int(m % 10)));
        m /= 10;
    } while (m != 0);
    return s;
}

// A 256-bit product of two magnitudes, as four 64-bit limbs, least significant first.
struct Wide
{
    std::array<quint64, 4> limb{};

    static Wide multiply(Magnitude a, Magnitude b)
    {
        Wide w;
        const quint64 a0 = quint64(a), a1 = quint64(a >> 64);
        const quint64 b0 = quint64(b), b1 = quint64(b >> 64);
        w.add(0, Magnitude(a0) * b0);
        w.add(1, Magnitude(a0) * b1);
        w.add(1, Magnitude(a1) * b0);
        w.add(2, Magnitude(a1) * b1);
        return w;
    }

    void add(int index, Magnitude value)
    {
        for (; value != 0 && index < 4; ++index) {
            const Magnitude sum = Magnitude(limb[index]) + quint64(value);
            limb[index] = quint64(sum);
            value = (value >> 64) + (sum >> 64);
        }
    }

    bool fitsMagnitude() const { return limb[2] == 0 && limb[3] == 0; }
    Magnitude low() const { return (Magnitude(limb[1]) << 64) | limb[0]; }

    int divideBy10() // returns the remainder
    {
        Magnitude rem = 0;
        for (int i = 3; i >= 0; --i) {
            const Magnitude cur = (rem << 64) | limb[i];
            limb[i] = quint64(cur / 10);
            rem = cur % 10;
        }
        return int(rem);
    }
};
}

Decimal::Decimal(qint64 value)
    : Decimal(make(value < 0, magnitudeOf(value), 0))
{
}

Decimal::Decimal(qint64 mantissa, int exponent)
    : Decimal(make(mantissa < 0, magnitudeOf(mantissa), exponent))
{
}

Decimal Decimal::notANumber()
{
    Decimal d;
    d.m_nan = true;
    return d;
}

// Brings any magnitude and exponent into the one normalized form, so that equal values compare
// equal field by field.
Decimal Decimal::make(bool negative, Magnitude magnitude, int exponent)
{
    if (magnitude >= kLimit) {
        int last = 0;
        while (magnitude >= kLimit) {
            last = int(magnitude % 10);
            magnitude /= 10;
            ++exponent;
        }
        if (last >= 5 && ++magnitude == kLimit) {
            magnitude /= 10;
            ++exponent;
        }
    }
    if (magnitude != 0 && exponent < kMinExponent) {
        const int shift = kMinExponent - exponent;
        magnitude = shiftRight(magnitude, shift);
        exponent = kMinExponent;
    }
    Decimal d;
    if (magnitude == 0)
        return d;
    while (magnitude % 10 == 0) {
        magnitude /= 10;
        ++exponent;
    }
    // Trailing zeros can go back into the mantissa as long as it has room for them.
    if (exponent > kMaxExponent && exponent - kMaxExponent > kMaxDigits - digitCount(magnitude))
        return notANumber();
    d.m_negative = negative;
    d.m_magnitude = magnitude;
    d.m_exponent = exponent;
    return d;
}

Decimal Decimal::fromString(const QString &text)
{
    const qsizetype n = text.size();
    const auto [start, negative] = NumberText::lead(text);
    qsizetype i = start;
    auto digitAt = [&](qsizetype at) {
        return at < n && text.at(at) >= u'0' && text.at(at) <= u'9' ? text.at(at).unicode() - u'0' : -1;
    };

    Magnitude magnitude = 0;
    int exponent = 0;
    int significant = 0;
    bool anyDigit = false;
    for (int d; (d = digitAt(i)) >= 0; ++i) {
        anyDigit = true;
        if (significant == kMaxDigits) {
            ++exponent; // digits past the precision are dropped
        } else if (magnitude != 0 || d != 0) {
            magnitude = magnitude * 10 + d;
            ++significant;
        }
    }
    if (i < n && text.at(i) == u'.') {
        ++i;
        for (int d; (d = digitAt(i)) >= 0; ++i) {
            anyDigit = true;
            if (significant == kMaxDigits)
                continue;
            if (magnitude != 0 || d != 0) {
                magnitude = magnitude * 10 + d;
                ++significant;
            }
            --exponent;
        }
    }
    if (!anyDigit)
        return notANumber();

    if (i < n && (text.at(i) == u'e' || text.at(i) == u'E')) {
        qsizetype j = i + 1;
        int sign = 1;
        if (j < n && (text.at(j) == u'-' || text.at(j) == u'+')) {
            sign = text.at(j) == u'-' ? -1 : 1;
            ++j;
        }
        if (digitAt(j) >= 0) {
            int value = 0;
            for (int d; (d = digitAt(j)) >= 0; ++j)
                value = qMin(value * 10 + d, kExponentTextLimit);
            exponent += sign * value;
        }
    }
    return make(negative, magnitude, exponent);
}

QString Decimal::toString() const
{
    if (m_nan)
        return QStringLiteral("NaN");
    QString digits = digitsOf(m_magnitude);
    if (m_exponent >= 0) {
        if (m_magnitude != 0)
            digits.append(QString(m_exponent, u'0'));
    } else {
        const qsizetype point = digits.size() + m_exponent;
        if (point > 0)
            digits.insert(point, u'.');
        else
            digits = QStringLiteral("0.") + QString(-point, u'0') + digits;
    }
    return m_negative ? u'-' + digits : digits;
}

double Decimal::toDouble() const
{
    // Qt's text-to-double conversion rounds correctly, which a digit-by-digit sum would not.
    return m_nan ? qQNaN() : toString().toDouble();
}

Decimal Decimal::operator-() const
{
    Decimal d = *this;
    if (!m_nan && m_magnitude != 0)
        d.m_negative = !m_negative;
    return d;
}

Decimal Decimal::operator+(const Decimal &other) const
{
    if (m_nan || other.m_nan)
        return notANumber();
    if (other.m_magnitude == 0)
        return *this;
    if (m_magnitude == 0)
        return other;

    // x has the larger exponent: scale it up as far as the precision allows, then round y to it.
    const Decimal *x = this, *y = &other;
    if (x->m_exponent < y->m_exponent)
        std::swap(x, y);
    Magnitude xm = x->m_magnitude;
    int exponent = x->m_exponent;
    while (exponent > y->m_exponent && xm < kLimit / 10) {
        xm *= 10;
        --exponent;
    }
    const Magnitude ym = shiftRight(y->m_magnitude, exponent - y->m_exponent);

    if (x->m_negative == y->m_negative)
        return make(x->m_negative, xm + ym, exponent); // below 2 * 10^38, fits
    if (xm >= ym)
        return make(x->m_negative, xm - ym, exponent);
    return make(y->m_negative, ym - xm, exponent);
}

Decimal Decimal::operator-(const Decimal &other) const
{
    return *this + -other;
}

Decimal Decimal::operator*(const Decimal &other) const
{
    if (m_nan || other.m_nan)
        return notANumber();
    Wide product = Wide::multiply(m_magnitude, other.m_magnitude);
    int exponent = m_exponent + other.m_exponent;
    // Only the most significant dropped digit decides rounding half away from zero.
    int last = 0;
    bool dropped = false;
    while (!product.fitsMagnitude() || product.low() >= kLimit) {
        last = product.divideBy10();
        dropped = true;
        ++exponent;
    }
    Magnitude magnitude = product.low();
    if (dropped && last >= 5)
        ++magnitude; // make() handles reaching 10^38
    return make(m_negative != other.m_negative, magnitude, exponent);
}

std::strong_ordering operator<=>(const Decimal &a, const Decimal &b)
{
    if (a.m_nan || b.m_nan)
        return b.m_nan <=> a.m_nan; // not-a-number first
    const int signA = a.m_magnitude == 0 ? 0 : (a.m_negative ? -1 : 1);
    const int signB = b.m_magnitude == 0 ? 0 : (b.m_negative ? -1 : 1);
    if (signA != signB || signA == 0)
        return signA <=> signB;

    const int digitsA = digitCount(a.m_magnitude), digitsB = digitCount(b.m_magnitude);
    std::strong_ordering magnitudeOrder = std::strong_ordering::equal;
    if (digitsA + a.m_exponent != digitsB + b.m_exponent) {
        magnitudeOrder = digitsA + a.m_exponent <=> digitsB + b.m_exponent;
    } else {
        // Same leading position: pad the shorter one to the same number of digits.
        const Magnitude ma = a.m_magnitude * kPow10[qMax(0, digitsB - digitsA)];
        const Magnitude mb = b.m_magnitude * kPow10[qMax(0, digitsA - digitsB)];
        magnitudeOrder = ma <=> mb;
    }
    return signA > 0 ? magnitudeOrder : 0 <=> magnitudeOrder;
}
