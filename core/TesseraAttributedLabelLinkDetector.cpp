#include "TesseraAttributedLabelLinkDetector.h"

#include "SerialQueue.h"

#include <string_view>
#include <vector>

const char *const TesseraAttributedLabelLinkDetector::ParseQueueLabel = "com.tessera.parse_queue";

namespace {
// Character classes of the pattern, one bit each.
enum : quint8 {
    Letter = 1,   // [A-Za-z] without case
    Host = 2,     // [A-Za-z0-9\.\-] without case
    User = 4,     // [\-;:&=\+\$,\w]
    Path = 8,     // [\+~%\/\.\w\-]
    Query = 16,   // [\-\+=&;%@\.\w]
    Fragment = 32 // [\.\!\/\\\w]
};

bool isWord(char32_t c)
{
    if (c == u'_')
        return true;
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

bool among(char32_t c, std::u16string_view set)
{
    return c < 0x80 && set.find(char16_t(c)) != std::u16string_view::npos;
}

quint8 classesOf(char32_t c)
{
    quint8 bits = 0;
    // Without case, [A-Za-z] also takes the Kelvin sign (k) and the long s (s).
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == 0x212A || c == 0x017F)
        bits |= Letter | Host;
    if ((c >= u'0' && c <= u'9') || c == u'.' || c == u'-')
        bits |= Host;
    if (isWord(c))
        bits |= User | Path | Query | Fragment;
    if (among(c, u"-;:&=+$,"))
        bits |= User;
    if (among(c, u"+~%/.-"))
        bits |= Path;
    if (among(c, u"-+=&;%@."))
        bits |= Query;
    if (among(c, u".!/\\"))
        bits |= Fragment;
    return bits;
}

class Scanner
{
public:
    explicit Scanner(const QString &text)
        : m_text(text)
        , m_n(text.size())
        , m_classes(size_t(m_n) + 1, 0)
        , m_letterRun(size_t(m_n) + 1, 0)
        , m_hostEnd(size_t(m_n) + 1, 0)
        , m_userEnd(size_t(m_n) + 1, 0)
    {
        for (qsizetype i = 0; i < m_n; i += width(i))
            m_classes[i] = classesOf(codePoint(i));
        m_hostEnd[m_n] = m_userEnd[m_n] = m_n;
        // Run ends, right to left over the code points; the low half of a pair starts nothing.
        for (qsizetype i = m_n - 1; i >= 0; --i) {
            if (i > 0 && width(i - 1) == 2) {
                m_hostEnd[i] = m_userEnd[i] = i;
                continue;
            }
            const qsizetype next = i + width(i);
            const quint8 bits = m_classes[i];
            m_letterRun[i] = (bits & Letter) ? m_letterRun[next] + 1 : 0;
            m_hostEnd[i] = (bits & Host) ? m_hostEnd[next] : i;
            m_userEnd[i] = (bits & User) ? m_userEnd[next] : i;
        }
    }

    QList<TesseraRange> all()
    {
        QList<TesseraRange> found;
        qsizetype start = 0;
        while (start < m_n) {
            const qsizetype end = matchAt(start);
            if (end > start) {
                found.append(TesseraRange{quint64(start), quint64(end - start)});
                start = end;
            } else {
                start += width(start);
            }
        }
        return found;
    }

private:
    char16_t at(qsizetype i) const { return i < m_n ? m_text.at(i).unicode() : 0; }

    qsizetype width(qsizetype i) const
    {
        return (QChar::isHighSurrogate(at(i)) && QChar::isLowSurrogate(at(i + 1))) ? 2 : 1;
    }

    char32_t codePoint(qsizetype i) const
    {
        const char16_t c = at(i);
        if (width(i) == 2)
            return QChar::surrogateToUcs4(c, at(i + 1));
        // A lone surrogate belongs to no class.
        return QChar::isSurrogate(c) ? char32_t(0xFFFD) : char32_t(c);
    }

    bool has(qsizetype i, quint8 bits) const { return i < m_n && (m_classes[i] & bits); }

    qsizetype runEnd(qsizetype i, quint8 bits) const
    {
        while (has(i, bits))
            i += width(i);
        return i;
    }

    // userinfo "@" host from p: the end of the host, or -1.
    qsizetype userAtHost(qsizetype p) const
    {
        const qsizetype userEnd = m_userEnd[p];
        if (userEnd > p && at(userEnd) == u'@' && m_hostEnd[userEnd + 1] > userEnd + 1)
            return m_hostEnd[userEnd + 1];
        return -1;
    }

    qsizetype authorityEnd(qsizetype s) const
    {
        // scheme ":" ["//"] [userinfo "@"] host
        const qsizetype letters = m_letterRun[s];
        if (letters >= 3 && letters <= 9 && at(s + letters) == u':') {
            qsizetype p = s + letters + 1;
            if (at(p) == u'/' && at(p + 1) == u'/')
                p += 2;
            if (const qsizetype end = userAtHost(p); end > 0)
                return end;
            if (m_hostEnd[p] > p)
                return m_hostEnd[p];
        }
        // ("www." | userinfo "@") host
        const auto isW = [this](qsizetype i) { return at(i) == u'w' || at(i) == u'W'; };
        if (isW(s) && isW(s + 1) && isW(s + 2) && at(s + 3) == u'.' && m_hostEnd[s + 4] > s + 4)
            return m_hostEnd[s + 4];
        return userAtHost(s);
    }

    qsizetype matchAt(qsizetype s) const
    {
        qsizetype e = authorityEnd(s);
        if (e < 0)
            return -1;
        if (at(e) == u':' && at(e + 1) >= u'0' && at(e + 1) <= u'9') {
            e += 1;
            while (at(e) >= u'0' && at(e) <= u'9')
                ++e;
        }
        if (at(e) == u'/')
            e = runEnd(e + 1, Path);
        if (at(e) == u'?')
            ++e;
        e = runEnd(e, Query);
        if (at(e) == u'#')
            ++e;
        return runEnd(e, Fragment);
    }

    const QString &m_text;
    const qsizetype m_n;
    std::vector<quint8> m_classes;
    std::vector<qsizetype> m_letterRun;
    std::vector<qsizetype> m_hostEnd;
    std::vector<qsizetype> m_userEnd;
};
}

QString TesseraAttributedLabelLinkDetector::pattern()
{
    return QStringLiteral(
        R"re(((([A-Za-z]{3,9}:(?:\/\/)?)(?:[\-;:&=\+\$,\w]+@)?[A-Za-z0-9\.\-]+|(?:www\.|[\-;:&=\+\$,\w]+@)[A-Za-z0-9\.\-]+)((:[0-9]+)?)((?:\/[\+~%\/\.\w\-]*)?\??(?:[\-\+=&;%@\.\w]*)#?(?:[\.\!\/\\\w]*))?))re");
}

QList<TesseraRange> TesseraAttributedLabelLinkDetector::matches(const QString &text)
{
    if (text.isEmpty())
        return {};
    return Scanner(text).all();
}

SerialQueue &TesseraAttributedLabelLinkDetector::parseQueue()
{
    static SerialQueue queue(QString::fromLatin1(ParseQueueLabel));
    return queue;
}
