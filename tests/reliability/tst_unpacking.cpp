// The home columns against answers labelled packed that do not unpack: the start that gets one
// hears of a failure and stores nothing, so the next start asks the portal again and shows the
// columns, rather than an empty list kept from the bad answer.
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

class TestUnpacking : public QObject
{
    Q_OBJECT

private slots:
    void aListThatDoesNotUnpackIsNeitherAnsweredNorStored_data()
    {
        QTest::addColumn<int>("packing");
        QTest::newRow("labelled gzip, sent plain") << int(ScriptedReply::Packing::GzipLabelOnly);
        QTest::newRow("gzip with one byte changed") << int(ScriptedReply::Packing::GzipDamaged);
    }
    void aListThatDoesNotUnpackIsNeitherAnsweredNorStored()
    {
        QFETCH(int, packing);
        TestEnvironment env;
        PortalStub portal;
        const LoaderInputs inputs = MalformedAnswerRun::inputsFor(portal);
        QFile fixture(QDir(PortalStub::fixturesDir()).filePath("client_column/list_of_site.json"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        const QByteArray columns = fixture.readAll();
        ScriptedReply bad{200, "text/html; charset=utf-8", columns, 0, false};
        bad.packing = ScriptedReply::Packing(packing);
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
};

QTEST_MAIN(TestUnpacking)
#include "tst_unpacking.moc"
