// The strike-through label drawn offscreen: with the flag on, exactly a one-point line as wide
// as the text across the middle, placed by the alignment; with it off, the plain label.
#include "StrikeThroughLabel.h"
#include "TestEnvironment.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTest>

namespace {
const QColor kInk(200, 0, 0);

template <class L>
void setUp(L &label, Qt::Alignment alignment, const QSize &size, const QString &text)
{
    label.resize(size);
    label.setAlignment(alignment | Qt::AlignVCenter);
    label.setTextColor(kInk);
    label.setText(text);
}

QImage drawn(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    widget.render(&image);
    return image;
}
}

class TestStrikeThroughLabel : public QObject
{
    Q_OBJECT

    TestEnvironment m_env;

private slots:
    void lineThroughTheText_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("placed"); // "left", "centre", "right"

        QTest::newRow("centred, 100 by 20") << int(Qt::AlignHCenter) << QSize(100, 20) << "¥368" << "centre";
        QTest::newRow("left") << int(Qt::AlignLeft) << QSize(160, 20) << "原价 ¥368.00" << "left";
        QTest::newRow("right") << int(Qt::AlignRight) << QSize(160, 24) << "原价 ¥368.00" << "right";
        QTest::newRow("justified counts as left") << int(Qt::AlignJustify) << QSize(160, 21) << "¥368.00" << "left";
    }

    void lineThroughTheText()
    {
        QFETCH(int, alignment);
        QFETCH(QSize, size);
        QFETCH(QString, text);
        QFETCH(QString, placed);

        Label plain;
        setUp(plain, Qt::Alignment(alignment), size, text);
        StrikeThroughLabel struck;
        setUp(struck, Qt::Alignment(alignment), size, text);
        QVERIFY(!struck.strikeThroughEnabled());
        const QImage before = drawn(plain);
        QCOMPARE(drawn(struck), before);

        struck.setStrikeThroughEnabled(true);
        QVERIFY(struck.strikeThroughEnabled());
        QCOMPARE(struck.text(), text);
        const QImage after = drawn(struck);

        const qreal textWidth = QFontMetricsF(struck.font()).horizontalAdvance(text);
        QVERIFY(textWidth > 20 && textWidth < size.width());
        const qreal x = placed == "centre" ? size.width() * 0.5 - textWidth * 0.5
                        : placed == "right" ? size.width() - textWidth
                                            : 0;
        // A line at y = 10.5 covers the pixel row whose centre it reaches first.
        const int row = qRound(size.height() * 0.5);
        // The line covers the text's width on its row, in the text's colour ...
        for (int px = qCeil(x) + 1; px < qFloor(x + textWidth) - 1; ++px)
            QVERIFY2(after.pixelColor(px, row) == kInk, qPrintable(QString("x %1").arg(px)));
        // ... and is all that changed.
        for (int py = 0; py < size.height(); ++py) {
            for (int px = 0; px < size.width(); ++px) {
                if (after.pixel(px, py) == before.pixel(px, py))
                    continue;
                QVERIFY2(py == row && px >= qFloor(x) - 1 && px <= qCeil(x + textWidth),
                         qPrintable(QString("changed at %1,%2").arg(px).arg(py)));
            }
        }

        // Off again: the plain label once more, the text as it was.
        struck.setStrikeThroughEnabled(false);
        QCOMPARE(struck.text(), text);
        QCOMPARE(drawn(struck), before);
    }
};

QTEST_MAIN(TestStrikeThroughLabel)
#include "tst_strikethroughlabel.moc"
