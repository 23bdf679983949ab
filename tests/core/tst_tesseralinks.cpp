/*
 * Checks that link detection in attributed-label text reports each address as a UTF-16 location
 * and length, matching what the platform regular-expression engine finds with the detector's own
 * pattern. Two file-local helpers run the pattern through QRegularExpression and print ranges with
 * their text for failure messages. The table-driven case sends hand-written texts through
 * TesseraAttributedLabelURL::detectLinks and also through the engine. A seeded random case
 * compares the detector's matches with the engine on 20000 generated texts. The last cases cover
 * swapping in a custom detection routine and the shared parse queue; cleanup clears the custom
 * routine after every test function.
 */
#include "SerialQueue.h"
#include "TesseraAttributedLabelLinkDetector.h"
#include "TesseraAttributedLabelURL.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

using Ranges = QList<TesseraRange>;
// Registering TesseraRange lets QList<TesseraRange> serve as a QTest data column and pass through
// QFETCH.
Q_DECLARE_METATYPE(TesseraRange)

namespace {
// What the platform's regular-expression engine finds with the pattern itself.
Ranges engineMatches(const QString &text)
{
    // Static, so the pattern is compiled once and reused across the 20000 random rounds.
    static const QRegularExpression pattern(TesseraAttributedLabelLinkDetector::pattern(),
                                            QRegularExpression::CaseInsensitiveOption
                                                | QRegularExpression::UseUnicodePropertiesOption);
    Ranges found;
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        // capturedStart and capturedLength count UTF-16 units of the QString, the same units the
        // detector's ranges use, so both lists compare directly.
        found.append(TesseraRange{quint64(match.capturedStart()), quint64(match.capturedLength())});
    }
    return found;
}

QString describe(const QString &text, const Ranges &ranges)
{
    QStringList parts;
    for (const auto &r : ranges)
        parts << QStringLiteral("%1+%2 \"%3\"").arg(r.location).arg(r.length).arg(text.mid(r.location, r.length));
    return parts.join(QStringLiteral(", "));
}
}

class TestTesseraLinks : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs cleanup after each test function, so a custom routine left set by a test that
    // fails before resetting it cannot change the results of later tests.
    void cleanup() { TesseraAttributedLabelURL::setCustomDetectMethod({}); }

    void findsAddressesByUtf16Ranges_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Ranges>("expected");
        // Locations count UTF-16 units: the emoji before the address takes two.
        QTest::newRow("after an emoji") << QStringLiteral("😀 see www.abc.com。") << Ranges{{7, 11}};
        QTest::newRow("address inside Chinese takes the Chinese after it")
            << QStringLiteral("请访问http://www.example.com/news查看，谢谢") << Ranges{{3, 29}};
        QTest::newRow("mail, port, query and fragment")
            << QStringLiteral("联系 abc@mail.com 或 http://x.cn:8080/a?b=1#top 谢谢")
            << Ranges{{3, 12}, {18, 26}};
        QTest::newRow("Chinese user before @") << QStringLiteral("邮箱：张三@example.cn。") << Ranges{{3, 13}};
        QTest::newRow("a comma ends the fragment")
            << QStringLiteral("see https://www.example.com/path/to?x=1&y=2#frag, then") << Ranges{{4, 44}};
        QTest::newRow("scheme with user") << QStringLiteral("mailto:someone@x.org") << Ranges{{0, 20}};
        QTest::newRow("www without case") << QStringLiteral("WWW.Example.COM") << Ranges{{0, 15}};
        // The expected range drops the first letter, leaving nine letters before the colon.
        QTest::newRow("ten letters: the scheme starts one later") << QStringLiteral("abcdefghij:x") << Ranges{{1, 11}};
        QTest::newRow("user starts after a dot") << QStringLiteral("a.b@c") << Ranges{{2, 3}};
        // The space ends the first address, so the second begins at 10: nine characters, then the
        // space.
        QTest::newRow("two in a row") << QStringLiteral("www.a.com www.b.com") << Ranges{{0, 9}, {10, 9}};
        QTest::newRow("Chinese host is no address") << QStringLiteral("中文http://新闻.com") << Ranges{};
        QTest::newRow("one slash is no address") << QStringLiteral("ftp:/x") << Ranges{};
        QTest::newRow("@ without a host") << QStringLiteral("中文中文中文中文@") << Ranges{};
        QTest::newRow("empty") << QString() << Ranges{};
    }
    void findsAddressesByUtf16Ranges()
    {
        QFETCH(QString, text);
        QFETCH(Ranges, expected);
        const auto links = TesseraAttributedLabelURL::detectLinks(text);
        Ranges found;
        for (const auto &link : links) {
            found.append(link->range());
            // A detected link carries the matched text and no colour of its own.
            QCOMPARE(link->linkData().toString(), text.mid(link->range().location, link->range().length));
            QVERIFY(!link->color().isValid());
        }
        // QVERIFY2 rather than QCOMPARE, so a failure prints what was found together with its
        // text.
        QVERIFY2(found == expected, qPrintable(describe(text, found)));
        // The same expected table also holds for the engine, so each row checks the detector and
        // the pattern against each other and against the stated ranges.
        QVERIFY2(engineMatches(text) == expected, qPrintable(describe(text, engineMatches(text))));
    }

    // The hand-followed pattern must give what the engine gives with the pattern itself, on
    // texts made of the characters the pattern cares about.
    void matchesTheEngineOnRandomTexts()
    {
        const QStringList alphabet = {
            QStringLiteral("h"), QStringLiteral("t"), QStringLiteral("p"), QStringLiteral("w"), QStringLiteral("W"),
            QStringLiteral("a"), QStringLiteral("Z"), QStringLiteral("1"), QStringLiteral("9"), QStringLiteral(":"),
            QStringLiteral("/"), QStringLiteral("//"), QStringLiteral("@"), QStringLiteral("."), QStringLiteral("-"),
            QStringLiteral("?"), QStringLiteral("#"), QStringLiteral("%"), QStringLiteral("!"), QStringLiteral("\\"),
            QStringLiteral(","), QStringLiteral("$"), QStringLiteral(";"), QStringLiteral("&"), QStringLiteral("="),
            QStringLiteral("+"), QStringLiteral("~"), QStringLiteral("_"), QStringLiteral(" "), QStringLiteral("中"),
            QStringLiteral("文"), QStringLiteral("。"), QStringLiteral("\u212A"), QStringLiteral("\u017F"),
            QStringLiteral("²"), QStringLiteral("𠀀"), QStringLiteral("😀"), QStringLiteral("www."),
            QStringLiteral("http://"), QStringLiteral("abc:"), QStringLiteral(".com"), QStringLiteral("\n"),
            QStringLiteral("k"), QStringLiteral("s"), QStringLiteral("é"), QStringLiteral("Ⅻ"), QStringLiteral("mailto:"),
            QStringLiteral("abcdefghij:"), QStringLiteral("x@")};
        // A fixed seed makes each run produce the same texts, so a failing text can be reproduced.
        QRandomGenerator random(20240611);
        for (int round = 0; round < 20000; ++round) {
            QString text;
            // bounded(1, 32) gives 1 to 31 pieces, so no text is empty.
            const int pieces = int(random.bounded(1, 32));
            for (int i = 0; i < pieces; ++i)
                text += alphabet.at(int(random.bounded(alphabet.size())));
            Ranges found;
            for (const auto &range : TesseraAttributedLabelLinkDetector::matches(text))
                found.append(range);
            const Ranges expected = engineMatches(text);
            QVERIFY2(found == expected, qPrintable(QStringLiteral("\"%1\": %2 instead of %3")
                                                       .arg(text, describe(text, found), describe(text, expected))));
        }
    }

    void customRoutineAnswersInstead()
    {
        TesseraAttributedLabelURL::setCustomDetectMethod([](const QString &text) {
            return QList<TesseraAttributedLabelURLPtr>{
                TesseraAttributedLabelURL::urlWithLinkData(text.left(2), TesseraRange{0, 2}, Qt::red)};
        });
        // The custom routine answers even though this text holds no address, and its colour is
        // kept as given.
        auto links = TesseraAttributedLabelURL::detectLinks(QStringLiteral("no address here"));
        QCOMPARE(links.size(), 1);
        QCOMPARE(links.first()->linkData().toString(), QStringLiteral("no"));
        QCOMPARE(links.first()->color(), QColor(Qt::red));

        // Passing an empty function restores built-in detection, which finds the 12-character
        // address at location 0.
        TesseraAttributedLabelURL::setCustomDetectMethod({});
        links = TesseraAttributedLabelURL::detectLinks(QStringLiteral("www.back.com"));
        QCOMPARE(links.size(), 1);
        QCOMPARE(links.first()->range(), (TesseraRange{0, 12}));
    }

    void longTextsShareOneNamedQueue()
    {
        QCOMPARE(TesseraAttributedLabelLinkDetector::parseQueue().label(), QStringLiteral("com.tessera.parse_queue"));
        // Equal addresses show that each call returns the same queue object rather than a new one.
        QCOMPARE(&TesseraAttributedLabelLinkDetector::parseQueue(), &TesseraAttributedLabelLinkDetector::parseQueue());
    }
};

QTEST_GUILESS_MAIN(TestTesseraLinks)
#include "tst_tesseralinks.moc"
