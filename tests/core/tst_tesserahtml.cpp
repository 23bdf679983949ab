/*
 * Tests how TesseraAttributedLabel turns HTML into attributed text. Text and line breaks become
 * characters, and each img source becomes an attachment whose picture is fetched in the background
 * from a local PortalStub. The tests cover placement, sizing to the screen width, placeholders,
 * memory and disk caching, failure memory, time limits, late relayout, shared decoding and a bound
 * on picture memory. Helpers build PNG bytes and stub replies, record delegate calls, wait until
 * no picture is on its way, and pull attachment boxes and link ranges out of a layout for
 * comparison. init starts each test on a 320x568 screen with /a.png and /b.png served, and cleanup
 * puts back the static settings the tests change.
 */
#include "Clock.h"
#include "Device.h"
#include "FileCache.h"
#include "Geometry.h"
#include "HttpClient.h"
#include "Page.h"
#include "PictureStore.h"
#include "PortalStub.h"
#include "ScrollView.h"
#include "Images.h"
#include "TestEnvironment.h"
#include "TesseraAttributedLabel.h"
#include "TesseraAttributedLabelHtml.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

namespace {
// U+FFFC, the object replacement character. The expectations use it where the label's text holds
// an attachment.
const QChar Object(0xFFFC);

// Encodes a solid-colour image of the given size as PNG bytes in memory. The decoded sizes the
// tests expect, such as 40x30, come straight from here.
QByteArray png(const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A picture that reads as one in a screenshot: a gradient sky, a sun and a caption.
QByteArray photo(const QSize &size, const QColor &tint, const QString &caption)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, tint.lighter(160));
    sky.setColorAt(1, tint.darker(140));
    painter.fillRect(image.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(255, 210, 60));
    painter.setPen(Qt::NoPen);
    // The sun's radius is a fifth of the height, e.g. 72 for a 360-high picture. It sits at three
    // quarters of the width and a third of the height.
    const int r = size.height() / 5;
    painter.drawEllipse(QPoint(size.width() * 3 / 4, size.height() / 3), r, r);
    painter.setBrush(tint.darker(200));
    // A darker band covers the bottom quarter.
    painter.drawRect(0, size.height() * 3 / 4, size.width(), size.height() / 4);
    // The caption's font size is an eighth of the height, e.g. 45 for 360. It is drawn inset 12 on
    // each side.
    QFont font = TesseraAttributedLabelLayout::systemFont(size.height() / 8);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(image.rect().adjusted(12, 12, -12, -12), Qt::AlignLeft | Qt::AlignTop, caption);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

ScriptedReply picture(const QByteArray &bytes, int delayMs = 0)
{
    // A 200 PNG answer. delayMs holds the answer back, which the placeholder test uses to keep a
    // picture on its way. The final false lets the stub answer; the stalled-picture tests pass
    // true instead.
    return ScriptedReply{200, "image/png", bytes, delayMs, false};
}

// A delegate that records what the label tells it, so tests can count and inspect those calls
// afterwards.
class Recorder : public TesseraAttributedLabelDelegate
{
public:
    // Keeps every link the label reports, in order.
    void tesseraAttributedLabel(TesseraAttributedLabel *, const QVariant &link) override { links.append(link); }
    void tesseraAttributedLabelFinishLoadHtml() override
    {
        // Tests expect exactly one finish, even after pictures arrive later.
        ++finished;
        // What the label held when it said it was done.
        if (label)
            textAtFinish = label->attributedString().string();
    }
    // Each height change is kept as an old and new pair, so a test can check where the first
    // change started and where the last one ended.
    void tesseraAttributedLabelDidChangeHeight(TesseraAttributedLabel *changed, double oldHeight,
                                               double newHeight) override
    {
        heights.append({oldHeight, newHeight});
        // The base implementation is still called, so recording does not replace whatever the base
        // delegate does on a height change.
        TesseraAttributedLabelDelegate::tesseraAttributedLabelDidChangeHeight(changed, oldHeight, newHeight);
    }
    TesseraAttributedLabel *label = nullptr;
    QVariantList links;
    int finished = 0;
    QString textAtFinish;
    QList<QPair<double, double>> heights;
};

// Pictures are fetched in the background; this waits until the label has them all (or their
// failures).
bool settled(const TesseraAttributedLabel &label)
{
    // qWaitFor keeps processing events until nothing is on its way or 20 seconds pass. It returns
    // false on timeout, and callers wrap that in QVERIFY.
    return QTest::qWaitFor([&label] { return !label.hasPicturesOnTheirWay(); }, 20000);
}

// Where each attachment stands in the laid-out text: line, x and its box.
QList<QRectF> attachmentPlaces(const TesseraAttributedLabel &label, double width)
{
    // The draw string is laid out at the given width with a 1e9 height, so no line is cut off.
    const TesseraAttributedLabelLayout frame(label.attributedStringForDraw(), QSizeF(width, 1e9));
    QList<QRectF> places;
    for (qsizetype i = 0; i < frame.lines().size(); ++i) {
        const auto &line = frame.lines().at(i);
        for (const auto &run : line.runs)
            if (run.runDelegate)
                places.append(QRectF(line.origin.x() + run.x, line.origin.y(), run.width, run.ascent + run.descent));
    }
    return places;
}

QList<TesseraRange> linkRanges(const TesseraAttributedLabel &label)
{
    QList<TesseraRange> ranges;
    // A label only has link locations after it has been drawn, so callers grab it first.
    for (const auto &link : label.linkLocations())
        ranges.append(link->range());
    return ranges;
}
}

class TestTesseraHtml : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<PortalStub> m_portal;

    QString url(const QString &path) const { return m_portal->baseUrl() + path; }
    // Request paths in arrival order, with duplicates kept, so a second fetch of one address would
    // show up.
    QStringList requestedPaths() const
    {
        QStringList paths;
        for (const auto &request : m_portal->requests())
            paths << request.path;
        return paths;
    }

private slots:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_portal = std::make_unique<PortalStub>();
        Device::setScreenSize(QSize(320, 568));
        // Defaults for tests that don't set their own: a.png is 40x30 and b.png is 20x10.
        m_portal->replyPath("/a.png", picture(png(QSize(40, 30), Qt::red)));
        m_portal->replyPath("/b.png", picture(png(QSize(20, 10), Qt::blue)));
    }
    void cleanup()
    {
        m_portal.reset();
        Device::setScreenSize(QSize(375, 667));
        HttpClient::setTimeoutSeconds(30);
        HttpClient::setMaxAnswerBytes(0); // back to the default bound
        // Several tests lower the time limit, the answer bound or the picture memory bound. Those
        // are static, so each is put back here.
        TesseraAttributedLabel::setPictureMemoryBytes(TesseraAttributedLabel::DefaultPictureMemoryBytes);
        m_env.reset();
    }

    void appendsTextAndPicturesInOrder_data()
    {
        QTest::addColumn<QString>("html"); // %1 stands for the portal's address
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<int>("pictures");
        // A closing p tag and a br tag each become a newline, and &amp; is decoded. With no img
        // tag, nothing is requested.
        QTest::newRow("no tags") << "<p>标题 Title</p>正文&amp;text<br />end" << "标题 Title\n正文&text\nend"
                                 << QStringList{} << 0;
        QTest::newRow("starts with a tag") << "<img src=\"%1/a.png\" />after" << Object + QStringLiteral("after")
                                           << QStringList{"/a.png"} << 1;
        // The tag name in capitals and an extra attribute still match. Requests follow document
        // order, b then a.
        QTest::newRow("two pictures in order")
            << "one<IMG class=\"x\" src=\"%1/b.png\">two<img src=\"%1/a.png\">three"
            << QStringLiteral("one") + Object + QStringLiteral("two") + Object + QStringLiteral("three")
            << QStringList{"/b.png", "/a.png"} << 2;
        // An img tag with no src leaves nothing behind, not even an object.
        QTest::newRow("tag without src") << "one<img alt=\"x\">two" << "onetwo" << QStringList{} << 0;
        // Both src and data-src match, so two objects are shown. The shared address is fetched
        // once.
        QTest::newRow("src twice shows the picture twice")
            << "<p>前</p><img src=\"%1/a.png\" data-src=\"%1/a.png\">后"
            << QStringLiteral("前\n") + Object + Object + QStringLiteral("后") << QStringList{"/a.png"} << 2;
        QTest::newRow("identical tags") << "<img src=\"%1/a.png\">mid<img src=\"%1/a.png\">end"
                                        << Object + QStringLiteral("mid") + Object + QStringLiteral("end")
                                        << QStringList{"/a.png"} << 2;
        // The capital attribute name stays in front of the address, which then loads nothing.
        QTest::newRow("capital SRC") << "x<img SRC=\"%1/a.png\">y" << QStringLiteral("x") + Object + QStringLiteral("y")
                                     << QStringList{} << 1;
        // A tag split by a newline is dropped entirely and loads nothing.
        QTest::newRow("tag over a line break") << "x<img\nsrc=\"%1/a.png\">y" << "xy" << QStringList{} << 0;
        QTest::newRow("picture that fails") << "a<img src=\"%1/missing.png\">b"
                                            << QStringLiteral("a") + Object + QStringLiteral("b")
                                            << QStringList{"/missing.png"} << 1;
        // Marker-like text already in the HTML is dropped, leaving "xy" around the picture's
        // object.
        QTest::newRow("marker text in the HTML") << "x[|img|]y<img src=\"%1/a.png\">z"
                                                 << QStringLiteral("x") + Object + QStringLiteral("y")
                                                 << QStringList{"/a.png"} << 1;
        // Marking the first tag everywhere marks it inside the second too: the second's leftover
        // start stays as text, and the second still shows its picture.
        QTest::newRow("tag inside another tag")
            << "a<img src=\"%1/a.png\">b<img x <img src=\"%1/a.png\">>c"
            << QStringLiteral("a") + Object + QStringLiteral("b<img x ") + Object + QStringLiteral(">c")
            << QStringList{"/a.png"} << 2;
    }
    void appendsTextAndPicturesInOrder()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        QFETCH(QStringList, requests);
        QFETCH(int, pictures);
        TesseraAttributedLabel label(QRect(0, 0, 300, 100));
        Recorder recorder;
        recorder.label = &label;
        label.setDelegate(&recorder);
        // An empty QImage means no placeholder.
        label.appendHtml(QString(html).replace(QStringLiteral("%1"), m_portal->baseUrl()), QImage());
        // Checked before any picture arrives: appendHtml builds the text at once, with the finish
        // reported during the call.
        QCOMPARE(label.attributedString().string(), expected);
        QCOMPARE(label.attachments().size(), qsizetype(pictures));
        QCOMPARE(recorder.finished, 1);
        QCOMPARE(recorder.textAtFinish, expected);
        // After the pictures settle, the text and the finish count are unchanged. Arrivals fill
        // attachments but do not rewrite the text or announce a second finish.
        QVERIFY(settled(label));
        QCOMPARE(requestedPaths(), requests);
        QCOMPARE(label.attributedString().string(), expected);
        QCOMPARE(recorder.finished, 1);
        // Text parts carry the label's font and colour.
        for (const auto &span : label.attributedString().spans()) {
            // Attachment spans are skipped. Only text spans must carry the label's font and
            // colour.
            if (span.attributes.runDelegate)
                continue;
            QCOMPARE(span.attributes.font, std::optional<QFont>(label.font()));
            QCOMPARE(span.attributes.foregroundColor, label.textColor());
        }
    }

    void appendsAfterWhatTheLabelHolds()
    {
        TesseraAttributedLabel label(QRect(0, 0, 300, 100));
        label.setText(QStringLiteral("before "));
        label.appendHtml(QStringLiteral("<p>html</p>"), QImage());
        label.appendHtml(QStringLiteral("<img src=\"%1/b.png\">").arg(m_portal->baseUrl()), QImage());
        // The closing p gives the newline. The second appendHtml adds its object after all that
        // came before.
        QCOMPARE(label.attributedString().string(), QStringLiteral("before html\n") + Object);
    }

    void picturesFitTheScreenWidth_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSizeF>("shown");
        // The label is the screen width minus 20 wide, and wider pictures shrink to it, keeping
        // their ratio. 2000x1000 on 320 gives 300x150, 301x602 gives 300x600, and 400x200 on 375
        // gives 355x177.5. Pictures no wider than the label keep their size.
        QTest::newRow("2000 on 320") << QSize(320, 568) << QSize(2000, 1000) << QSizeF(300, 150);
        QTest::newRow("300 on 320 keeps its size") << QSize(320, 568) << QSize(300, 80) << QSizeF(300, 80);
        QTest::newRow("301 on 320") << QSize(320, 568) << QSize(301, 602) << QSizeF(300, 600);
        QTest::newRow("400 on 375") << QSize(375, 667) << QSize(400, 200) << QSizeF(355, 177.5);
        QTest::newRow("small on 375") << QSize(375, 667) << QSize(20, 10) << QSizeF(20, 10);
    }
    void picturesFitTheScreenWidth()
    {
        QFETCH(QSize, screen);
        QFETCH(QSize, picture);
        QFETCH(QSizeF, shown);
        Device::setScreenSize(screen);
        m_portal->replyPath("/p.png", ::picture(png(picture, Qt::green)));
        TesseraAttributedLabel label(QRect(0, 0, screen.width() - 20, 100));
        label.appendHtml(QStringLiteral("<img src=\"%1/p.png\">").arg(m_portal->baseUrl()), QImage());
        QVERIFY(settled(label));
        QCOMPARE(label.attachments().size(), 1);
        const auto attachment = label.attachments().first();
        QCOMPARE(attachment->boxSize(), shown);
        // Every fitted picture sits on the bottom alignment with no margin.
        QCOMPARE(attachment->alignment(), qint32(TesseraAttributedLabelAttachment::Bottom));
        QCOMPARE(attachment->margin(), TesseraEdgeInsets{});
    }

    void emptyHtmlStillTellsTheDelegate_data()
    {
        QTest::addColumn<QString>("html");
        // An empty string, a null string and markup that yields no text.
        QTest::newRow("empty") << QStringLiteral("");
        QTest::newRow("missing") << QString();
        QTest::newRow("markup only") << QStringLiteral("<div></div>");
    }
    void emptyHtmlStillTellsTheDelegate()
    {
        QFETCH(QString, html);
        TesseraAttributedLabel label(QRect(0, 0, 300, 100));
        Recorder recorder;
        label.setDelegate(&recorder);
        label.appendHtml(html, QImage());
        QVERIFY(label.attributedString().isEmpty());
        // The delegate hears one finish even when nothing is shown.
        QCOMPARE(recorder.finished, 1);
        // Without a delegate nothing is told and nothing breaks.
        TesseraAttributedLabel alone(QRect(0, 0, 300, 100));
        alone.appendHtml(html, QImage());
        QVERIFY(alone.attributedString().isEmpty());
    }

    void aFailedPictureLeavesNoGap()
    {
        TesseraAttributedLabel failed(QRect(0, 0, 300, 100));
        // The tag asks for 200x100, but the picture never comes.
        failed.appendHtml(QStringLiteral("ab<img src=\"%1/missing.png\" width=\"200\" height=\"100\">cd")
                              .arg(m_portal->baseUrl()),
                          QImage());
        QVERIFY(settled(failed));
        TesseraAttributedLabel plain(QRect(0, 0, 300, 100));
        plain.setText(QStringLiteral("abcd"));
        // Comparing size and pixels against plain "abcd" shows the failed attachment takes no room
        // and draws nothing.
        QCOMPARE(failed.sizeThatFits(QSizeF(300, 1000)), plain.sizeThatFits(QSizeF(300, 1000)));
        QCOMPARE(failed.grab().toImage(), plain.grab().toImage());
    }

    // The placeholder only holds a picture's place while it is on its way (at the size the tag
    // gives, else its own); the picture then takes its own, whatever stood there.
    void thePlaceholderOnlyHoldsThePlace_data()
    {
        QTest::addColumn<QString>("tag"); // %1 the portal
        QTest::addColumn<QSizeF>("waiting");
        // With no size in the tag, the placeholder's own 50x50 holds the place. 640x480 in the tag
        // shrinks to the 300 label width with its ratio, giving 300x225. A style gives 64x48 px. A
        // percentage width is not a size, so the placeholder's 50x50 is used.
        QTest::newRow("size unknown") << "<img src=\"%1/a.png\">" << QSizeF(50, 50);
        QTest::newRow("size in the tag") << "<img width=\"640\" height=\"480\" src=\"%1/a.png\">" << QSizeF(300, 225);
        QTest::newRow("size in a style") << "<img style=\"width: 64px; height:48px\" src=\"%1/a.png\">" << QSizeF(64, 48);
        QTest::newRow("a share is no size") << "<img width=\"100%\" height=\"48\" src=\"%1/a.png\">" << QSizeF(50, 50);
    }
    void thePlaceholderOnlyHoldsThePlace()
    {
        QFETCH(QString, tag);
        QFETCH(QSizeF, waiting);
        // The 300 ms delay keeps the picture on its way, so the waiting box can be read.
        m_portal->replyPath("/a.png", picture(png(QSize(40, 30), Qt::red), 300));
        const QString html = QStringLiteral("x") + tag.arg(m_portal->baseUrl()) + QStringLiteral("y");
        QImage placeholder(50, 50, QImage::Format_RGB32);
        placeholder.fill(Qt::magenta);
        TesseraAttributedLabel withOne(QRect(0, 0, 300, 100));
        withOne.appendHtml(html, placeholder);
        QCOMPARE(withOne.attachments().first()->boxSize(), waiting);
        TesseraAttributedLabel withNone(QRect(0, 0, 300, 100));
        withNone.appendHtml(html, QImage());
        QVERIFY(settled(withOne) && settled(withNone));
        // Once the picture arrives, its own 40x30 replaces the waiting box, whatever it was.
        QCOMPARE(withOne.attachments().first()->boxSize(), QSizeF(40, 30));
        QCOMPARE(withOne.attributedString().string(), withNone.attributedString().string());
        // Equal pixels with and without a placeholder show the placeholder leaves no trace.
        QCOMPARE(withOne.grab().toImage(), withNone.grab().toImage());
        // Both labels are served by a single request.
        QCOMPARE(m_portal->requestCount(), 1);
    }

    void picturesAreCachedInsideTheirFolder()
    {
        // The dot segments try to climb out of /upload. The stub serves only the resolved "/evil
        // name/图.png", and the single request below shows the fetch reached it.
        const QString address = url("/upload/../../../evil name/图.png");
        m_portal->replyPath(QStringLiteral("/evil name/图.png"), picture(png(QSize(8, 8), Qt::black)));
        const QString html = QStringLiteral("<img src=\"%1\">").arg(address);
        TesseraAttributedLabel first(QRect(0, 0, 300, 100));
        first.appendHtml(html, QImage());
        QVERIFY(settled(first));
        // The second rendering takes the picture from memory at once, the third from the disk.
        TesseraAttributedLabel second(QRect(0, 0, 300, 100));
        second.appendHtml(html, QImage());
        // Nothing is on its way right after appending, so the picture came from memory.
        QVERIFY(!second.hasPicturesOnTheirWay());
        QCOMPARE(second.attachments().first()->attachmentSize(), QSizeF(8, 8));
        // A memory limit of 0 keeps the picture out of memory, so the third label has to read it
        // from disk.
        PictureStore::shared().setMemoryLimitBytes(0);
        TesseraAttributedLabel third(QRect(0, 0, 300, 100));
        third.appendHtml(html, QImage());
        // Its size is read from the stored file's header: the place is right before it decodes.
        QCOMPARE(third.attachments().first()->boxSize(), QSizeF(8, 8));
        QVERIFY(settled(third));
        QVERIFY(!third.attachments().first()->image().isNull());
        QCOMPARE(m_portal->requestCount(), 1);
        QStringList files;
        for (QDirIterator it(m_env->root(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            files << QDir(m_env->root()).relativeFilePath(it.next());
        // Every PNG file and every file named with "evil" must sit under Caches/images. The dot
        // segments and space in the address never place a file elsewhere.
        files = files.filter(QStringLiteral(".png"), Qt::CaseInsensitive) + files.filter(QStringLiteral("evil"));
        for (const QString &file : files)
            QVERIFY2(file.startsWith(QStringLiteral("Caches/images/")), qPrintable(file));
        QCOMPARE(QDir(m_env->root() + "/Caches/images").entryList(QDir::Files).size(), 1);
        // The space and the non-ASCII character are percent-encoded as UTF-8 bytes, while the
        // query and fragment are kept: "a b" becomes "a%20b".
        QCOMPARE(TesseraAttributedLabelHtml::cacheName(QStringLiteral("http://h/a b/图.png?x=1#y")),
                 QStringLiteral("http://h/a%20b/%E5%9B%BE.png?x=1#y"));
    }

    // Pictures come only from the web, within the answer size bound; a failed one is an empty
    // attachment between its text parts.
    void picturesComeOnlyFromTheWebWithinBounds_data()
    {
        QTest::addColumn<QString>("address"); // %1 the portal, %2 a picture file on disk, %3 its bytes in base64
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("requests");
        // Only an http address from the stub is shown. A local file, a data address and a relative
        // address are never requested. The big picture is requested once but refused for its size.
        QTest::newRow("web") << "%1/a.png" << true << 1;
        QTest::newRow("local file") << "file://%2" << false << 0;
        QTest::newRow("data address") << "data:image/png;base64,%3" << false << 0;
        QTest::newRow("relative address") << "/a.png" << false << 0;
        QTest::newRow("larger than the bound") << "%1/big.png" << false << 1;
    }
    void picturesComeOnlyFromTheWebWithinBounds()
    {
        QFETCH(QString, address);
        QFETCH(bool, shown);
        QFETCH(int, requests);
        const QByteArray bytes = png(QSize(40, 30), Qt::red);
        const QString file = m_env->root() + QStringLiteral("/local.png");
        QFile local(file);
        QVERIFY(local.open(QIODevice::WriteOnly) && local.write(bytes) == bytes.size());
        local.close();
        // Noise does not compress: a small picture of many bytes.
        QImage noise(200, 200, QImage::Format_RGB32);
        // A fixed seed of 7 makes the noise, and so its byte count, the same on every run.
        QRandomGenerator random(7);
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, random.generate());
        QByteArray big;
        QBuffer buffer(&big);
        buffer.open(QIODevice::WriteOnly);
        noise.save(&buffer, "PNG");
        HttpClient::setMaxAnswerBytes(20000);
        // Guards the premise of the rows: the noise PNG is over the 20000-byte bound and the small
        // one is under it.
        QVERIFY(big.size() > 20000 && bytes.size() < 20000);
        m_portal->replyPath("/big.png", picture(big));

        address.replace(QStringLiteral("%1"), m_portal->baseUrl())
            .replace(QStringLiteral("%2"), file)
            .replace(QStringLiteral("%3"), QString::fromLatin1(bytes.toBase64()));
        TesseraAttributedLabel label(QRect(0, 0, 300, 100));
        label.appendHtml(QStringLiteral("a<img src=\"%1\">b").arg(address), QImage());
        QVERIFY(settled(label));
        // Even a picture that is never shown keeps its object between "a" and "b".
        QCOMPARE(label.attributedString().string(), QStringLiteral("a") + Object + QStringLiteral("b"));
        QCOMPARE(!label.attachments().first()->image().isNull(), shown);
        QCOMPARE(m_portal->requestCount(), requests);
    }

    // The label is laid out and its delegate told before a stalled picture answers; the picture
    // is given up after the time limit and then takes no room. A label gone meanwhile hears
    // nothing.
    void aStalledPictureNeverHoldsTheLabelUp()
    {
        // A time limit of 0.3 seconds makes giving up quick.
        HttpClient::setTimeoutSeconds(0.3);
        // The final true makes the stub never answer.
        m_portal->replyPath("/slow.png", ScriptedReply{200, "image/png", QByteArray(), 0, true});
        const QString html = QStringLiteral("a<img src=\"%1/slow.png\" width=\"100\" height=\"80\">b")
                                 .arg(m_portal->baseUrl());
        TesseraAttributedLabel label(QRect(0, 0, 300, 100));
        Recorder recorder;
        label.setDelegate(&recorder);
        label.appendHtml(html, QImage());
        // The finish has already been told, while the picture is still on its way.
        QCOMPARE(recorder.finished, 1);
        QVERIFY(label.hasPicturesOnTheirWay());
        QCOMPARE(label.attributedString().string(), QStringLiteral("a") + Object + QStringLiteral("b"));
        // The tag's 100x80 holds the place while waiting.
        QCOMPARE(label.attachments().first()->boxSize(), QSizeF(100, 80));
        auto gone = std::make_unique<TesseraAttributedLabel>(QRect(0, 0, 300, 100));
        // This label asks for the same address and is destroyed while the fetch is on its way. One
        // request is still counted at the end.
        gone->appendHtml(html, QImage());
        gone.reset();
        QVERIFY(settled(label));
        QVERIFY(label.attachments().first()->image().isNull());
        // After the time limit, the box collapses to 0x0.
        QCOMPARE(label.attachments().first()->boxSize(), QSizeF(0, 0));
        // Giving up does not announce another finish.
        QCOMPARE(recorder.finished, 1);
        QCOMPARE(m_portal->requestCount(), 1);
    }

    // A picture that failed is asked for once: by every tag of an article, by other labels for a
    // minute, and by labels in the same page while the page lives.
    void aFailedPictureIsNotAskedForOnEveryLayout()
    {
        // The clock is fixed so that only Clock::advance decides when the failure memory runs out.
        Clock::setNow(QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
        HttpClient::setTimeoutSeconds(0.3);
        m_portal->replyPath("/slow.png", ScriptedReply{200, "image/png", QByteArray(), 0, true});
        const QString tag = QStringLiteral("<img src=\"%1/slow.png\">").arg(m_portal->baseUrl());
        const QString html = QStringLiteral("a") + tag + QStringLiteral("b") + tag + QStringLiteral("c") + tag;
        Page page;
        auto *inPage = new TesseraAttributedLabel(QRect(0, 0, 300, 100), &page);
        inPage->appendHtml(html, QImage());
        QCOMPARE(inPage->attachments().size(), 3);
        QVERIFY(settled(*inPage));
        // Three tags with the same address, one request.
        QCOMPARE(m_portal->requestCount(), 1);

        // Known failed: no room and no request, at once.
        TesseraAttributedLabel again(QRect(0, 0, 300, 100));
        // The failure is already known, so the box is 0x0 at once. The placeholder given here is
        // not used.
        again.appendHtml(html, Images::named(QStringLiteral("left1")));
        QVERIFY(!again.hasPicturesOnTheirWay());
        QCOMPARE(again.attachments().first()->boxSize(), QSizeF(0, 0));

        // One second past the failure memory, so only the page's memory can still stop a request.
        Clock::advance(PictureStore::FailureMemorySeconds + 1);
        // This label belongs to the same page, and the page keeps the failure while it lives, so
        // no request goes out.
        auto *sameTopic = new TesseraAttributedLabel(QRect(0, 0, 300, 100), &page);
        sameTopic->appendHtml(html, QImage());
        QVERIFY(!sameTopic->hasPicturesOnTheirWay());
        QCOMPARE(m_portal->requestCount(), 1);
        // This label has no page, and the failure memory has run out, so it asks again and the
        // count reaches 2.
        TesseraAttributedLabel elsewhere(QRect(0, 0, 300, 100));
        elsewhere.appendHtml(html, QImage());
        QVERIFY(settled(elsewhere));
        QCOMPARE(m_portal->requestCount(), 2);
    }

    // Pictures that arrive late leave the label as it is with the pictures there from the start:
    // the same places, link ranges and height. A label sized to fit takes its new height where it
    // stands, what lies below it moves with it and the scroll view's content grows by as much.
    void latePicturesLeaveTheLayoutOfPicturesAtHand()
    {
        // The wide picture is 900x600 but its tag asks for 300x50. The small one has no size in
        // its tag. The delays of 200 and 300 ms make them arrive late and at different times.
        m_portal->replyPath("/upload/wide.png", picture(png(QSize(900, 600), Qt::darkGreen), 200));
        m_portal->replyPath("/upload/small.png", picture(png(QSize(120, 80), Qt::darkRed), 300));
        const QString html = QStringLiteral(
            "<p>见 http://www.example.com/a.html 图一</p><img src=\"%1/upload/wide.png\" width=\"300\" height=\"50\">"
            "<p>图二 www.example.com/b</p><img src=\"%1/upload/small.png\">后记 news@example.cn")
                                 .arg(m_portal->baseUrl());
        const double W = 300;

        ScrollView scroll;
        scroll.setContentSize(QSizeF(320, 1000));
        QWidget *content = scroll.contentView();
        auto *late = new TesseraAttributedLabel(content);
        Recorder recorder;
        late->setDelegate(&recorder);
        // With a placeholder, the wide picture waits at its tag's 300x50 and the small one at the
        // placeholder's size.
        late->appendHtml(html, Images::named(QStringLiteral("left1")));
        // The height measured with the waiting boxes in place.
        const double waitingHeight = late->sizeThatFits(QSizeF(W, 1e9)).height();
        late->setFrame(QRectF(10, 40, W, waitingHeight));
        auto *below = new QWidget(content);
        ::setFrame(below, QRectF(0, 40 + waitingHeight + 10, 320, 30.25));
        auto *above = new QWidget(content);
        ::setFrame(above, QRectF(0, 5, 320, 20));
        // The content size is the label's bottom, the gap, the widget below and 50 more. The test
        // later checks it grew by exactly the label's height change.
        scroll.setContentSize(QSizeF(320, 40 + waitingHeight + 10 + 30.25 + 50));
        QVERIFY(settled(*late));
        // The last arrivals are laid out on the next turn of the event loop.
        QTRY_VERIFY(!recorder.heights.isEmpty()
                    && recorder.heights.last().second == late->sizeThatFits(QSizeF(W, 1e9)).height());
        late->grab(); // the links come with drawing
        QTRY_COMPARE(late->linkLocations().size(), 3);

        // The same HTML with its pictures at hand, laid out as before.
        TesseraAttributedLabel atHand(QRect(0, 0, int(W), 100));
        atHand.appendHtml(html, Images::named(QStringLiteral("left1")));
        // The late label has already fetched both pictures, so nothing is on its way and this
        // layout uses their final sizes from the start.
        QVERIFY(!atHand.hasPicturesOnTheirWay());
        atHand.grab();
        QTRY_COMPARE(atHand.linkLocations().size(), 3);

        const double height = atHand.sizeThatFits(QSizeF(W, 1e9)).height();
        QCOMPARE(late->sizeThatFits(QSizeF(W, 1e9)).height(), height);
        QCOMPARE(attachmentPlaces(*late, W), attachmentPlaces(atHand, W));
        QCOMPARE(linkRanges(*late), linkRanges(atHand));
        // The tag's 300x50 only held the place. The 900x600 picture fitted to 300 shows at
        // 300x200.
        QCOMPARE(late->attachments().at(0)->boxSize(), QSizeF(300, 200));
        QCOMPARE(late->attachments().at(1)->boxSize(), QSizeF(120, 80));

        // The height changes run from the waiting height to the final one.
        QCOMPARE(recorder.heights.first().first, waitingHeight);
        QCOMPARE(recorder.heights.last().second, height);
        // The label keeps its origin and takes the new height. The widget below moves by the
        // difference, the one above stays, and the content grows by the same amount.
        QCOMPARE(frameOf(late), QRectF(10, 40, W, height));
        QCOMPARE(frameOf(below), QRectF(0, 40 + height + 10, 320, 30.25));
        QCOMPARE(frameOf(above), QRectF(0, 5, 320, 20));
        QCOMPARE(scroll.contentSize(), QSizeF(320, 40 + height + 10 + 30.25 + 50));
    }

    // One picture used by thousands of tags is fetched and decoded once, at the size it is shown,
    // and every tag shows that one decoded picture.
    void aPictureUsedManyTimesIsDecodedOnce()
    {
        m_portal->replyPath("/upload/same.png", picture(png(QSize(1600, 1200), Qt::darkCyan)));
        const QString tag = QStringLiteral("<img src=\"%1/upload/same.png\">").arg(m_portal->baseUrl());
        QString html;
        // 3000 tags with the same address, each followed by one character.
        for (int i = 0; i < 3000; ++i)
            html += tag + QStringLiteral("字");
        // The store is shared and outlives each test, so decodes are counted from here.
        const int decodesBefore = PictureStore::shared().decodeCount();
        TesseraAttributedLabel label(QRect(0, 0, 300, 100));
        label.appendHtml(html, QImage());
        QVERIFY(settled(label));
        TesseraAttributedLabel second(QRect(0, 0, 300, 100));
        second.appendHtml(html, QImage());
        // The second label adds no decode and no request.
        QCOMPARE(PictureStore::shared().decodeCount() - decodesBefore, 1);
        QCOMPARE(m_portal->requestCount(), 1);

        QSet<qint64> pictures;
        qint64 bytes = 0;
        for (const auto *shown : {&label, &second}) {
            QCOMPARE(shown->attachments().size(), 3000);
            for (const auto &attachment : shown->attachments()) {
                const QImage image = attachment->image();
                QVERIFY(!image.isNull());
                // 1600x1200 fitted to the 300 label width gives 300x225.
                QCOMPARE(attachment->boxSize(), QSizeF(300, 225));
                // cacheKey identifies the image data, so shared data is counted only once in the
                // byte total.
                if (!pictures.contains(image.cacheKey()))
                    bytes += image.sizeInBytes();
                pictures.insert(image.cacheKey());
            }
        }
        QCOMPARE(pictures.size(), 1);
        // Decoded for the width it is shown at (the test's pixel ratio of 2), not its own 1600.
        QCOMPARE(label.attachments().first()->image().size(), QSize(600, 450));
        // 600x450 pixels at 4 bytes each in RGB32 is 1,080,000 bytes.
        QCOMPARE(bytes, qint64(600 * 450 * 4));
        QVERIFY(PictureStore::shared().memoryBytes() <= PictureStore::shared().memoryLimitBytes());
    }

    // A label holds its pictures up to a bound: past it, those far out of sight are let go of
    // after a drawing, keeping their places, and had again when they come back into sight.
    void pictureMemoryIsBounded()
    {
        const int count = 30;
        QString html;
        for (int i = 0; i < count; ++i) {
            const QString path = QStringLiteral("/upload/p%1.png").arg(i);
            m_portal->replyPath(path, picture(png(QSize(600, 450), QColor::fromHsv(i * 11, 150, 200))));
            // Each section is a numbered paragraph followed by its picture. The hue step of 11
            // gives each picture its own colour.
            html += QStringLiteral("<p>第%1段</p><img src=\"%2%3\">").arg(i).arg(m_portal->baseUrl(), path);
        }
        // Decoded at the shown width in the test's pixel ratio of 2: 600 x 450.
        const qint64 each = 600 * 450 * 4;
        // The bound is four decoded pictures, 4,320,000 bytes.
        TesseraAttributedLabel::setPictureMemoryBytes(4 * each);

        QWidget window;
        window.resize(320, 568);
        auto *scroll = new ScrollView(&window);
        scroll->setGeometry(0, 0, 320, 568);
        auto *label = new TesseraAttributedLabel(scroll->contentView());
        label->appendHtml(html, QImage());
        QVERIFY(settled(*label));
        const double height = label->sizeThatFits(QSizeF(300, 1e9)).height();
        label->setFrame(QRectF(10, 0, 300, height));
        scroll->setContentSize(QSizeF(320, height));
        // Right after settling, all 30 pictures are held. The bound only takes effect when the
        // label is drawn.
        QCOMPARE(label->pictureBytes(), count * each);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const auto shownAt = [&](int i) { return !label->attachments().at(i)->image().isNull(); };
        // After one drawing, at most half the pictures stay. The first, on screen, is kept, and
        // the last, far below, is let go of.
        window.grab();
        QVERIFY(label->pictureBytes() <= count * each / 2);
        QVERIFY(shownAt(0) && !shownAt(count - 1));

        // Scrolled to the end: the last pictures come back, the first go.
        scroll->setContentOffset(QPointF(0, height - 568));
        window.grab();
        // QTRY because the pictures coming back into sight arrive later, not during the drawing.
        QTRY_VERIFY(shownAt(count - 1) && shownAt(count - 2));
        // Another drawing lets go of the pictures that are now far above.
        window.grab();
        QVERIFY(!shownAt(0));
        QVERIFY(label->pictureBytes() <= count * each / 2);
        // Places never move.
        QCOMPARE(label->sizeThatFits(QSizeF(300, 1e9)).height(), height);
        QCOMPARE(label->attachments().first()->boxSize(), QSizeF(300, 225));
        // Pictures that were let go of come back without new requests.
        QCOMPARE(m_portal->requestCount(), count);
    }

    void screenshotOfAnArticle_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("320x568") << QSize(320, 568);
        QTest::newRow("375x667") << QSize(375, 667);
    }
    void screenshotOfAnArticle()
    {
        QFETCH(QSize, screen);
        Device::setScreenSize(screen);
        // A 640x360 photo that fills the width at its place, and a 120x80 one set inside a line of
        // text.
        m_portal->replyPath("/upload/harbour.png", picture(photo(QSize(640, 360), QColor(40, 110, 170),
                                                                 QStringLiteral("港口新貌 Harbour"))));
        m_portal->replyPath("/upload/icon.png", picture(photo(QSize(120, 80), QColor(170, 60, 50),
                                                              QStringLiteral("图"))));
        const QString html = QStringLiteral(
            "<p>本报讯（记者 李明）今天上午，城市新港区二期工程正式通车，全长 12.6 公里的滨海大道把老城区和"
            "新港连在一起，市民驾车到港口只要十五分钟。</p>"
            "<p><img src=\"%1/upload/harbour.png\" /></p>"
            "<p>详情请见 http://www.example.com/news/2024/0611.html ，或者发邮件到 news@example.cn 咨询。"
            "The new road opens to traffic on Monday; see www.example.com for the map.</p>"
            "<p>沿线还将新建三座公园<img src=\"%1/upload/icon.png\">和两处公交枢纽，预计明年年底完工。</p>")
                                 .arg(m_portal->baseUrl());

        QWidget window;
        window.setFixedSize(screen);
        QPalette white = window.palette();
        white.setColor(QPalette::Window, Qt::white);
        window.setPalette(white);
        window.setAutoFillBackground(true);
        // The label starts only 10 high. It is resized once its fitted size is known.
        auto *label = new TesseraAttributedLabel(QRect(10, 10, screen.width() - 20, 10), &window);
        label->setFont(TesseraAttributedLabelLayout::systemFont(16));
        label->setLineSpacing(4);
        label->appendHtml(html, QImage());
        QVERIFY(settled(*label));
        // The 100000 height leaves the text room to lay out in full.
        const QSizeF size = label->sizeThatFits(QSizeF(screen.width() - 20, 100000));
        QCOMPARE(size.width(), double(screen.width() - 20));
        label->setFrame(QRectF(QPointF(10, 10), size));
        window.grab();
        // The links of a long text come with a later drawing that the label asks for itself.
        QTRY_VERIFY(!label->linkLocations().isEmpty());
        QCOMPARE(label->linkLocations().size(), 3);
        const QImage shot = window.grab().toImage();

        // PORTAL_SCREENS_DIR chooses the folder. Without it, screens under the current directory
        // is used.
        const QString folder = qEnvironmentVariable("PORTAL_SCREENS_DIR", QDir::currentPath() + "/screens");
        QDir().mkpath(folder);
        const QString file = QStringLiteral("%1/tessera_label_article_%2x%3.png")
                                 .arg(folder).arg(screen.width()).arg(screen.height());
        QVERIFY(shot.save(file));

        // Links are drawn in blue, and the picture fills the width at its place.
        int blue = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                blue += shot.pixelColor(x, y) == QColor(Qt::blue);
        QVERIFY(blue > 50);
        const auto &lines = label->textFrame()->lines();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            for (const auto &run : lines.at(i).runs) {
                // Only attachments at least 100 wide are checked. Anything narrower is skipped.
                if (!run.runDelegate || run.width < 100)
                    continue;
                // The label's 10 offset plus the run's middle. Vertically, half the ascent above
                // the line's origin falls inside the picture.
                const QPoint centre(10 + int(lines.at(i).origin.x() + run.x + run.width / 2),
                                    10 + int(lines.at(i).origin.y() - run.ascent / 2));
                // Pictures laid out below the visible screen are not in the shot, so they are not
                // checked.
                if (centre.y() < screen.height())
                    QVERIFY(shot.pixelColor(centre) != QColor(Qt::white));
            }
        }
    }
};

QTEST_MAIN(TestTesseraHtml)
#include "tst_tesserahtml.moc"
