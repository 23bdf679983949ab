#include "BlockingFetch.h"
#include "Device.h"
#include "FileCache.h"
#include "PortalStub.h"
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
const QChar Object(0xFFFC);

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
    const int r = size.height() / 5;
    painter.drawEllipse(QPoint(size.width() * 3 / 4, size.height() / 3), r, r);
    painter.setBrush(tint.darker(200));
    painter.drawRect(0, size.height() * 3 / 4, size.width(), size.height() / 4);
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

ScriptedReply picture(const QByteArray &bytes)
{
    return ScriptedReply{200, "image/png", bytes, 0, false};
}

class Recorder : public TesseraAttributedLabelDelegate
{
public:
    void tesseraAttributedLabel(TesseraAttributedLabel *, const QVariant &link) override { links.append(link); }
    void tesseraAttributedLabelFinishLoadHtml() override
    {
        ++finished;
        // What the label held when it said it was done.
        if (label)
            textAtFinish = label->attributedString().string();
    }
    TesseraAttributedLabel *label = nullptr;
    QVariantList links;
    int finished = 0;
    QString textAtFinish;
};
}

class TestTesseraHtml : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<PortalStub> m_portal;

    QString url(const QString &path) const { return m_portal->baseUrl() + path; }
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
        m_portal->replyPath("/a.png", picture(png(QSize(40, 30), Qt::red)));
        m_portal->replyPath("/b.png", picture(png(QSize(20, 10), Qt::blue)));
    }
    void cleanup()
    {
        m_portal.reset();
        Device::setScreenSize(QSize(375, 667));
        BlockingFetch::setTimeoutSeconds(20);
        BlockingFetch::setMaxBytes(0); // back to the default bound
        m_env.reset();
    }

    void appendsTextAndPicturesInOrder_data()
    {
        QTest::addColumn<QString>("html"); // %1 stands for the portal's address
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<int>("pictures");
        QTest::newRow("no tags") << "<p>标题 Title</p>正文&amp;text<br />end" << "标题 Title\n正文&text\nend"
                                 << QStringList{} << 0;
        QTest::newRow("starts with a tag") << "<img src=\"%1/a.png\" />after" << Object + QStringLiteral("after")
                                           << QStringList{"/a.png"} << 1;
        QTest::newRow("two pictures in order")
            << "one<IMG class=\"x\" src=\"%1/b.png\">two<img src=\"%1/a.png\">three"
            << QStringLiteral("one") + Object + QStringLiteral("two") + Object + QStringLiteral("three")
            << QStringList{"/b.png", "/a.png"} << 2;
        QTest::newRow("tag without src") << "one<img alt=\"x\">two" << "onetwo" << QStringList{} << 0;
        QTest::newRow("src twice shows the picture twice")
            << "<p>前</p><img src=\"%1/a.png\" data-src=\"%1/a.png\">后"
            << QStringLiteral("前\n") + Object + Object + QStringLiteral("后") << QStringList{"/a.png"} << 2;
        QTest::newRow("identical tags") << "<img src=\"%1/a.png\">mid<img src=\"%1/a.png\">end"
                                        << Object + QStringLiteral("mid") + Object + QStringLiteral("end")
                                        << QStringList{"/a.png"} << 2;
        // The capital attribute name stays in front of the address, which then loads nothing.
        QTest::newRow("capital SRC") << "x<img SRC=\"%1/a.png\">y" << QStringLiteral("x") + Object + QStringLiteral("y")
                                     << QStringList{} << 1;
        QTest::newRow("tag over a line break") << "x<img\nsrc=\"%1/a.png\">y" << "xy" << QStringList{} << 0;
        QTest::newRow("picture that fails") << "a<img src=\"%1/missing.png\">b"
                                            << QStringLiteral("a") + Object + QStringLiteral("b")
                                            << QStringList{"/missing.png"} << 1;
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
        label.appendHtml(QString(html).replace(QStringLiteral("%1"), m_portal->baseUrl()), QImage());
        QCOMPARE(label.attributedString().string(), expected);
        QCOMPARE(requestedPaths(), requests);
        QCOMPARE(label.attachments().size(), qsizetype(pictures));
        QCOMPARE(recorder.finished, 1);
        QCOMPARE(recorder.textAtFinish, expected);
        // Text parts carry the label's font and colour.
        for (const auto &span : label.attributedString().spans()) {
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
        QCOMPARE(label.attributedString().string(), QStringLiteral("before html\n") + Object);
    }

    void picturesFitTheScreenWidth_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSizeF>("shown");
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
        QCOMPARE(label.attachments().size(), 1);
        const auto attachment = label.attachments().first();
        QCOMPARE(attachment->boxSize(), shown);
        QCOMPARE(attachment->alignment(), qint32(TesseraAttributedLabelAttachment::Bottom));
        QCOMPARE(attachment->margin(), TesseraEdgeInsets{});
    }

    void emptyHtmlStillTellsTheDelegate_data()
    {
        QTest::addColumn<QString>("html");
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
        QCOMPARE(recorder.finished, 1);
        // Without a delegate nothing is told and nothing breaks.
        TesseraAttributedLabel alone(QRect(0, 0, 300, 100));
        alone.appendHtml(html, QImage());
        QVERIFY(alone.attributedString().isEmpty());
    }

    void aFailedPictureLeavesNoGap()
    {
        TesseraAttributedLabel failed(QRect(0, 0, 300, 100));
        failed.appendHtml(QStringLiteral("ab<img src=\"%1/missing.png\">cd").arg(m_portal->baseUrl()), QImage());
        TesseraAttributedLabel plain(QRect(0, 0, 300, 100));
        plain.setText(QStringLiteral("abcd"));
        QCOMPARE(failed.sizeThatFits(QSizeF(300, 1000)), plain.sizeThatFits(QSizeF(300, 1000)));
        QCOMPARE(failed.grab().toImage(), plain.grab().toImage());
    }

    void thePlaceholderChangesNothing()
    {
        const QString html = QStringLiteral("x<img src=\"%1/a.png\">y").arg(m_portal->baseUrl());
        TesseraAttributedLabel withNone(QRect(0, 0, 300, 100));
        withNone.appendHtml(html, QImage());
        QImage placeholder(50, 50, QImage::Format_RGB32);
        placeholder.fill(Qt::magenta);
        TesseraAttributedLabel withOne(QRect(0, 0, 300, 100));
        withOne.appendHtml(html, placeholder);
        QCOMPARE(withOne.attributedString().string(), withNone.attributedString().string());
        QCOMPARE(withOne.grab().toImage(), withNone.grab().toImage());
    }

    void picturesAreCachedInsideTheirFolder()
    {
        const QString address = url("/upload/../../../evil name/图.png");
        m_portal->replyPath(QStringLiteral("/evil name/图.png"), picture(png(QSize(8, 8), Qt::black)));
        const QString html = QStringLiteral("<img src=\"%1\">").arg(address);
        TesseraAttributedLabel first(QRect(0, 0, 300, 100));
        first.appendHtml(html, QImage());
        TesseraAttributedLabel second(QRect(0, 0, 300, 100));
        second.appendHtml(html, QImage());
        // The second rendering takes the picture from the cache.
        QCOMPARE(m_portal->requestCount(), 1);
        QCOMPARE(second.attachments().first()->attachmentSize(), QSizeF(8, 8));
        QStringList files;
        for (QDirIterator it(m_env->root(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            files << QDir(m_env->root()).relativeFilePath(it.next());
        files = files.filter(QStringLiteral(".png"), Qt::CaseInsensitive) + files.filter(QStringLiteral("evil"));
        for (const QString &file : files)
            QVERIFY2(file.startsWith(QStringLiteral("Caches/images/")), qPrintable(file));
        QCOMPARE(QDir(m_env->root() + "/Caches/images").entryList(QDir::Files).size(), 1);
        QCOMPARE(TesseraAttributedLabelHtml::cacheName(QStringLiteral("http://h/a b/图.png?x=1#y")),
                 QStringLiteral("http://h/a%20b/%E5%9B%BE.png?x=1#y"));
    }

    // Pictures come only from the web, within the blocking fetch's size bound; a failed one is an
    // empty attachment between its text parts.
    void picturesComeOnlyFromTheWebWithinBounds_data()
    {
        QTest::addColumn<QString>("address"); // %1 the portal, %2 a picture file on disk, %3 its bytes in base64
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("requests");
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
        QRandomGenerator random(7);
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, random.generate());
        QByteArray big;
        QBuffer buffer(&big);
        buffer.open(QIODevice::WriteOnly);
        noise.save(&buffer, "PNG");
        BlockingFetch::setMaxBytes(20000);
        QVERIFY(big.size() > 20000 && bytes.size() < 20000);
        m_portal->replyPath("/big.png", picture(big));

        address.replace(QStringLiteral("%1"), m_portal->baseUrl())
            .replace(QStringLiteral("%2"), file)
            .replace(QStringLiteral("%3"), QString::fromLatin1(bytes.toBase64()));
        TesseraAttributedLabel label(QRect(0, 0, 300, 100));
        label.appendHtml(QStringLiteral("a<img src=\"%1\">b").arg(address), QImage());
        QCOMPARE(label.attributedString().string(), QStringLiteral("a") + Object + QStringLiteral("b"));
        QCOMPARE(!label.attachments().first()->image().isNull(), shown);
        QCOMPARE(m_portal->requestCount(), requests);
    }

    void aStalledPictureIsGivenUpInTime()
    {
        BlockingFetch::setTimeoutSeconds(0.3);
        m_portal->replyPath("/slow.png", ScriptedReply{200, "image/png", QByteArray(), 0, true});
        TesseraAttributedLabel label(QRect(0, 0, 300, 100));
        Recorder recorder;
        label.setDelegate(&recorder);
        label.appendHtml(QStringLiteral("a<img src=\"%1/slow.png\">b").arg(m_portal->baseUrl()), QImage());
        QCOMPARE(label.attributedString().string(), QStringLiteral("a") + Object + QStringLiteral("b"));
        QVERIFY(label.attachments().first()->image().isNull());
        QCOMPARE(recorder.finished, 1);
    }

    void aStalledPictureIsWaitedForOncePerArticle()
    {
        BlockingFetch::setTimeoutSeconds(0.3);
        m_portal->replyPath("/slow.png", ScriptedReply{200, "image/png", QByteArray(), 0, true});
        const QString tag = QStringLiteral("<img src=\"%1/slow.png\">").arg(m_portal->baseUrl());
        TesseraAttributedLabel label(QRect(0, 0, 300, 100));
        label.appendHtml(QStringLiteral("a") + tag + QStringLiteral("b") + tag + QStringLiteral("c") + tag,
                         QImage());
        QCOMPARE(label.attachments().size(), 3);
        QCOMPARE(m_portal->requestCount(), 1);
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
        auto *label = new TesseraAttributedLabel(QRect(10, 10, screen.width() - 20, 10), &window);
        label->setFont(TesseraAttributedLabelLayout::systemFont(16));
        label->setLineSpacing(4);
        label->appendHtml(html, QImage());
        const QSizeF size = label->sizeThatFits(QSizeF(screen.width() - 20, 100000));
        QCOMPARE(size.width(), double(screen.width() - 20));
        label->setFrame(QRectF(QPointF(10, 10), size));
        window.grab();
        // The links of a long text come with a later drawing that the label asks for itself.
        QTRY_VERIFY(!label->linkLocations().isEmpty());
        QCOMPARE(label->linkLocations().size(), 3);
        const QImage shot = window.grab().toImage();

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
                if (!run.runDelegate || run.width < 100)
                    continue;
                const QPoint centre(10 + int(lines.at(i).origin.x() + run.x + run.width / 2),
                                    10 + int(lines.at(i).origin.y() - run.ascent / 2));
                if (centre.y() < screen.height())
                    QVERIFY(shot.pixelColor(centre) != QColor(Qt::white));
            }
        }
    }
};

QTEST_MAIN(TestTesseraHtml)
#include "tst_tesserahtml.moc"
