// Labels: what a label draws when its text does not fit its frame.
#include "Fonts.h"
#include "Geometry.h"
#include "Label.h"
#include "TestEnvironment.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTest>

namespace {

const QChar Ellipsis(0x2026);

QImage rendered(QWidget *view)
{
    QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    view->render(&image);
    return image;
}

} // namespace

class TestLabels : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;

private slots:
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    void cleanup() { m_env.reset(); }

    void oneLineTextsEndInAnEllipsisWhenTheyDoNotFit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("fontSize");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("elided");
        const int centre = Qt::AlignCenter;
        const int left = Qt::AlignLeft | Qt::AlignVCenter;
        const int topRight = Qt::AlignRight | Qt::AlignTop;
        const QString title = "Hotel prices in the old town rise again before the spring festival";
        // A column name in a cell of the home page's column bar on the narrow screen.
        QTest::newRow("column name, narrow cell") << "国内国际" << 15.0 << 58.75 << 1 << centre << true;
        QTest::newRow("column name, room to spare") << "国内国际" << 15.0 << 80.0 << 1 << centre << false;
        QTest::newRow("short column name") << "国内" << 15.0 << 58.75 << 1 << centre << false;
        QTest::newRow("page title, wide screen") << title << 17.0 << 375.0 << 1 << centre << true;
        QTest::newRow("left aligned") << title << 13.0 << 200.0 << 1 << left << true;
        QTest::newRow("top right aligned") << title << 13.0 << 200.0 << 1 << topRight << true;
        QTest::newRow("empty") << "" << 15.0 << 58.75 << 1 << centre << false;
        // Labels of more lines wrap as before; only one-line labels are cut.
        QTest::newRow("any number of lines") << title << 13.0 << 200.0 << 0 << left << false;
        QTest::newRow("two lines") << title << 13.0 << 200.0 << 2 << left << false;
        QTest::newRow("rich text") << "<b>" + title + "</b>" << 13.0 << 200.0 << 1 << left << false;
    }

    void oneLineTextsEndInAnEllipsisWhenTheyDoNotFit()
    {
        QFETCH(QString, text);
        QFETCH(double, fontSize);
        QFETCH(double, width);
        QFETCH(int, lines);
        QFETCH(int, alignment);
        QFETCH(bool, elided);
        Label label(QRectF(0, 0, width, 30), nullptr);
        label.setFont(Fonts::named("ArialMT", fontSize));
        label.setAlignment(Qt::Alignment(alignment));
        label.setNumberOfLines(lines);
        label.setText(text);

        const QString shown = label.displayedText();
        QCOMPARE(label.text(), text);
        if (!elided) {
            QCOMPARE(shown, text);
            return;
        }
        QVERIFY(shown.endsWith(Ellipsis));
        QVERIFY(shown.size() > 1);
        QVERIFY(text.startsWith(shown.chopped(1)));
        QVERIFY(QFontMetricsF(label.font()).horizontalAdvance(shown) <= label.width());

        // What is painted is that text, placed as the label places any text it shows whole.
        Label whole(QRectF(0, 0, width, 30), nullptr);
        whole.setFont(label.font());
        whole.setAlignment(label.alignment());
        whole.setText(shown);
        QCOMPARE(whole.displayedText(), shown);
        QCOMPARE(rendered(&label), rendered(&whole));
    }

    // A many-line label breaking at any character shows only the lines its frame holds whole
    // (never a line cut in half at the bottom), centred; the number of lines caps them too.
    void charWrappedLabelsShowWholeLines_data()
    {
        QTest::addColumn<int>("lines");    // the label's number of lines
        QTest::addColumn<double>("height"); // the frame's height, in lines of the font
        QTest::addColumn<int>("shown");
        QTest::newRow("any number, room for two and a half") << 0 << 2.5 << 2;
        QTest::newRow("any number, room for everything") << 0 << 8.0 << 5;
        QTest::newRow("three at most, room for four") << 3 << 4.0 << 3;
        QTest::newRow("less room than one line: the first all the same") << 0 << 0.6 << 1;
    }
    void charWrappedLabelsShowWholeLines()
    {
        QFETCH(int, lines);
        QFETCH(double, height);
        QFETCH(int, shown);
        const QFont font = Fonts::named("ArialMT", 17);
        const double line = Label::lineHeightForFont(font); // the phone's line at that size
        const QString one = QString(6, QLatin1Char('W')); // one line of a frame six letters wide
        const double width = QFontMetricsF(font).horizontalAdvance(one) + 2;
        Label label(QRectF(0, 0, width, line * height), nullptr);
        label.setFont(font);
        label.setNumberOfLines(lines);
        label.setLineBreakMode(Label::LineBreakMode::CharWrapping);
        label.setText(one.repeated(5));
        const QImage image = rendered(&label);
        // Rows with ink, from top to bottom: the shown lines' height.
        int first = -1, last = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) < 128) {
                    if (first < 0)
                        first = y;
                    last = y;
                    break;
                }
            }
        }
        QVERIFY(first >= 0);
        const double inked = last - first + 1;
        QVERIFY2(inked > (shown - 1) * line && inked <= shown * line + 1,
                 qPrintable(QString("%1 px inked for %2 lines of %3").arg(inked).arg(shown).arg(line)));
        // Centred: as much room above the ink as below, within a line.
        if (height >= shown)
            QVERIFY(qAbs(first - (image.height() - 1 - last)) < line);
    }

    // Many lines are laid out with the phone's line height (1.4 times the size), so a box made
    // for two lines shows two whole lines whatever faces stand in here; a text longer than its
    // box ends its last shown line in "…".
    void manyLineTextsShowWholeLinesAndMarkWhatIsLeft_data()
    {
        QTest::addColumn<double>("fontSize");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("spacing");
        QTest::addColumn<int>("limit");      // the label's number of lines
        QTest::addColumn<int>("textLines");  // lines the text needs at the label's width
        QTest::addColumn<int>("shown");
        const int any = 0;
        // The news page's title box: 70 points for two lines of 25 points.
        QTest::newRow("25 pt, 70 high, two lines") << 25.0 << 70.0 << 0.0 << any << 2 << 2;
        QTest::newRow("25 pt, 70 high, three lines") << 25.0 << 70.0 << 0.0 << any << 3 << 2;
        // A search hit's title: 50 points for two lines of 17.
        QTest::newRow("17 pt, 50 high, two lines") << 17.0 << 50.0 << 0.0 << any << 2 << 2;
        QTest::newRow("17 pt, 50 high, three lines") << 17.0 << 50.0 << 0.0 << any << 3 << 2;
        // A home row's title: three points between lines.
        QTest::newRow("15 pt, spaced 3, 48 high, three lines") << 15.0 << 48.0 << 3.0 << any << 3 << 2;
        QTest::newRow("17 pt, spaced 3, 50 high, two lines") << 17.0 << 50.0 << 3.0 << any << 2 << 1;
        QTest::newRow("one line of room") << 17.0 << 30.0 << 0.0 << any << 3 << 1;
        QTest::newRow("limited to two, room for four") << 17.0 << 100.0 << 0.0 << 2 << 3 << 2;
        QTest::newRow("room for all") << 17.0 << 100.0 << 0.0 << any << 3 << 3;
        QTest::newRow("one line of text") << 17.0 << 50.0 << 0.0 << any << 1 << 1;
    }
    void manyLineTextsShowWholeLinesAndMarkWhatIsLeft()
    {
        QFETCH(double, fontSize);
        QFETCH(double, height);
        QFETCH(double, spacing);
        QFETCH(int, limit);
        QFETCH(int, textLines);
        QFETCH(int, shown);
        const QFont font = Fonts::named("Arial-BoldMT", fontSize);
        const int perLine = 10;
        // Ten characters to a line: the width of ten, and a little.
        const double width = QFontMetricsF(font).horizontalAdvance(QString(perLine, QChar(0x65B0))) + 2;
        QString text;
        for (int n = 0; n < (textLines - 1) * perLine + perLine / 2; ++n)
            text += QChar(0x4E00 + (n * 37) % 2000);
        Label label(QRectF(0, 0, width, height), nullptr);
        label.setFont(font);
        label.setNumberOfLines(limit);
        label.setLineBreakMode(Label::LineBreakMode::CharWrapping);
        label.setLineSpacing(spacing);
        label.setText(text);

        const QStringList lines = label.displayedLines();
        QCOMPARE(lines.size(), shown);
        const bool cut = shown < textLines;
        QCOMPARE(lines.constLast().endsWith(Ellipsis), cut);
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            QCOMPARE(lines.at(i), text.mid(i * perLine, perLine));
        if (cut) {
            QString last = lines.constLast();
            last.chop(1);
            QVERIFY(text.mid((shown - 1) * perLine).startsWith(last));
            QVERIFY(QFontMetricsF(font).horizontalAdvance(lines.constLast()) <= width);
        } else {
            QCOMPARE(lines.join(QString()), text);
        }
        // The shown lines are all inked, within the frame.
        const QImage image = rendered(&label);
        int inkedRows = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    ++inkedRows;
                    break;
                }
        QVERIFY(inkedRows > (shown - 1) * Label::lineHeightForFont(font) * 0.5);
    }

    void theEllipsisFollowsTheFrame()
    {
        Label label(QRectF(0, 0, 58.75, 20), nullptr);
        label.setFont(Fonts::named("ArialMT", 15));
        label.setText("国内国际");
        QVERIFY(label.displayedText().endsWith(Ellipsis));
        setFrame(&label, QRectF(0, 0, 90, 20));
        QCOMPARE(label.displayedText(), QString("国内国际"));
    }
};

QTEST_MAIN(TestLabels)
#include "tst_labels.moc"
