// Tag stripping and picture-tag marking against the tag-by-tag replacement they replaced: same
// output for hand-picked odd inputs and for thousands of generated ones.
#include "Format.h"
#include "TesseraAttributedLabelHtml.h"

#include "../../bench/HtmlPassesReference.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

namespace {
const QString Marker = QStringLiteral("[|img|]");

// Readable in a failure message: line breaks and other controls escaped.
QByteArray shown(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x85 || c.unicode() == 0x2028 || c.unicode() == 0x2029)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return (u'"' + out + u'"').toUtf8();
}

QByteArray shown(const QStringList &list)
{
    QByteArray out = "(";
    for (const QString &item : list)
        out += shown(item) + (item.isNull() ? " null" : "") + ", ";
    return out + ")";
}

QString text(const char16_t *units)
{
    return QString::fromUtf16(units);
}

// Strings of pieces drawn from a small set, so that tags repeat, nest and end inside one
// another as often as possible.
QStringList generated(quint32 seed, const QStringList &pieces, int count, int maxPieces)
{
    QRandomGenerator random(seed);
    QStringList inputs;
    for (int i = 0; i < count; ++i) {
        QString html;
        const int length = random.bounded(maxPieces + 1);
        for (int j = 0; j < length; ++j)
            html += pieces.at(random.bounded(int(pieces.size())));
        inputs.append(html);
    }
    return inputs;
}

const QStringList &strippingPieces()
{
    static const QStringList pieces{
        "<", ">", "<", ">", "a", "b", " ", "<b>", "</b>", "<b", "b>", "<<", ">>", "<p>", "</p>",
        "<br />", "\"", "'", "=\"x>y\"", "&lt;", "&gt;", "&amp;", "\n", "\r\n", "中", "<B>",
        text(u"\U0001F600"), "<img src=\"x\">", "<a href='>'>", "<!-- c -->", "<<b>b>"};
    return pieces;
}

const QStringList &pictureTagPieces()
{
    static const QStringList pieces{
        "<img", "<img", "<IMG", "<iMg", " ", " ", "a", "b", ">", ">", "<", "[|img|]", "[|", "|]", "\n", "\r",
        " src=\"x\"", " src='y'", " SRC=\"z\"", "\"", "src=", "<img a>", "<img <img a>", "<img [|img|]>",
        "<p>", "</p>", QString(QChar(0x2028)), QString(QChar(0x85)), "中", "<img src=\"http://h/a.png\" />"};
    return pieces;
}

QStringList strippingInputs()
{
    QStringList inputs = generated(20240611, strippingPieces(), 2500, 14);
    // Few pieces: tags end inside one another and removals join text into new tags.
    inputs += generated(7, {"<", "<", ">", "b", "<b>"}, 2500, 16);
    return inputs;
}

QStringList pictureTagInputs()
{
    QStringList inputs = generated(20240612, pictureTagPieces(), 2500, 14);
    inputs += generated(11, {"<img", "<img", " ", "a", ">", "[|img|]", "<img a>", "<img [|img|]>", "\n"}, 2000, 12);
    // Tags that end others and tags that hold the marker text, so that a marker put in for one
    // tag completes another.
    inputs += generated(13, {"<img a>", "<img <img a>>", "<img x<img a>>", "<img [|img|]>", "<img x[|img|]>",
                             "<img <img [|img|]>>", "<img [|img|][|img|]>", ">", "<img ", "a", "[|img|]"},
                        1000, 8);
    return inputs;
}

// Each tag taken out only where it stands: what a single pass that ignored the earlier tags'
// effects would give. Used only to show that the inputs reach those effects.
QString strippedInPlace(const QString &html)
{
    QString out;
    qsizetype pos = 0;
    qsizetype copied = 0;
    while (pos < html.size()) {
        const qsizetype open = html.indexOf(u'<', pos);
        if (open < 0)
            break;
        const qsizetype close = html.indexOf(u'>', open);
        if (close < 0)
            break;
        out.append(QStringView(html).mid(copied, open - copied));
        copied = close + 1;
        pos = close;
    }
    return out + html.mid(copied);
}

QStringList markedInPlace(const QString &html)
{
    static const QRegularExpression tag(QStringLiteral("(*ANY)\\<img.*?\\>"),
                                        QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype copied = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto match = it.next();
        out += html.mid(copied, match.capturedStart() - copied) + Marker;
        copied = match.capturedEnd();
    }
    return (out + html.mid(copied)).split(Marker);
}

// The tags the stripping finds, in order: from each "<" to the next ">" (or to the end, with a
// ">" added).
QStringList strippedTags(const QString &html)
{
    QStringList tags;
    qsizetype pos = 0;
    while (pos < html.size()) {
        const qsizetype open = html.indexOf(u'<', pos);
        if (open < 0)
            break;
        qsizetype close = html.indexOf(u'>', open);
        if (close < 0)
            close = html.size();
        tags.append(html.mid(open, close - open) + u'>');
        pos = close;
    }
    return tags;
}

// Each piece of the text up to a ">" loses the first tag, in list order, that it ends with: the
// turns' effect as long as no replacement joins a piece to the next one. Used only to show that
// the inputs reach the joins.
QString replacedPieceByPiece(const QString &html, const QStringList &tags, const QString &replacement)
{
    QString out;
    qsizetype start = 0;
    while (start < html.size()) {
        const qsizetype close = html.indexOf(u'>', start);
        if (close < 0) {
            out += html.mid(start);
            break;
        }
        const QString piece = html.mid(start, close + 1 - start);
        qsizetype cut = -1;
        for (const QString &tag : tags) {
            if (piece.endsWith(tag)) {
                cut = piece.size() - tag.size();
                break;
            }
        }
        out += cut < 0 ? piece : piece.left(cut) + replacement;
        start = close + 1;
    }
    return out;
}

bool sameParts(const QStringList &a, const QStringList &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a.at(i) != b.at(i) || a.at(i).isNull() != b.at(i).isNull())
            return false;
    return true;
}
}

class TestHtmlPasses : public QObject
{
    Q_OBJECT

private slots:
    void strippingAsBefore_data()
    {
        QTest::addColumn<QString>("html");
        QTest::newRow("null") << QString();
        QTest::newRow("empty") << QStringLiteral("");
        QTest::newRow("no <") << QStringLiteral("plain > text >>");
        QTest::newRow("lone <") << QStringLiteral("1 < 2");
        QTest::newRow("< at the end") << QStringLiteral("a<");
        QTest::newRow("unclosed tag at the end") << QStringLiteral("x<b>y<b");
        QTest::newRow("unclosed tag found closed earlier") << QStringLiteral("<b>>x<b");
        QTest::newRow("empty tag") << QStringLiteral("a<>b<>");
        QTest::newRow("< inside a tag") << QStringLiteral("<a<b>c<b>");
        QTest::newRow("removal makes a tag") << QStringLiteral("<b><<b>b>");
        QTest::newRow("removal makes a tag twice") << QStringLiteral("<i><<i><i>i>i>z<<i>i>");
        QTest::newRow("quoted >") << QStringLiteral("<a title=\"x>y\">z</a> y\">");
        QTest::newRow("single-quoted >") << QStringLiteral("<a title='>'>z</a>");
        QTest::newRow("nested quotes") << QStringLiteral("<a t=\"'<b>'\">z</a><b>");
        QTest::newRow("case") << QStringLiteral("<B>x</b><b>y</B>");
        QTest::newRow("entities stay") << QStringLiteral("&lt;b&gt;x&lt;/b&gt;<b>&amp;</b>");
        QTest::newRow("line break in a tag") << QStringLiteral("<a\nhref=x>y</a>");
        QTest::newRow("tag text also outside tags") << QStringLiteral("b>x<b>y");
        QTest::newRow("chinese and surrogates") << text(u"<p>标题\U0001F600</p><\U0001F600>");
        QTest::newRow("only markup") << QStringLiteral("<div></div>");
        QTest::newRow("many <") << QStringLiteral("<<<<>>>>");
        QTest::newRow("comment") << QStringLiteral("<!-- <b> -->x<b>");
        // Each "<b>" taken out leaves "<" before the next "b>": one removal after another.
        const QString cascade = QStringLiteral("<b>") + QStringLiteral("<").repeated(400) + QStringLiteral("<b>")
                                + QStringLiteral("b>").repeated(400) + QStringLiteral("<b>").repeated(400);
        QTest::newRow("joins one after another") << cascade;
        // The same, with a late tag that ends like the whole stretch of "<" and is read through
        // at every join.
        QTest::newRow("joins read through a long stretch")
            << cascade + QStringLiteral("<").repeated(400) + QStringLiteral("<b>");
    }
    void strippingAsBefore()
    {
        QFETCH(QString, html);
        const QString expected = reference::filterHTML(html);
        const QString actual = Format::filterHTML(html);
        QCOMPARE(actual, expected);
        QCOMPARE(actual.isNull(), expected.isNull());
    }

    void strippingGeneratedAsBefore()
    {
        int differentInPlace = 0;
        int joined = 0;
        for (const QString &html : strippingInputs()) {
            const QString expected = reference::filterHTML(html);
            const QString actual = Format::filterHTML(html);
            QVERIFY2(actual == expected && actual.isNull() == expected.isNull(),
                     "input " + shown(html) + " gives " + shown(actual) + ", before " + shown(expected));
            differentInPlace += strippedInPlace(html) != expected;
            joined += replacedPieceByPiece(html, strippedTags(html), QString()) != expected;
        }
        // The inputs reach the cases where removing a tag everywhere, in turn, differs from
        // removing it where it stands, and those where a removal joins text into a tag that a
        // later turn removes.
        QVERIFY2(differentInPlace >= 400, QByteArray::number(differentInPlace));
        QVERIFY2(joined >= 60, QByteArray::number(joined));
    }

    void picturePartsAsBefore_data()
    {
        QTest::addColumn<QString>("html");
        QTest::newRow("null") << QString();
        QTest::newRow("empty") << QStringLiteral("");
        QTest::newRow("no <") << QStringLiteral("text only");
        QTest::newRow("no picture") << QStringLiteral("<p>a</p>");
        QTest::newRow("one") << QStringLiteral("a<img src=\"http://h/a.png\">b");
        QTest::newRow("starts and ends with tags") << QStringLiteral("<img src=\"x\">a<img src=\"y\">");
        QTest::newRow("identical tags") << QStringLiteral("<img src=\"x\">a<img src=\"x\">b<img src=\"x\">");
        QTest::newRow("case") << QStringLiteral("<IMG src=\"x\">a<img src=\"x\">b<iMg SRC='x'>");
        QTest::newRow("single quotes and no src") << QStringLiteral("<img src='x'>a<img alt=\"b\">c");
        QTest::newRow("relative and absolute") << QStringLiteral("<img src=\"/a.png\"><img src=\"http://h/a.png\">");
        QTest::newRow("quoted >") << QStringLiteral("<img alt=\"a>b\" src=\"x\">c");
        QTest::newRow("<img without >") << QStringLiteral("a<img src=\"x\"");
        QTest::newRow("line break in a tag") << QStringLiteral("a<img\nsrc=\"x\">b<img src=\"x\">");
        QTest::newRow("other line breaks") << text(u"<img\u2028a><img\u0085a><img\ra><img\x0c a>");
        QTest::newRow("tag inside a tag") << QStringLiteral("<img a>b<img x <img a>>c");
        QTest::newRow("marker in the text") << QStringLiteral("x[|img|]y<img a>z[|img|]");
        QTest::newRow("marker in a tag") << QStringLiteral("<img [|img|]>x<img a>");
        QTest::newRow("marker put in makes a tag")
            << QStringLiteral("<img a><img <img a>><img [|img|]>");
        QTest::newRow("tag text also outside tags") << QStringLiteral("img a>x<img a>");
        QTest::newRow("chinese") << QStringLiteral("<p>前</p><img src=\"http://h/图.png\">后");
        // Each marker put in completes the next "<img [|img|]>": one join after another.
        const QString cascade = QStringLiteral("<img a>") + QStringLiteral("<img ").repeated(300)
                                + QStringLiteral("<img a>") + QStringLiteral(">").repeated(300)
                                + QStringLiteral("<img [|img|]>").repeated(300);
        QTest::newRow("joins one after another") << cascade;
        QTest::newRow("joins read through a long stretch")
            << cascade + QStringLiteral("<img ").repeated(300) + QStringLiteral("[|img|]>");
    }
    void picturePartsAsBefore()
    {
        QFETCH(QString, html);
        const QStringList tags = TesseraAttributedLabelHtml::pictureTags(html);
        const QStringList expected = reference::textParts(html, tags);
        const QStringList actual = TesseraAttributedLabelHtml::textParts(html, tags);
        QVERIFY2(sameParts(actual, expected), shown(actual) + " before " + shown(expected));
    }

    void picturePartsGeneratedAsBefore()
    {
        int differentInPlace = 0;
        int joined = 0;
        for (const QString &html : pictureTagInputs()) {
            const QStringList tags = TesseraAttributedLabelHtml::pictureTags(html);
            const QStringList expected = reference::textParts(html, tags);
            const QStringList actual = TesseraAttributedLabelHtml::textParts(html, tags);
            QVERIFY2(sameParts(actual, expected),
                     "input " + shown(html) + " gives " + shown(actual) + ", before " + shown(expected));
            differentInPlace += !sameParts(markedInPlace(html), expected);
            joined += !sameParts(replacedPieceByPiece(html, tags, Marker).split(Marker), expected);
        }
        // The inputs reach the cases where marking a tag everywhere, in turn, differs from
        // marking it where it stands: a tag that ends another, a marker put in that completes a
        // tag holding the marker text.
        QVERIFY2(differentInPlace >= 200, QByteArray::number(differentInPlace));
        QVERIFY2(joined >= 20, QByteArray::number(joined));
    }

    // The parts for any list of tags, including ones that are not picture tags at all.
    void partsForAnyTagsAsBefore_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QStringList>("tags");
        QTest::newRow("no tags") << QStringLiteral("a<img b>c") << QStringList{};
        QTest::newRow("empty tag") << QStringLiteral("ab") << QStringList{""};
        QTest::newRow("plain word") << QStringLiteral("a b a") << QStringList{"a"};
        QTest::newRow("two >") << QStringLiteral("<a>>b<a>>") << QStringList{"<a>>"};
        QTest::newRow("no > at the end") << QStringLiteral("<img a>b") << QStringList{"<img a"};
        QTest::newRow("tag and word") << QStringLiteral("<img a>x<img a>") << QStringList{"<img a>", "x"};
        QTest::newRow("tag not in the text") << QStringLiteral("<img a>") << QStringList{"<img b>"};
    }
    void partsForAnyTagsAsBefore()
    {
        QFETCH(QString, html);
        QFETCH(QStringList, tags);
        const QStringList expected = reference::textParts(html, tags);
        const QStringList actual = TesseraAttributedLabelHtml::textParts(html, tags);
        QVERIFY2(sameParts(actual, expected), shown(actual) + " before " + shown(expected));
    }

    // What replacing tag by tag did in the odd cases, spelled out.
    void oddCasesSpelledOut()
    {
        // Taking out "<b>" everywhere leaves "<" before "b>": a new "<b>" that stays.
        QCOMPARE(Format::filterHTML(QStringLiteral("<b><<b>b>")), QStringLiteral("<b>"));
        // The unclosed "<b" is taken out wherever "<b>" stands.
        QCOMPARE(Format::filterHTML(QStringLiteral("x<b>y<b")), QStringLiteral("xy<b"));
        // The first tag is marked inside the second too, which is then not found.
        QCOMPARE(TesseraAttributedLabelHtml::textParts(QStringLiteral("<img a>b<img x <img a>>c"),
                                                       {"<img a>", "<img x <img a>"}),
                 (QStringList{"", "b<img x ", ">c"}));
        // Marking "<img a>" inside "<img <img a>" leaves "<img [|img|]>", then marked by the
        // third tag: four empty parts.
        QCOMPARE(TesseraAttributedLabelHtml::textParts(QStringLiteral("<img a><img <img a>><img [|img|]>"),
                                                       {"<img a>", "<img <img a>", "<img [|img|]>"}),
                 (QStringList{"", "", "", ""}));
    }
};

QTEST_MAIN(TestHtmlPasses)
#include "tst_htmlpasses.moc"
