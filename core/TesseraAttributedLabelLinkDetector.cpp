#include "TesseraAttributedLabelLinkDetector.h"

#include "SerialQueue.h"

#include <array>
#include <string_view>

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

quint8 computeClasses(char32_t c)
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

// Every character is looked at a few times: the ASCII ones come from a table.
quint8 classesOf(char32_t c)
{
    static const auto ascii = [] {
        std::array<quint8, 128> table{};
        for (char32_t i = 0; i < 128; ++i)
            table[i] = computeClasses(i);
        return table;
    }();
    if (c < 128)
        return ascii[c];
    // Beyond ASCII only letters and numbers count, and the two letters that fold into [A-Za-z].
    quint8 bits = isWord(c) ? quint8(User | Path | Query | Fragment) : quint8(0);
    if (c == 0x212A || c == 0x017F)
        bits |= Letter | Host;
    return bits;
}

// Walks the text once. Every run of a class that a failed start looks at is either remembered
// (userinfo runs, looked up from starts that only move forward) or ends inside the match that
// follows (hosts and the greedy parts), so no character is read more than a few times.
class Scanner
{
public:
    explicit Scanner(const QString &text)
        : m_text(text)
        , m_n(text.size())
    {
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
    // A run of one class remembered from where its scan began to its end.
    struct Run
    {
        qsizetype start = -1;
        qsizetype end = -1;
    };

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

    bool has(qsizetype i, quint8 bits) const { return i < m_n && (classesOf(codePoint(i)) & bits); }

    qsizetype scan(qsizetype i, quint8 bits) const
    {
        while (has(i, bits))
            i += width(i);
        return i;
    }

    qsizetype runEnd(Run &run, qsizetype i, quint8 bits) const
    {
        if (i >= run.start && i < run.end)
            return run.end;
        const qsizetype end = scan(i, bits);
        if (end > i)
            run = Run{i, end};
        return end;
    }

    // Host characters are all single units.
    qsizetype hostEnd(qsizetype i) const
    {
        while (i < m_n && (classesOf(at(i)) & Host))
            ++i;
        return i;
    }

    // userinfo "@" host, the userinfo ending at userEnd: the end of the host, or -1.
    qsizetype atHost(qsizetype userStart, qsizetype userEnd) const
    {
        if (userEnd > userStart && at(userEnd) == u'@') {
            const qsizetype host = hostEnd(userEnd + 1);
            if (host > userEnd + 1)
                return host;
        }
        return -1;
    }

    qsizetype authorityEnd(qsizetype s)
    {
        // scheme ":" ["//"] [userinfo "@"] host; the scheme is all of a run of 3 to 9 letters.
        qsizetype letters = 0;
        while (letters <= 9 && (classesOf(at(s + letters)) & Letter))
            ++letters;
        if (letters >= 3 && letters <= 9 && at(s + letters) == u':') {
            qsizetype p = s + letters + 1;
            qsizetype userEnd;
            if (at(p) == u'/' && at(p + 1) == u'/') {
                p += 2;
                userEnd = runEnd(m_afterSlashes, p, User);
            } else {
                // The letters and ":" are userinfo characters too: p lies in the run from s.
                userEnd = runEnd(m_fromStart, s, User);
            }
            if (const qsizetype end = atHost(p, userEnd); end > 0)
                return end;
            if (const qsizetype end = hostEnd(p); end > p)
                return end;
        }
        // ("www." | userinfo "@") host
        const auto isW = [this](qsizetype i) { return at(i) == u'w' || at(i) == u'W'; };
        if (isW(s) && isW(s + 1) && isW(s + 2) && at(s + 3) == u'.') {
            if (const qsizetype end = hostEnd(s + 4); end > s + 4)
                return end;
        }
        return atHost(s, runEnd(m_fromStart, s, User));
    }

    qsizetype matchAt(qsizetype s)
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
            e = scan(e + 1, Path);
        if (at(e) == u'?')
            ++e;
        e = scan(e, Query);
        if (at(e) == u'#')
            ++e;
        return scan(e, Fragment);
    }

    const QString &m_text;
    const qsizetype m_n;
    Run m_fromStart;    // userinfo runs looked up from match starts
    Run m_afterSlashes; // userinfo runs after a scheme's "//"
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
