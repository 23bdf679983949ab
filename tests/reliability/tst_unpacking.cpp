// The home columns against answers labelled packed that do not unpack, or whose packed stream
// is cut short: the start that gets one hears of a failure and stores nothing, so the next start
// asks the portal again and shows the columns, rather than an empty list kept from the bad
// answer.
#include "ClientColumnData.h"
#include "FileCache.h"
#include "Folders.h"
#include "LoaderOperation.h"
#include "Log.h"
#include "MalformedAnswerRun.h"
#include "PortalStub.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {
// The sample portal's home columns; empty when the file cannot be read.
QByteArray homeColumns()
{
    QFile fixture(QDir(PortalStub::fixturesDir()).filePath("client_column/list_of_site.json"));
    return fixture.open(QIODevice::ReadOnly) ? fixture.readAll() : QByteArray();
}
}

class TestUnpacking : public QObject
{
    Q_OBJECT

private slots:
    void aListThatDoesNotUnpackIsNeitherAnsweredNorStored_data()
    {
        QTest::addColumn<QByteArray>("coding");
        QTest::addColumn<int>("packing");
        QTest::addColumn<int>("keptBytes"); // of the packed stream; -1: all of it
        QTest::addColumn<bool>("chunked");
        const int plain = int(ScriptedReply::Packing::AsIs);
        QTest::newRow("labelled gzip, sent plain") << QByteArray() << int(ScriptedReply::Packing::GzipLabelOnly) << -1 << false;
        QTest::newRow("gzip with one byte changed") << QByteArray() << int(ScriptedReply::Packing::GzipDamaged) << -1 << false;
        // Streams cut short: the transfer ends cleanly, the packed stream does not.
        QTest::newRow("gzip: its 10-byte header alone") << QByteArray("gzip") << plain << 10 << false;
        QTest::newRow("gzip: its 10-byte header alone, chunked") << QByteArray("gzip") << plain << 10 << true;
        QTest::newRow("br: 3 bytes") << QByteArray("br") << plain << 3 << false;
        QTest::newRow("zstd: half a frame, chunked") << QByteArray("zstd") << plain << -2 << true;
    }
    void aListThatDoesNotUnpackIsNeitherAnsweredNorStored()
    {
        QFETCH(QByteArray, coding);
        QFETCH(int, packing);
        QFETCH(int, keptBytes);
        QFETCH(bool, chunked);
        TestEnvironment env;
        PortalStub portal;
        const LoaderInputs inputs = MalformedAnswerRun::inputsFor(portal);
        const QByteArray columns = homeColumns();
        QVERIFY(!columns.isEmpty());
        ScriptedReply bad{200, "text/html; charset=utf-8", columns, 0, false};
        bad.packing = ScriptedReply::Packing(packing);
        if (!coding.isEmpty()) {
            const QByteArray packed = coding == "gzip" ? PortalStub::gzip(columns)
                                      : coding == "br" ? PortalStub::brotli(columns)
                                                       : PortalStub::zstd(columns);
            bad.body = keptBytes == -2 ? packed.left(packed.size() / 2) : packed.left(keptBytes);
            bad.headers = {{"Content-Encoding", coding}};
        }
        bad.chunked = chunked;
        portal.reply("client_column", "list_of_site", bad);

        AnswerRecorder page;
        const auto loader = loaderFor<ClientColumnData>(&page);
        Log::Capture log;
        loader->GetListOfSite(inputs.site, 0, true);
        QTRY_COMPARE(page.calls, QStringList{"RequestFailed"});
        QVERIFY(log.contains("Error: "));
        const QString folder = Folders::caches() + "/" + ClientColumnData::CacheFolder;
        QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty());

        // The next start, the portal healthy again: asked again, and its columns shown.
        page.clear();
        portal.replyJson("client_column", "list_of_site", columns);
        loader->GetListOfSite(inputs.site, 0, true);
        QTRY_COMPARE(page.calls, QStringList{"ReturnClientColumnCollectionsOfSite"});
        QCOMPARE(portal.requestsOf("client_column", "list_of_site").size(), 2);
        QVERIFY(FileCache::HasCached(ClientColumnData::CacheFolder, ClientColumnData::CacheName(inputs.site->SiteId)));
    }

    // The columns packed whole are the columns, however the packing falls: a zstd frame whose
    // output ends on the decoder's 64 KiB buffer, a gzip body of two members.
    void aListPackedWholeIsAnsweredAndStored_data()
    {
        QTest::addColumn<QByteArray>("coding");
        QTest::newRow("zstd, one frame of 131,072 bytes") << QByteArray("zstd");
        QTest::newRow("gzip, two members") << QByteArray("gzip");
    }
    void aListPackedWholeIsAnsweredAndStored()
    {
        QFETCH(QByteArray, coding);
        TestEnvironment env;
        PortalStub portal;
        const LoaderInputs inputs = MalformedAnswerRun::inputsFor(portal);
        const QByteArray text = homeColumns();
        QVERIFY(!text.isEmpty());
        // White space after the JSON text brings it to exactly two of the decoder's buffers.
        const QByteArray columns = text.leftJustified(131072, ' ');
        QCOMPARE(columns.size(), 131072);
        // The first member ends inside the text.
        const qsizetype half = text.size() * 3 / 10;
        ScriptedReply packed{200, "text/html; charset=utf-8",
                             coding == "zstd" ? PortalStub::zstd(columns)
                                              : PortalStub::gzip(columns.left(half)) + PortalStub::gzip(columns.mid(half)),
                             0, false};
        packed.headers = {{"Content-Encoding", coding}};
        portal.reply("client_column", "list_of_site", packed);

        AnswerRecorder page;
        const auto loader = loaderFor<ClientColumnData>(&page);
        loader->GetListOfSite(inputs.site, 0, true);
        QTRY_COMPARE(page.calls, QStringList{"ReturnClientColumnCollectionsOfSite"});
        QVERIFY(FileCache::HasCached(ClientColumnData::CacheFolder, ClientColumnData::CacheName(inputs.site->SiteId)));
    }
};

QTEST_MAIN(TestUnpacking)
#include "tst_unpacking.moc"
