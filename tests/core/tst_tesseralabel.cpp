/*
 * Qt Test cases for TesseraAttributedLabel, a widget that lays out attributed text with inline
 * pictures and views, finds links in its text and reports taps on them. Most tests build a label
 * with a fixed rectangle, set content and options, then call grab() to force layout and drawing so
 * that textFrame() holds the laid-out lines. They then compare line metrics, sizeThatFits results
 * or drawn pixels with values worked out from QFontMetricsF. Helpers in the anonymous namespace
 * make text, solid pictures and pixel counts. Small recorder classes stand in for the delegate,
 * the view beneath the label, the paint loop and the desktop URL opener. Global settings changed
 * through the Device and TesseraAttributedLabel static setters are restored in cleanup, so each
 * test starts from a 375x667 screen and system version 9.0.
 */
#include "Device.h"
#include "Log.h"
#include "TestEnvironment.h"
#include "TesseraAttributedLabel.h"

#include <QDesktopServices>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QTest>
#include <QThread>
#include <cmath>
#include <limits>

namespace {
// Source of CJK text for the layout tests. Several expectations compute a line's width as a count
// of characters times the advance of one ideograph, so they assume every character here shares
// that advance.
const QString Ideographs = QStringLiteral(
    "的一是不了人我在有他这中大来上国个到说们为子和你地出道也时年得就那要下以生会自着去之过家学对可她里后小么心多天"
    "而能好都然没日于起还发成事只作当想看文无开手十用主行方又如前所本见经头面公同三已老从动两长知民样现分将外但身");

// QString::left returns the whole string when count is past its end or negative, so an oversized
// request quietly yields fewer characters than asked for.
QString ideographs(int count)
{
    return Ideographs.left(count);
}

QImage pictureOf(const QSize &size, const QColor &color)
{
    // RGB32 has no alpha channel, so every pixel drawn from this picture reads back exactly as
    // color, and countColour and pixelColor comparisons can match it.
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

double advanceOf(const QFont &font, const QString &text)
{
    // Kerning is turned off on a copy so that a run's width is the sum of its characters'
    // advances. The expectations add widths character by character, for example perLine * cjk.
    QFont unkerned = font;
    unkerned.setKerning(false);
    return QFontMetricsF(unkerned).horizontalAdvance(text);
}

int countColour(const QImage &image, const QColor &colour)
{
    // Counts exact matches only. Antialiased edges blend colours and are not counted, so the tests
    // ask only for zero, for "> 0" or for a small lower bound.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}

// Delegate that keeps each link value the label reports, in order, so a test can check both which
// link was tapped and how many reports arrived.
class Recorder : public TesseraAttributedLabelDelegate
{
public:
    void tesseraAttributedLabel(TesseraAttributedLabel *, const QVariant &link) override { links.append(link); }
    QVariantList links;
};

// A view beneath the label: sees the presses the label passes on.
class Beneath : public QWidget
{
public:
    // Raised only by events that reach this widget. A press that the label handles itself on a
    // link leaves the count unchanged.
    int presses = 0;
    int releases = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
    void mouseReleaseEvent(QMouseEvent *) override { ++releases; }
};

// Event filter that counts the paint events of the object it is installed on.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets the paint event go on, so the label still draws while it is being
        // counted.
        return false;
    }
};

// Records what the desktop was asked to open.
class Opener : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Slot named by the string "open" in QDesktopServices::setUrlHandler, which calls it by name
    // with the URL. That lookup is why the class has Q_OBJECT and why the moc file is included at
    // the end.
    void open(const QUrl &url) { opened.append(url); }
};

QString withAddressAt(int length, const QString &address)
{
    return ideographs(length - int(address.size()) - 1) + QLatin1Char(' ') + address;
}
}

class TestTesseraLabel : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;

private slots:
    // QTest calls init before each test function and cleanup after it, so every test gets a fresh
    // TestEnvironment.
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    // Restores the static state that tests change: the custom link detector, the screen size and
    // the system version. A test that fails midway therefore cannot leak its settings into the
    // next one.
    void cleanup()
    {
        TesseraAttributedLabel::setCustomDetectMethod({});
        Device::setScreenSize(QSize(375, 667));
        Device::setSystemVersion(QStringLiteral("9.0"));
        // Views that a label let go are deleted later. Sending the deferred deletes here destroys
        // them before the environment they were created under is torn down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_env.reset();
    }

    // Checks the defaults of a new label: no delegate, 15-point font, black text, blue underlined
    // links, unlimited lines, zero spacing, a white filled background and no layout yet.
    void startsWithTheDocumentedValues()
    {
        TesseraAttributedLabel label(QRect(0, 0, 300, 40));
        QCOMPARE(label.geometry(), QRect(0, 0, 300, 40));
        QVERIFY(!label.delegate());
        QCOMPARE(TesseraAttributedLabelLayout::pointSize(label.font()), 15.0);
        QCOMPARE(label.textColor(), QColor(0, 0, 0));
        QCOMPARE(label.highlightColor(), QColor::fromRgbF(215 / 255.0, 242 / 255.0, 1, 1));
        QCOMPARE(label.linkColor(), QColor(0, 0, 255));
        QVERIFY(label.underLineForLink());
        QVERIFY(label.autoDetectLinks());
        QCOMPARE(label.numberOfLines(), 0);
        QCOMPARE(label.textAlignment(), quint8(0));
        QCOMPARE(label.lineBreakMode(), quint8(0));
        QCOMPARE(label.lineSpacing(), 0.0);
        QCOMPARE(label.paragraphSpacing(), 0.0);
        QVERIFY(label.attributedString().isEmpty());
        QVERIFY(!label.touchedLink());
        QVERIFY(!label.linkDetected());
        QVERIFY(!label.ignoreRedraw());
        QVERIFY(!label.textFrame());
        QVERIFY(label.autoFillBackground());
        QCOMPARE(label.palette().color(QPalette::Window), QColor(Qt::white));
        const QFontMetricsF metrics(label.font());
        QCOMPARE(label.fontAscent(), metrics.ascent());
        QCOMPARE(label.fontDescent(), metrics.descent());
        // fontHeight reports the 15-point size, not QFontMetricsF::height(), while ascent and
        // descent come straight from the metrics.
        QCOMPARE(label.fontHeight(), 15.0);
        // Nothing to measure still measures the padding.
        QCOMPARE(label.sizeThatFits(QSizeF(300, 100)), QSizeF(2, 4));
    }

    // Covers which setters drop the laid-out frame and how font and colour changes reach spans,
    // attachments and links.
    void appearanceSettersFollowTheirRules()
    {
        TesseraAttributedLabel label(QRect(0, 0, 300, 200));
        label.setText(QStringLiteral("first second www.example.com"));
        label.appendImage(pictureOf(QSize(10, 10), Qt::red));
        label.addCustomLinkForRange(QStringLiteral("custom"), TesseraRange{0, 5});
        // grab() forces layout, so textFrame() exists before the setters below are tried.
        label.grab();
        QVERIFY(label.textFrame());

        // The same font or colour again keeps the laid-out frame; so does a new line spacing.
        label.setFont(label.font());
        label.setTextColor(label.textColor());
        // An invalid colour is ignored: the text colour is still black afterwards, and the frame
        // survives.
        label.setTextColor(QColor());
        label.setHighlightColor(QColor());
        label.setLineSpacing(6);
        // Changing the line count also keeps the frame, which is why
        // oneLineTruncationWrapsByCharacters calls resetTextFrame after it.
        label.setNumberOfLines(1);
        QVERIFY(label.textFrame());
        QCOMPARE(label.textColor(), QColor(Qt::black));

        // A new font reaches the whole content, links included, and the attachments' metrics.
        const QFont bigger = TesseraAttributedLabelLayout::systemFont(20);
        label.setFont(bigger);
        // A different font drops the frame so the next draw lays the text out again with the new
        // metrics.
        QVERIFY(!label.textFrame());
        for (const auto &span : label.attributedString().spans())
            QCOMPARE(span.attributes.font, std::optional<QFont>(bigger));
        const QFontMetricsF metrics(bigger);
        QCOMPARE(label.attachments().first()->fontAscent(), metrics.ascent());
        QCOMPARE(label.attachments().first()->fontDescent(), metrics.descent());

        // The text colour reaches every span except attachment placeholders, which carry a
        // runDelegate instead of a colour.
        label.setTextColor(Qt::darkGreen);
        for (const auto &span : label.attributedString().spans())
            QVERIFY(span.attributes.runDelegate || span.attributes.foregroundColor == QColor(Qt::darkGreen));

        // A missing link colour is kept: links then keep the colour of their text.
        label.setLinkColor(QColor());
        QVERIFY(!label.linkColor().isValid());
        // Range {6, 6} covers the word "second"; attributesAt(7) below reads inside it.
        label.addCustomLinkForRange(QStringLiteral("x"), TesseraRange{6, 6});
        // The drawing copy is the content with link styling applied, where link colour and
        // underline can be read per character.
        const TesseraAttributedString drawn = label.attributedStringForDraw();
        QCOMPARE(drawn.attributesAt(7).foregroundColor, QColor(Qt::darkGreen));
        // Underline style 1 comes from underLineForLink, which is on by default.
        QCOMPARE(drawn.attributesAt(7).underlineStyle, std::optional<qint32>(1));
        // The link added before keeps the colour it was given.
        QCOMPARE(drawn.attributesAt(0).foregroundColor, QColor(Qt::blue));
    }

    // Rows for the three named alignments plus 7, a value that names none of them.
    void attachmentBoxMetricsFollowAlignment_data()
    {
        QTest::addColumn<qint32>("alignment");
        QTest::newRow("top") << qint32(TesseraAttributedLabelAttachment::Top);
        QTest::newRow("centre") << qint32(TesseraAttributedLabelAttachment::Centre);
        QTest::newRow("bottom") << qint32(TesseraAttributedLabelAttachment::Bottom);
        QTest::newRow("other") << qint32(7);
    }
    void attachmentBoxMetricsFollowAlignment()
    {
        QFETCH(qint32, alignment);
        TesseraAttributedLabel label(QRect(0, 0, 300, 200));
        const TesseraEdgeInsets margin{2, 3, 4, 5};
        // The 80x30 picture is scaled by min(40/80, 30/30) = 0.5 to fit within 40x30.
        label.appendImageMaxSizeMarginAlignment(pictureOf(QSize(80, 30), Qt::red), QSizeF(40, 30), margin, alignment);
        // The attachment enters the text as the object replacement character U+FFFC.
        QCOMPARE(label.attributedString().string(), QString(QChar(0xFFFC)));
        const auto attributes = label.attributedString().attributesAt(0);
        QVERIFY(attributes.runDelegate);
        // The placeholder span has no font of its own; its metrics come from the run delegate.
        QVERIFY(!attributes.font);
        // 80x30 within 40x30 is 40x15; with the margins the box is 48x21.
        const double h = 21, a = label.fontAscent(), d = label.fontDescent(), b = (a + d) / 2 - d;
        // Top puts the font ascent above the baseline and the rest below. Bottom puts the font
        // descent below and the rest above. An unknown alignment reports zero ascent and descent.
        const QPair<double, double> expected = alignment == 0   ? qMakePair(a, h - a)
                                               : alignment == 1 ? qMakePair(h / 2 + b, h / 2 - b)
                                               : alignment == 2 ? qMakePair(h - d, d)
                                                                : qMakePair(0.0, 0.0);
        QCOMPARE(attributes.runDelegate->width(), 48.0);
        QCOMPARE(attributes.runDelegate->ascent(), expected.first);
        QCOMPARE(attributes.runDelegate->descent(), expected.second);
        // The text refers to the attachment without keeping it.
        label.setText(QString());
        QCOMPARE(attributes.runDelegate->width(), 0.0);
    }

    // A box lower than the line stands at the line's top, middle or bottom; an unknown alignment
    // puts it at the label's bottom. Margins are kept inside the box.
    void attachmentPlacementFollowsAlignment_data()
    {
        QTest::addColumn<qint32>("alignment");
        QTest::newRow("top") << qint32(TesseraAttributedLabelAttachment::Top);
        QTest::newRow("centre") << qint32(TesseraAttributedLabelAttachment::Centre);
        QTest::newRow("bottom") << qint32(TesseraAttributedLabelAttachment::Bottom);
        QTest::newRow("other") << qint32(9);
    }
    // Checks where an attached view is placed once it has been drawn, for each alignment row.
    void attachmentPlacementFollowsAlignment()
    {
        QFETCH(qint32, alignment);
        TesseraAttributedLabel label(QRect(0, 0, 300, 100));
        label.setText(QStringLiteral("ab"));
        QPointer<QWidget> view = new QWidget;
        view->resize(10, 6);
        const TesseraEdgeInsets margin{1, 2, 3, 4}; // box 16x10
        // The margins read top, left, bottom, right: the box is 10 + 2 + 4 wide and 6 + 1 + 3
        // high.
        label.appendViewMarginAlignment(view, margin, alignment);
        label.grab();
        const auto &line = label.textFrame()->lines().first();
        const double lineTop = line.origin.y() - line.ascent;
        const double lineBottom = line.origin.y() + line.descent;
        // The line must be taller than the 10-high box, or top, centre and bottom placement could
        // not be told apart.
        QVERIFY(line.ascent + line.descent > 12);
        // The box's bottom edge for each alignment: line top plus the box height, the line's
        // middle plus half of it, the line bottom, or the label's bottom at 100.
        const double boxBottom = alignment == 0   ? lineTop + 10
                                 : alignment == 1 ? (lineTop + lineBottom) / 2 + 5
                                 : alignment == 2 ? lineBottom
                                                  : 100.0;
        // The view starts after the advance of "ab" plus its left margin of 2.
        const double x = line.origin.x() + advanceOf(label.font(), QStringLiteral("ab")) + margin.left;
        // The view's own rectangle is inset from the box bottom by the bottom margin of 3, and its
        // height of 6 is then subtracted.
        QCOMPARE(view->geometry(), QRectF(x, boxBottom - margin.bottom - 6, 10, 6).toRect());
    }

    // Rows of content size, bound and expected box. Scaling keeps the aspect ratio; for example,
    // 200x50 within 100x100 scales by 0.5 to 100x25. A bound with a zero side leaves the content
    // at its own size.
    void attachmentSizes_data()
    {
        QTest::addColumn<QSize>("content");
        QTest::addColumn<QSizeF>("maxSize");
        QTest::addColumn<QSizeF>("box");
        QTest::newRow("fits") << QSize(30, 20) << QSizeF(40, 40) << QSizeF(30, 20);
        QTest::newRow("wide: width bound") << QSize(200, 50) << QSizeF(100, 100) << QSizeF(100, 25);
        QTest::newRow("tall: height bound") << QSize(50, 200) << QSizeF(100, 100) << QSizeF(25, 100);
        QTest::newRow("no bound") << QSize(500, 400) << QSizeF(0, 0) << QSizeF(500, 400);
        QTest::newRow("half a bound") << QSize(500, 400) << QSizeF(100, 0) << QSizeF(500, 400);
        QTest::newRow("missing picture") << QSize(0, 0) << QSizeF(100, 100) << QSizeF(0, 0);
    }
    void attachmentSizes()
    {
        QFETCH(QSize, content);
        QFETCH(QSizeF, maxSize);
        QFETCH(QSizeF, box);
        // An empty size stands for a null QImage, which takes no room even with a bound.
        const QImage image = content.isEmpty() ? QImage() : pictureOf(content, Qt::blue);
        auto attachment = TesseraAttributedLabelAttachment::attachmentWith(image, {}, 2, maxSize);
        QCOMPARE(attachment->boxSize(), box);
        attachment->setMargin(TesseraEdgeInsets{1, 2, 3, 4});
        // The margins add 2 + 4 to the width and 1 + 3 to the height.
        QCOMPARE(attachment->boxSize(), box + QSizeF(6, 4));

        // A view counts by its size, anything else as nothing.
        auto *view = new QWidget;
        view->resize(content);
        // A view is measured by its widget size under the same bound rules as a picture.
        auto viewAttachment = TesseraAttributedLabelAttachment::attachmentWith(QPointer<QWidget>(view), {}, 2, maxSize);
        QCOMPARE(viewAttachment->boxSize(), box);
        // Content that is neither a picture nor a view is sized as nothing.
        auto other = TesseraAttributedLabelAttachment::attachmentWith(QVariant(42), {}, 2, maxSize);
        QCOMPARE(other->attachmentSize(), QSizeF(0, 0));
    }

    // The narrow screen leaves a 300-wide label and the wider one 355. At an advance of 15 per
    // ideograph that is 20 or 23 per line, so 46 ideographs take 3 or 2 lines.
    void layoutWithPicturesPerScreenClass_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("textLines"); // lines of the 46 ideographs at the screen's width
        QTest::newRow("320x568") << QSize(320, 568) << 3;
        QTest::newRow("375x667") << QSize(375, 667) << 2;
    }
    void layoutWithPicturesPerScreenClass()
    {
        QFETCH(QSize, screen);
        QFETCH(int, textLines);
        Device::setScreenSize(screen);
        const double width = screen.width() - 20;
        // The label is inset 10 on each side, so its width is the screen width minus 20.
        TesseraAttributedLabel label(QRect(10, 0, int(width), 10));
        const double cjk = advanceOf(label.font(), QStringLiteral("中"));
        // Confirms the table's line count from real font metrics before anything depends on it.
        QCOMPARE(std::ceil(46 / std::floor(width / cjk)), double(textLines));

        // The trailing newline ends the paragraph, so the picture starts its own line.
        label.setText(ideographs(46) + QLatin1Char('\n'));
        const QSizeF pictureSize(width, width / 2);
        // The 2000x1000 picture keeps its 2:1 ratio when bound to width x width/2, so it fills the
        // bound exactly.
        label.appendImageMaxSize(pictureOf(QSize(2000, 1000), Qt::red), pictureSize);
        label.appendText(QLatin1Char('\n') + ideographs(5));

        const double lineHeight = label.fontAscent() + label.fontDescent();
        // Text lines plus the final line of 5 ideographs, each one font line high, plus the
        // picture's line.
        const double height = (textLines + 1) * lineHeight + pictureSize.height();
        const QSizeF size = label.sizeThatFits(QSizeF(width, std::numeric_limits<double>::max()));
        // Multi-line content takes the given width, while the height is rounded up with 4 of
        // padding. The padding is the same (2, 4) an empty label measures.
        QCOMPARE(size, QSizeF(width, std::ceil(height) + 4));

        label.setFrame(QRectF(QPointF(10, 0), size));
        const QImage image = label.grab().toImage();
        const auto &lines = label.textFrame()->lines();
        // The text lines, then the picture's line, then the 5-ideograph line.
        QCOMPARE(lines.size(), qsizetype(textLines + 2));
        QCOMPARE(label.numberOfDisplayedLines(), qint64(textLines + 2));
        // The picture stands on its own line, as tall as the line, drawn at its box.
        const auto &pictureLine = lines.at(textLines);
        QCOMPARE(pictureLine.ascent + pictureLine.descent, pictureSize.height());
        const double top = textLines * lineHeight;
        // The centre of the picture's box is red, so the picture is drawn where its line was laid
        // out.
        QCOMPARE(image.pixelColor(int(width / 2), int(top + pictureSize.height() / 2)), QColor(Qt::red));
        // Just outside the picture, where no text reaches.
        QCOMPARE(image.pixelColor(int(width - 3), int(top - 2)), QColor(Qt::white));
        QCOMPARE(image.pixelColor(int(width - 3), int(top + pictureSize.height() + 2)), QColor(Qt::white));
    }

    // QTest pairs this table with sizeThatFitsRules by name, so its place in the class does not
    // matter. givenWidth says whether the measured width is the 300 passed in or the text's own
    // width.
    void sizeThatFitsRules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("numberOfLines");
        QTest::addColumn<bool>("givenWidth");  // the width is the given one, not the text's
        QTest::addColumn<int>("lines");
        QTest::newRow("one line") << QStringLiteral("Hello 你好") << QStringLiteral("9.0") << 0 << false << 1;
        QTest::newRow("three lines") << ideographs(50) << QStringLiteral("9.0") << 0 << true << 3;
        QTest::newRow("limited to one") << ideographs(50) << QStringLiteral("9.0") << 1 << false << 1;
        QTest::newRow("limited to two") << ideographs(50) << QStringLiteral("9.0") << 2 << true << 2;
        // Version 6.1 pads the height by 2 instead of 4 and measures multi-line text by its own
        // width.
        QTest::newRow("older system") << ideographs(50) << QStringLiteral("6.1") << 0 << false << 3;
    }
    // A picture that ends a line is content, not trailing space: it counts in the measured width
    // and in the alignment.
    void aPictureEndingALineCountsInItsWidth()
    {
        TesseraAttributedLabel label(QRect(0, 0, 300, 100));
        label.setAutoDetectLinks(false);
        // Taller than the font's line, lower than two lines: measured as one line.
        label.appendImage(pictureOf(QSize(100, 25), Qt::red));
        QVERIFY(QFontMetricsF(label.font()).height() < 25);
        // 100 + 2 wide and 25 + 4 high: one line as tall as the picture, plus the usual padding.
        QCOMPARE(label.sizeThatFits(QSizeF(300, 1000)), QSizeF(102, 29));

        label.setText(QStringLiteral("ab"));
        label.appendImage(pictureOf(QSize(40, 10), Qt::red));
        const double text = advanceOf(label.font(), QStringLiteral("ab"));
        // The picture's 40 counts in the line's width, rounded up, plus the width padding of 2.
        QCOMPARE(label.sizeThatFits(QSizeF(300, 1000)).width(), std::ceil(text + 40) + 2);

        label.setTextAlignment(1); // right
        const QImage image = label.grab().toImage();
        const auto &line = label.textFrame()->lines().first();
        // With right alignment the line starts where text plus picture end at the right edge, so
        // the picture is not treated as trailing space.
        QCOMPARE(line.origin.x(), 300 - text - 40);
        // Just inside the right edge and above the baseline lies the picture, so it is drawn flush
        // right.
        QCOMPARE(image.pixelColor(298, int(line.origin.y()) - 2), QColor(Qt::red));
    }

    // Line spacing lies between every two lines, paragraph spacing after each paragraph's last line.
    void spacingBetweenLinesAndParagraphs_data()
    {
        QTest::addColumn<double>("lineSpacing");
        QTest::addColumn<double>("paragraphSpacing");
        QTest::newRow("none") << 0.0 << 0.0;
        QTest::newRow("lines") << 5.0 << 0.0;
        QTest::newRow("paragraphs") << 0.0 << 8.0;
        QTest::newRow("both") << 5.0 << 8.0;
    }
    // Checks line and paragraph spacing for each row of the table above.
    void spacingBetweenLinesAndParagraphs()
    {
        QFETCH(double, lineSpacing);
        QFETCH(double, paragraphSpacing);
        TesseraAttributedLabel label(QRect(0, 0, 100, 300));
        label.setLineSpacing(lineSpacing);
        label.setParagraphSpacing(paragraphSpacing);
        // Two lines of ideographs, then a paragraph of one letter.
        label.setText(ideographs(10) + QStringLiteral("\nb"));
        label.grab();
        const auto &lines = label.textFrame()->lines();
        // At width 100 the 10 ideographs wrap into two lines; "b" makes the third.
        QCOMPARE(lines.size(), 3);
        const double h = QFontMetricsF(label.font()).height();
        // The first line's top sits at 0: layout adds no top inset.
        QCOMPARE(lines.at(0).origin.y() - lines.at(0).ascent, 0.0);
        QCOMPARE(lines.at(1).origin.y() - lines.at(0).origin.y(), h + lineSpacing);
        QCOMPARE(lines.at(2).origin.y() - lines.at(1).origin.y(), h + lineSpacing + paragraphSpacing);
        // Three lines plus two line gaps plus one paragraph gap, rounded up, plus the height
        // padding of 4.
        QCOMPARE(label.sizeThatFits(QSizeF(100, 1000)).height(),
                 std::ceil(3 * h + 2 * lineSpacing + paragraphSpacing) + 4);
    }

    void justifiedLinesFillTheWidth_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("words") << QStringLiteral("aaa bbb ccc ddd eee fff ggg hhh iii jjj kkk\nlll mmm nnn ooo ppp qqq");
        QTest::newRow("ideographs") << ideographs(20) + QLatin1Char('\n') + ideographs(20);
    }
    // Lays the same text out naturally and justified, then compares line by line.
    void justifiedLinesFillTheWidth()
    {
        QFETCH(QString, text);
        const int width = 100;
        TesseraAttributedLabel natural(QRect(0, 0, width, 300));
        natural.setText(text);
        natural.grab();
        TesseraAttributedLabel justified(QRect(0, 0, width, 300));
        justified.setText(text);
        // Alignment 3 is the justified alignment this test is named for.
        justified.setTextAlignment(3);
        const QImage image = justified.grab().toImage();
        const auto &lines = justified.textFrame()->lines();
        // Justification must not change where lines break, only how wide they are drawn.
        QCOMPARE(lines.size(), natural.textFrame()->lines().size());
        int stretched = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const auto &line = lines.at(i);
            const auto &plain = natural.textFrame()->lines().at(i);
            QCOMPARE(line.range(), plain.range());
            // A line ends its paragraph when it ends the text or its last character is a newline.
            const bool paragraphEnd = line.range().end() == quint64(text.size())
                                      || text.at(qsizetype(line.range().end()) - 1) == QLatin1Char('\n');
            // Trailing whitespace is left out of the width that justification fills.
            const double used = line.width - line.trailingWhitespaceWidth;
            // Every line but the last of a paragraph reaches the right edge, drawn as placed.
            if (paragraphEnd) {
                QCOMPARE(used, plain.width - plain.trailingWhitespaceWidth);
                continue;
            }
            // Counts lines that were visibly short before justification, so the final check proves
            // stretching happened and not just lines that were already full.
            stretched += plain.width - plain.trailingWhitespaceWidth < width - 2;
            QCOMPARE(used, double(width));
            int rightmost = 0;
            // Scans the line's band of pixels for the rightmost drawn pixel, to check the drawing
            // follows the laid-out width.
            for (int y = int(line.origin.y() - line.ascent); y < int(line.origin.y() + line.descent); ++y)
                for (int x = 0; x < width; ++x)
                    if (image.pixelColor(x, y) != QColor(Qt::white))
                        rightmost = std::max(rightmost, x);
            // Allows up to 4 pixels of glyph side bearing and padding at the right edge.
            QVERIFY2(rightmost >= width - 4, qPrintable(QString::number(rightmost)));
        }
        QVERIFY(stretched > 0);
    }

    void sizeThatFitsRules()
    {
        QFETCH(QString, text);
        QFETCH(QString, version);
        QFETCH(int, numberOfLines);
        QFETCH(bool, givenWidth);
        QFETCH(int, lines);
        // The system version changes how sizes are measured; cleanup puts back 9.0.
        Device::setSystemVersion(version);
        TesseraAttributedLabel label(QRect(0, 0, 300, 10));
        label.setNumberOfLines(numberOfLines);
        label.setText(text);
        const double lineHeight = label.fontAscent() + label.fontDescent();
        const double cjk = advanceOf(label.font(), QStringLiteral("中"));
        // Whole ideographs that fit in 300; text breaks only between characters here.
        const double perLine = std::floor(300 / cjk);
        // A one-line result is as wide as its first perLine characters; a multi-line one is as
        // wide as a full line.
        const double textWidth = lines == 1 ? advanceOf(label.font(), text.left(int(perLine))) : perLine * cjk;
        const QSizeF size = label.sizeThatFits(QSizeF(300, 1000));
        const bool older = version.startsWith(QLatin1Char('6'));
        // Lines times the font line height, rounded up, plus 2 or 4 of padding depending on the
        // version.
        QCOMPARE(size.height(), std::ceil(lines * lineHeight) + (older ? 2 : 4));
        // Width padding is 2 when the text's own width is reported.
        QCOMPARE(size.width(), givenWidth ? 300.0 : std::ceil(textWidth) + 2);
    }

    // With a line limit and tail truncation, the last shown line ends in "…" in the attributes
    // of its last character: drawn exactly like a label holding that text outright.
    void lineLimitEndsInTheToken_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("numberOfLines");
        QTest::addColumn<QString>("reference");
        // Three lines of ideographs at width 300 if 20 fill a line.
        const QString three = ideographs(20) + ideographs(20) + ideographs(10);
        // Even when a shown line is complete, more text after it earns the token.
        QTest::newRow("paragraphs") << QStringLiteral("aaaa\nbbbb\ncccc") << qint64(2) << QStringLiteral("aaaa\nbbbb…");
        // The cut line loses its last ideograph to make room for the token.
        QTest::newRow("full line") << three << qint64(2) << ideographs(20) + QLatin1Char('\n') + ideographs(19) + QStringLiteral("…");
        QTest::newRow("no limit draws all") << three << qint64(0) << three;
        // The second line ends the text, so nothing is cut and no token is added.
        QTest::newRow("last line is the end") << QStringLiteral("aaaa\nbbbb") << qint64(2) << QStringLiteral("aaaa\nbbbb");
    }
    void lineLimitEndsInTheToken()
    {
        QFETCH(QString, text);
        QFETCH(qint64, numberOfLines);
        QFETCH(QString, reference);
        TesseraAttributedLabel limited(QRect(0, 0, 300, 80));
        limited.setAutoDetectLinks(false);
        limited.setNumberOfLines(numberOfLines);
        limited.setLineBreakMode(TesseraAttributedLabel::LineBreakByTruncatingTail);
        limited.setText(text);
        // The last shown line's last character is red, and so is the token.
        const qsizetype redAt = reference.endsWith(QChar(0x2026)) ? reference.size() - 1 : -1;
        TesseraAttributedLabel expected(QRect(0, 0, 300, 80));
        expected.setAutoDetectLinks(false);
        expected.setText(reference);
        if (redAt >= 0) {
            // Drawing once lays the label out, so the frame's lines can be read below.
            const QImage first = limited.grab().toImage();
            Q_UNUSED(first)
            const auto &line = limited.textFrame()->lines().at(numberOfLines - 1);
            TesseraAttributedString coloured = limited.attributedString();
            // Colours the last character of the shown line, whose attributes the token should
            // take.
            coloured.setTextColorRange(Qt::red, TesseraRange{quint64(line.location + line.length - 1), 1});
            // Setting the content again makes the next draw lay it out with the new colour.
            limited.setAttributedText(coloured);
            TesseraAttributedString reddened = expected.attributedString();
            // In the reference, the token itself is coloured red directly.
            reddened.setTextColorRange(Qt::red, TesseraRange{quint64(redAt), 1});
            expected.setAttributedText(reddened);
        }
        const QImage drawn = limited.grab().toImage();
        // Without a limit all three lines are shown.
        QCOMPARE(limited.numberOfDisplayedLines(), numberOfLines > 0 ? numberOfLines : qint64(3));
        // The limited label and the reference must draw identical pixels.
        QCOMPARE(drawn, expected.grab().toImage());
        if (redAt >= 0)
            QVERIFY(countColour(drawn, Qt::red) > 0);
    }

    // With one line and tail truncation, the drawing copy switches to break mode 1; with more
    // lines it stays 0.
    void oneLineTruncationWrapsByCharacters()
    {
        TesseraAttributedLabel label(QRect(0, 0, 80, 40));
        label.setText(QStringLiteral("Hello wonderful world"));
        label.setLineBreakMode(TesseraAttributedLabel::LineBreakByTruncatingTail);
        label.setNumberOfLines(1);
        QCOMPARE(label.attributedStringForDraw().attributesAt(0).paragraphStyle->lineBreakMode, quint8(1));
        label.grab();
        // Characters on the first line when breaking by characters.
        const auto byCharacters = label.textFrame()->lines().first().length;
        label.setNumberOfLines(2);
        // The line count change alone keeps the old frame, so it is dropped by hand before laying
        // out again.
        label.resetTextFrame();
        QCOMPARE(label.attributedStringForDraw().attributesAt(0).paragraphStyle->lineBreakMode, quint8(0));
        label.grab();
        // Word wrapping ends the first line after "Hello "; character wrapping goes into the next word.
        QCOMPARE(label.textFrame()->lines().first().length, qsizetype(6));
        QVERIFY(byCharacters > 6);
    }

    void aPictureAtTheCutTailIsLeftOut_data()
    {
        QTest::addColumn<int>("pictureWidth");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("narrower than the room left") << 10 << true;
        QTest::newRow("wider than the room left") << 60 << false;
    }
    // "ab" plus a picture in a 100-wide single line, with more text after a newline, forces a cut
    // with a token.
    void aPictureAtTheCutTailIsLeftOut()
    {
        QFETCH(int, pictureWidth);
        QFETCH(bool, drawn);
        TesseraAttributedLabel label(QRect(0, 0, 100, 40));
        label.setAutoDetectLinks(false);
        label.setNumberOfLines(1);
        label.setLineBreakMode(TesseraAttributedLabel::LineBreakByTruncatingTail);
        label.setText(QStringLiteral("ab"));
        label.appendImage(pictureOf(QSize(pictureWidth, 10), Qt::red));
        label.appendText(QStringLiteral("\nmore"));
        const QImage image = label.grab().toImage();
        // A 10-wide picture fits beside "ab" and the token; a 60-wide one leaves too little room
        // and is left out.
        QCOMPARE(countColour(image, Qt::red) > 0, drawn);
        // Without the cut the same picture is drawn.
        label.setLineBreakMode(TesseraAttributedLabel::LineBreakByWordWrapping);
        label.resetTextFrame();
        QVERIFY(countColour(label.grab().toImage(), Qt::red) > 0);
    }

    // Rows name a point relative to the link's line: on it, a few pixels above or below, beside it
    // or past the line's end.
    void hitTestingAllowsSomeSlop_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("found");
        QTest::newRow("on the link") << "on" << true;
        QTest::newRow("4 above the first line") << "above4" << true;
        QTest::newRow("6 above the label") << "above6" << false;
        QTest::newRow("4 below the line") << "below4" << true;
        QTest::newRow("7 below the line") << "below7" << false;
        QTest::newRow("beside the link") << "beside" << false;
        QTest::newRow("past the line's end") << "past" << false;
    }
    void hitTestingAllowsSomeSlop()
    {
        QFETCH(QString, where);
        QFETCH(bool, found);
        TesseraAttributedLabel label(QRect(0, 0, 300, 60));
        label.setText(QStringLiteral("Go to www.example.com now"));
        // Hit testing needs a laid-out frame; before the first draw no link is found.
        QVERIFY(!label.urlForPoint(QPointF(60, 8))); // no frame yet
        label.grab();
        QCOMPARE(label.linkLocations().size(), 1);
        const auto &line = label.textFrame()->lines().first();
        const double top = line.origin.y() - line.ascent;
        const double bottom = line.origin.y() + line.descent;
        // The first line's top is 0, so "above4" is at y = -4 and "above6" at y = -6.
        QCOMPARE(top, 0.0);
        const double x = line.origin.x() + label.textFrame()->offsetForStringIndex(0, 12);
        QPointF point;
        // Up to 4 pixels beyond the line still hit; 6 above or 7 below do not.
        if (where == "on") point = QPointF(x, (top + bottom) / 2);
        else if (where == "above4") point = QPointF(x, top - 4);
        else if (where == "above6") point = QPointF(x, -6);
        else if (where == "below4") point = QPointF(x, bottom + 4);
        else if (where == "below7") point = QPointF(x, bottom + 7);
        else if (where == "beside") point = QPointF(line.origin.x() + 3, (top + bottom) / 2);
        else point = QPointF(line.origin.x() + line.width + 5, (top + bottom) / 2);
        // Both lookups must agree on the link under the point.
        const auto link = label.urlForPoint(point);
        QCOMPARE(bool(link), found);
        if (found) {
            QCOMPARE(link->linkData().toString(), QStringLiteral("www.example.com"));
            QCOMPARE(label.linkDataForPoint(point), QVariant(QStringLiteral("www.example.com")));
        }
    }

    // A click off a link goes to the widget beneath. A press on a link is kept, highlighted and
    // reported to the delegate on release.
    void touchesOnLinksGoToTheDelegateOthersBeneath()
    {
        Beneath beneath;
        beneath.resize(320, 200);
        // The label is a child of beneath, so presses the label passes on reach beneath's
        // handlers.
        auto *label = new TesseraAttributedLabel(QRect(0, 0, 300, 60), &beneath);
        Recorder recorder;
        label->setDelegate(&recorder);
        label->setText(QStringLiteral("Go to www.example.com now"));
        beneath.show();
        // Waiting for exposure lets the simulated mouse events reach real widgets.
        QVERIFY(QTest::qWaitForWindowExposed(&beneath));
        label->grab();
        const auto &line = label->textFrame()->lines().first();
        const QPoint onLink(int(line.origin.x() + label->textFrame()->offsetForStringIndex(0, 12)),
                            int(line.origin.y() - line.ascent / 2));
        // A few pixels into "Go", which is not a link.
        const QPoint offLink(int(line.origin.x() + 3), onLink.y());

        QTest::mouseClick(label, Qt::LeftButton, {}, offLink);
        QCOMPARE(beneath.presses, 1);
        QCOMPARE(beneath.releases, 1);
        QVERIFY(recorder.links.isEmpty());

        // While pressed the link is highlighted behind its text.
        QTest::mousePress(label, Qt::LeftButton, {}, onLink);
        QVERIFY(label->touchedLink());
        const QImage highlighted = label->grab().toImage();
        // More than 20 highlight pixels means a background was painted behind the link, not just
        // stray pixels.
        QVERIFY(countColour(highlighted, label->highlightColor()) > 20);
        QTest::mouseRelease(label, Qt::LeftButton, {}, onLink);
        // The release on the link reports its data once and clears the highlight.
        QCOMPARE(recorder.links, QVariantList{QStringLiteral("www.example.com")});
        QVERIFY(!label->touchedLink());
        QCOMPARE(countColour(label->grab().toImage(), label->highlightColor()), 0);
        // A press on a link is not passed to the widget beneath.
        QCOMPARE(beneath.presses, 1);

        // Moving off the link lets it go; the release then reports nothing.
        QTest::mousePress(label, Qt::LeftButton, {}, onLink);
        QTest::mouseMove(label, offLink);
        // QTRY allows the move to be handled after the event loop runs.
        QTRY_VERIFY(!label->touchedLink());
        QTest::mouseRelease(label, Qt::LeftButton, {}, offLink);
        // The release after leaving the link adds no report.
        QCOMPARE(recorder.links.size(), 1);
    }

    // Only http and https addresses are opened; other schemes, text without a scheme and
    // non-address data are not.
    void tappedAddressesWithoutDelegate_data()
    {
        QTest::addColumn<QVariant>("linkData");
        QTest::addColumn<bool>("opened");
        QTest::newRow("http") << QVariant(QStringLiteral("http://www.example.com/a")) << true;
        QTest::newRow("https address object") << QVariant(QUrl(QStringLiteral("https://example.org/b"))) << true;
        QTest::newRow("no scheme") << QVariant(QStringLiteral("www.example.com")) << false;
        QTest::newRow("javascript") << QVariant(QStringLiteral("javascript:alert(1)")) << false;
        QTest::newRow("file") << QVariant(QStringLiteral("file:///etc/passwd")) << false;
        QTest::newRow("custom scheme") << QVariant(QStringLiteral("portal://open/1")) << false;
        QTest::newRow("not an address") << QVariant(42) << false;
    }
    // Without a delegate, a tapped link goes to QDesktopServices when its scheme is allowed.
    void tappedAddressesWithoutDelegate()
    {
        QFETCH(QVariant, linkData);
        QFETCH(bool, opened);
        Opener opener;
        const QStringList schemes{"http", "https", "file", "javascript", "portal", "www"};
        for (const QString &scheme : schemes)
            QDesktopServices::setUrlHandler(scheme, &opener, "open");
        TesseraAttributedLabel label(QRect(0, 0, 300, 40));
        label.setAutoDetectLinks(false);
        label.setText(QStringLiteral("tap here please"));
        // The link covers the whole 15-character text, so the point (20, 8) lands on it.
        label.addCustomLinkForRange(linkData, TesseraRange{0, 15});
        label.grab();
        // onLabelClick reports true when a link lies under the point, whether or not it was
        // opened.
        QVERIFY(label.onLabelClick(QPointF(20, 8)));
        // The handlers are removed before the checks, so a failing check cannot leave them
        // registered.
        for (const QString &scheme : schemes)
            QDesktopServices::unsetUrlHandler(scheme);
        QCOMPARE(opener.opened.size(), opened ? 1 : 0);
        if (opened)
            QCOMPARE(QVariant(opener.opened.first()).toString(), QUrl(linkData.toString()).toString());
        // No link under the point: nothing to report.
        QVERIFY(!label.onLabelClick(QPointF(250, 8)));
    }

    // Text under 6 characters is not scanned; text of 6 to 50 characters is scanned during the
    // draw on the current thread; longer text is scanned on another thread.
    void scanningTiers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tier"); // 0 never scanned, 1 at once, 2 on the queue
        QTest::newRow("5 characters") << QStringLiteral("a@b.c") << 0;
        QTest::newRow("6 characters") << QStringLiteral("a@b.cn") << 1;
        QTest::newRow("50 characters") << withAddressAt(50, QStringLiteral("www.example.com")) << 1;
        // 51 characters is one past the limit for scanning at once.
        QTest::newRow("51 characters") << withAddressAt(51, QStringLiteral("www.example.com")) << 2;
    }
    void scanningTiers()
    {
        QFETCH(QString, text);
        QFETCH(int, tier);
        QThread *scannedOn = nullptr;
        // The detector records the thread it ran on and then removes itself, so only the first
        // scan is recorded and later scans use the default.
        TesseraAttributedLabel::setCustomDetectMethod([&scannedOn](const QString &scanned) {
            scannedOn = QThread::currentThread();
            TesseraAttributedLabel::setCustomDetectMethod({});
            return TesseraAttributedLabelURL::detectLinks(scanned);
        });
        {
            // One drawing: short texts show their links in it, long ones not yet.
            TesseraAttributedLabel label(QRect(0, 0, 300, 100));
            label.setText(text);
            label.grab();
            // A scan happened at all for any text of 6 characters or more.
            QCOMPARE(scannedOn != nullptr, tier > 0);
            QCOMPARE(label.linkDetected(), tier == 1);
            QCOMPARE(label.linkLocations().size(), qsizetype(tier == 1 ? 1 : 0));
            if (tier == 1) {
                QCOMPARE(scannedOn, QThread::currentThread());
                const auto range = label.linkLocations().first()->range();
                // A link found during the draw is already coloured in the laid-out frame.
                QCOMPARE(label.textFrame()->string().attributesAt(qsizetype(range.location)).foregroundColor,
                         label.linkColor());
            }
            if (tier == 2)
                QVERIFY(scannedOn != QThread::currentThread());
        }
        QTest::qWait(20); // the long text's result finds its label gone

        // On screen: a long text's links come with a second drawing that the label asks for.
        TesseraAttributedLabel label(QRect(0, 0, 300, 100));
        PaintCounter counter;
        label.installEventFilter(&counter);
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        // Lets the first exposure paints finish before the count is reset.
        QTest::qWait(20);
        counter.paints = 0;
        label.setText(text);
        QTRY_VERIFY(counter.paints >= 1);
        if (tier == 2) {
            // The background result adds the link, and the label then repaints once more.
            QTRY_COMPARE(label.linkLocations().size(), 1);
            QTRY_COMPARE(counter.paints, 2);
        }
        // Waits for any extra paint, so "exactly" in the check below means something.
        QTest::qWait(50);
        QCOMPARE(counter.paints, tier == 2 ? 2 : 1);
        QCOMPARE(label.linkLocations().size(), qsizetype(tier == 0 ? 0 : 1));
    }

    // Results of a background scan apply only while the label still holds the text that was
    // scanned.
    void longTextLinksOnlyForTheSameText()
    {
        // 80 characters, above the 50 scanned at once, so scanning runs in the background.
        const QString first = withAddressAt(80, QStringLiteral("http://a.example.com"));
        TesseraAttributedLabel label(QRect(0, 0, 300, 200));
        label.setText(first);
        label.grab();
        // The content changes before the result arrives, so the result for the old text is
        // dropped.
        label.setText(withAddressAt(80, QStringLiteral("no address")));
        QTest::qWait(50);
        QVERIFY(label.linkLocations().isEmpty());
        QVERIFY(!label.linkDetected());

        // Two drawings before the result arrives add each link once.
        label.setText(first + QStringLiteral(" www.b.com"));
        label.grab();
        // A second draw while the scan is pending must not add the same links twice.
        label.grab();
        QTRY_VERIFY(label.linkDetected());
        QTest::qWait(50);
        QCOMPARE(label.linkLocations().size(), 2);

        // A label gone before its result arrives is left alone.
        auto *gone = new TesseraAttributedLabel(QRect(0, 0, 300, 200));
        gone->setText(first);
        gone->grab();
        delete gone;
        // Waits long enough for a late result to arrive after the label is deleted.
        QTest::qWait(50);
    }

    // A detected link that overlaps a custom link is skipped; links that overlap nothing are kept.
    void aDetectedLinkOverlappingAnotherIsDropped()
    {
        TesseraAttributedLabel label(QRect(0, 0, 300, 100));
        label.setText(QStringLiteral("see www.one.com and www.two.com"));
        label.addCustomLinkForRange(QStringLiteral("mine"), TesseraRange{8, 2});
        label.grab();
        QCOMPARE(label.linkLocations().size(), 2);
        // The custom link comes first in the list, then the surviving detected one.
        QCOMPARE(label.linkLocations().at(0)->linkData().toString(), QStringLiteral("mine"));
        QCOMPARE(label.linkLocations().at(1)->linkData().toString(), QStringLiteral("www.two.com"));
        // Detected links take the link colour of the moment they were added.
        QCOMPARE(label.linkLocations().at(1)->color(), QColor(Qt::blue));
        // Text appended after detection is not scanned until the content is replaced.
        label.appendText(QStringLiteral(" www.three.com"));
        label.grab();
        QCOMPARE(label.linkLocations().size(), 2);

        // An empty custom link overlaps nothing: both addresses are still found.
        TesseraAttributedLabel empty(QRect(0, 0, 300, 100));
        empty.setText(QStringLiteral("see www.one.com and www.two.com"));
        empty.addCustomLinkForRange(QStringLiteral("nothing"), TesseraRange{8, 0});
        empty.grab();
        // Both detected addresses plus the empty custom link.
        QCOMPARE(empty.linkLocations().size(), 3);
    }

    // An attached view becomes a child of the label when drawn, is placed beside its run, and is
    // detached when the content is replaced.
    void aViewJoinsOnceAndLeavesWithTheContent()
    {
        TesseraAttributedLabel label(QRect(0, 0, 300, 100));
        label.setText(QStringLiteral("ab"));
        QPointer<QWidget> view = new QWidget;
        view->resize(30, 20);
        // Left margin 4, bottom alignment.
        label.appendViewMarginAlignment(view, TesseraEdgeInsets{0, 4, 0, 0}, TesseraAttributedLabelAttachment::Bottom);
        // Appending alone does not adopt the view; the draw does.
        QVERIFY(!view->parent());
        label.grab();
        QCOMPARE(view->parentWidget(), &label);
        const auto &line = label.textFrame()->lines().first();
        // x is the attachment's run start plus the left margin; the 20-high view's bottom sits on
        // the line bottom.
        const QRect expected(int(std::lround(line.origin.x() + line.runs.last().x + 4)),
                             int(std::lround(line.origin.y() + line.descent - 20)), 30, 20);
        QCOMPARE(view->geometry(), expected);
        label.grab();
        // A second draw does not add the view again.
        QCOMPARE(label.findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size(), 1);

        label.setText(QStringLiteral("x"));
        // Replacing the content either deletes the view or detaches it.
        QVERIFY(view.isNull() || view->parent() != &label);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // After the deferred deletes the view is gone.
        QVERIFY(view.isNull());
    }

    // Replacing the content lets its attachments go; a string that still stands for them then
    // shows nothing in their place instead of reaching for attachments that are gone.
    void contentSetFromItsOwnStringLosesItsPictures()
    {
        TesseraAttributedLabel label(QRect(0, 0, 300, 100));
        label.setText(QStringLiteral("ab"));
        label.appendImage(pictureOf(QSize(40, 40), Qt::red));
        QVERIFY(countColour(label.grab().toImage(), Qt::red) > 0);
        // The string still holds U+FFFC, but setting it replaces the content and releases the
        // attachments.
        label.setAttributedText(label.attributedString());
        QVERIFY(label.attachments().isEmpty());
        QCOMPARE(countColour(label.grab().toImage(), Qt::red), 0);
        TesseraAttributedLabel plain(QRect(0, 0, 300, 100));
        plain.setText(QStringLiteral("ab"));
        // The orphaned placeholder takes no width or height: the label measures like plain "ab".
        QCOMPARE(label.sizeThatFits(QSizeF(300, 100)), plain.sizeThatFits(QSizeF(300, 100)));
    }

    // Logged the first time it is drawn, not at every repaint (a missing picture would fill the
    // log as a page scrolls).
    void unsupportedContentTakesNoRoomAndIsLoggedOnce()
    {
        TesseraAttributedLabel label(QRect(0, 0, 300, 100));
        label.setText(QStringLiteral("ab"));
        // A string is content the attachment cannot draw, and the null image below is another such
        // case.
        label.appendAttachment(TesseraAttributedLabelAttachment::attachmentWith(QVariant(QStringLiteral("odd")), {}, 2,
                                                                                QSizeF()));
        label.appendImage(QImage());
        label.appendText(QStringLiteral("cd"));
        Log::Capture log;
        for (int i = 0; i < 3; ++i)
            label.grab();
        // Three draws log the unsupported content only once.
        QCOMPARE(log.lines().filter(QStringLiteral("Attachment Content Not Supported odd")).size(), 1);
        // At most: a missing picture drawn by an earlier test of this run was logged then.
        QVERIFY(log.lines().filter(QStringLiteral("Attachment Content Not Supported (null)")).size() <= 1);
        TesseraAttributedLabel plain(QRect(0, 0, 300, 100));
        plain.setText(QStringLiteral("abcd"));
        // Neither unsupported attachment takes room: the label measures like plain "abcd".
        QCOMPARE(label.sizeThatFits(QSizeF(300, 100)), plain.sizeThatFits(QSizeF(300, 100)));
    }
};

// QTEST_MAIN creates the application and runs every private slot. The moc include supplies the
// Q_OBJECT classes declared in this file.
QTEST_MAIN(TestTesseraLabel)
#include "tst_tesseralabel.moc"
