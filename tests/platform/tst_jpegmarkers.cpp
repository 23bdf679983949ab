// The JPEG marker walk follows a picture's markers as its decoder does: what it finds (the
// frame, the scans) is what the decoder meets, and where the decoder fails the walk says the
// picture is damaged. Each row is checked against the decoder itself.
#include "JpegMarkers.h"
#include "LargePictures.h"

#include <QBuffer>
#include <QImageReader>
#include <QTemporaryFile>
#include <QTest>

namespace {
// The colour every picture here is made in; each readable row expects a 64x48 picture, the size
// given to both builders below.
const QColor kTeal(0x20, 0x90, 0xa0);

// A bare marker: the 0xFF prefix, the code, then any bytes as given. No length field is added, so
// a marker made here that the walk reads as a segment takes its length from the bytes that follow;
// segment() adds one.
QByteArray marker(quint8 code, const QByteArray &rest = QByteArray())
{
    return QByteArray(1, char(0xFF)) + char(code) + rest;
}

// A segment whose length field says `length`, whatever follows.
QByteArray segment(quint8 code, int length, const QByteArray &body = QByteArray())
{
    // The length is written high byte first and is never checked against the body. For example,
    // segment(0xFE, 0) is the four bytes FF FE 00 00: a comment claiming no room even for its own
    // length field.
    return marker(code) + char(length >> 8) + char(length & 0xFF) + body;
}

// The bytes with `inserted` put before the n-th marker of the code (from 1).
QByteArray before(const QByteArray &bytes, quint8 code, int n, const QByteArray &inserted)
{
    // Starting at -1 makes the first search begin at byte 0, and each later search starts one past
    // the last hit. So n = 2 with code 0xDA lands on the second scan's start.
    qsizetype at = -1;
    for (int i = 0; i < n; ++i)
        at = bytes.indexOf(marker(code), at + 1);
    // The test data must hold at least n such markers.
    Q_ASSERT(at >= 0);
    return bytes.left(at) + inserted + bytes.mid(at);
}

QByteArray baseline()
{
    return LargePictures::jpeg(QSize(64, 48), kTeal);
}

QByteArray progressive(int scans)
{
    return LargePictures::jpegOfScans(QSize(64, 48), kTeal, scans);
}

// The reference every row is judged against: Qt's own JPEG reader, where a null image means it
// failed.
bool decoderReads(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return !QImageReader(&buffer, "jpeg").read().isNull();
}
}

class TestJpegMarkers : public QObject
{
    Q_OBJECT

private slots:
    // Columns: the bytes, the expected outcome as one of the texts in the test's outcomes array,
    // and the scan count, checked only when the walk reads the picture.
    void theWalkFollowsTheDecoder_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<int>("scans");

        QTest::newRow("a baseline picture") << baseline() << "read" << 1;
        QTest::newRow("a progressive picture of five scans") << progressive(5) << "read" << 5;
        // A segment the decoder skips, with a length under its own two bytes, is passed with
        // nothing more skipped: every scan after it is counted.
        for (const int length : {0, 1, 2}) {
            const QString n = QString::number(length);
            QTest::newRow(qPrintable("a comment of length " + n + " before the frame"))
                << before(baseline(), 0xC0, 1, segment(0xFE, length)) << "read" << 1;
            QTest::newRow(qPrintable("a comment of length " + n + " after the first scan"))
                << before(progressive(5), 0xDA, 2, segment(0xFE, length)) << "read" << 5;
        }
        QTest::newRow("an APP15 of length 1 after the first scan")
            << before(progressive(5), 0xDA, 2, segment(0xEF, 1)) << "read" << 5;
        QTest::newRow("an APP1 of length 0 (one the reader keeps)")
            << before(baseline(), 0xC0, 1, segment(0xE1, 0)) << "read" << 1;
        QTest::newRow("an APP0 of length 1") << before(baseline(), 0xC0, 1, segment(0xE0, 1)) << "read" << 1;
        QTest::newRow("a DNL of length 0") << before(baseline(), 0xC0, 1, segment(0xDC, 0)) << "read" << 1;
        // 65535 is the largest two-byte length, and it covers the two length bytes plus the
        // 65533-byte body exactly. The body is all 0xFF, the marker prefix, so only a walk that
        // skips by the declared length passes it as one segment.
        QTest::newRow("a comment longer than a chunk of the walk")
            << before(progressive(3), 0xDA, 2, segment(0xFE, 65535, QByteArray(65533, '\xFF'))) << "read" << 3;
        // The length is given because the text holds NUL bytes. The bytes go in before the first
        // Huffman table.
        QTest::newRow("fill bytes, restarts, TEM and stray bytes between segments")
            << before(baseline(), 0xC4, 1, QByteArray("\xFF\xFF\xFF\xD3\xFF\x01junk\xFF\x00", 12)) << "read" << 1;
        // Dropping the last four bytes takes away the end marker and some coded data. The row
        // expects both walk and decoder still to read the picture, so a missing end is not damage.
        QTest::newRow("cut short in its coded data") << baseline().chopped(4) << "read" << 1;

        // What the decoder fails on.
        QTest::newRow("a Huffman table of length 0") << before(baseline(), 0xC0, 1, segment(0xC4, 0)) << "damaged"
                                                      << 0;
        QTest::newRow("a quantisation table of length 1") << before(baseline(), 0xC0, 1, segment(0xDB, 1))
                                                          << "damaged" << 0;
        QTest::newRow("a restart interval of length 5")
            << before(baseline(), 0xC0, 1, segment(0xDD, 5, QByteArray(3, '\0'))) << "damaged" << 0;
        QTest::newRow("a reserved marker") << before(baseline(), 0xC0, 1, marker(0x02)) << "damaged" << 0;
        QTest::newRow("a JPG extension marker") << before(baseline(), 0xC0, 1, segment(0xF0, 2)) << "damaged" << 0;
        QTest::newRow("a lossless frame") << before(baseline(), 0xC0, 1, segment(0xC3, 2)) << "damaged" << 0;
        QTest::newRow("a second start") << before(baseline(), 0xC0, 1, marker(0xD8)) << "damaged" << 0;
        // Length 8 is the two length bytes plus the six given bytes.
        QTest::newRow("a scan before the frame")
            << before(baseline(), 0xC0, 1, segment(0xDA, 8, QByteArray("\x01\x01\x00\x00\x3F\x00", 6))) << "damaged"
            << 0;
        // Length 11 is the two length bytes plus the nine given bytes. The segment goes in after
        // the first frame, before its Huffman table.
        QTest::newRow("a second frame")
            << before(baseline(), 0xC4, 1, segment(0xC0, 11, QByteArray("\x08\x00\x10\x00\x10\x01\x01\x11\x00", 9)))
            << "damaged" << 0;
        QTest::newRow("a frame of no width")
            << baseline().replace(QByteArray("\x00\x30\x00\x40", 4), QByteArray("\x00\x30\x00\x00", 4))
            << "damaged" << 0;
        // Put before the end marker, so it follows the baseline's single scan.
        QTest::newRow("a second scan after one of every component")
            << before(baseline(), 0xD9, 1, segment(0xDA, 8, QByteArray("\x01\x01\x00\x00\x3F\x00", 6))) << "damaged"
            << 0;
        // Everything up to the first scan marker: the frame is there, but no scan is.
        QTest::newRow("a frame and no scan") << baseline().left(baseline().indexOf(marker(0xDA))) << "damaged" << 0;
        // A PNG signature. This is the only row whose decoder check at the end of the test is
        // skipped.
        QTest::newRow("not a JPEG") << QByteArray("\x89PNG\r\n\x1a\n", 8) << "not a JPEG" << 0;
    }
    void theWalkFollowsTheDecoder()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, outcome);
        QFETCH(int, scans);
        // The buffer reads the fetched array itself.
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        buffer.seek(0);
        const JpegMarkers::Walk walk = JpegMarkers::walk(&buffer, 500);
        // The array's order is taken to be the Outcome enum's order, since it is indexed by
        // int(walk.outcome).
        const QString outcomes[] = {"not a JPEG", "damaged", "too many scans", "read"};
        QCOMPARE(outcomes[int(walk.outcome)], outcome);
        // The walk must leave the device where it found it, so a decoder can read from the start
        // afterwards.
        QCOMPARE(buffer.pos(), 0);
        if (walk.read()) {
            QCOMPARE(walk.scans, scans);
            QCOMPARE(walk.size, QSize(64, 48));
            QVERIFY(walk.whole);
        }
        // Every row except the non-JPEG one must agree with the reference decoder: the walk reads
        // a picture exactly when the decoder does.
        if (outcome != "not a JPEG")
            QCOMPARE(decoderReads(bytes), walk.read());
    }

    // Scans are counted through any segment of length 0 or 1, so that the scan limit holds;
    // counting stops one past the limit. Read from a file, as from memory.
    void scansAreCountedPastShortSegments_data()
    {
        QTest::addColumn<QByteArray>("inserted");
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("a comment of length 0") << segment(0xFE, 0);
        QTest::newRow("an APP15 of length 1") << segment(0xEF, 1);
    }
    void scansAreCountedPastShortSegments()
    {
        QFETCH(QByteArray, inserted);
        // 600 scans, well past the limit of 500. The inserted segment sits before the second scan,
        // so every scan after the first is counted past it.
        const QByteArray bytes = before(progressive(600), 0xDA, 2, inserted);
        QBuffer memory;
        memory.setData(bytes);
        memory.open(QIODevice::ReadOnly);
        const JpegMarkers::Walk walk = JpegMarkers::walk(&memory, 500);
        QCOMPARE(int(walk.outcome), int(JpegMarkers::Walk::Outcome::TooManyScans));
        QCOMPARE(walk.scans, 501);

        QTemporaryFile file;
        QVERIFY(file.open());
        file.write(bytes);
        file.seek(0);
        // With a limit of 700, all 600 scans fit: the walk reads the picture and counts each scan.
        const JpegMarkers::Walk fromFile = JpegMarkers::walk(&file, 700);
        QVERIFY(fromFile.read());
        QCOMPARE(fromFile.scans, 600);
        QCOMPARE(file.pos(), 0);
        // Up to the first scan: the frame, no more.
        const JpegMarkers::Walk head = JpegMarkers::walk(&file, 500, true);
        QVERIFY(head.read());
        QVERIFY(!head.whole);
        QCOMPARE(head.size, QSize(64, 48));
        QVERIFY(head.progressive);
    }
};

QTEST_GUILESS_MAIN(TestJpegMarkers)
#include "tst_jpegmarkers.moc"
