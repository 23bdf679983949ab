/*
 * Runs one row of the malformed-answer tables, an operation crossed with one kind of malformed
 * answer, against a shared PortalStub. A row starts a fresh environment with a logged-in user and
 * prepares the cache: a read operation first fetches the good fixture answer and notes the file it
 * stored, and a write operation gets an earlier entry planted in its folder. The stub then serves
 * the malformed reply, and runToEnd calls the operation until its loader is released. Snapshots of
 * the files before and after decide what may have changed, and a read that kept the answer must
 * hand it on again from the cache without a request.
 */
#include "MalformedAnswerRun.h"

#include "FileCache.h"
#include "Folders.h"
#include "KeyedArchive.h"
#include "PortalStub.h"
#include "TestEnvironment.h"
#include "UserData.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QMap>
#include <QTest>
#include <QTimer>

namespace {
// Every file of the caches and documents folders, by its path under the data root.
using Files = QMap<QString, QByteArray>;

// Reads every file whole, hidden ones included, keyed relative to the data root, so keys compare
// directly with the folder and user-file paths runRow builds with underDataRoot.
Files snapshot()
{
    Files files;
    const QDir root(Folders::dataRoot());
    for (const QString &folder : {Folders::caches(), Folders::documents()}) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            // A file that cannot be opened stays in the map with a placeholder, so it still counts
            // as present rather than removed.
            files.insert(root.relativeFilePath(path), file.open(QIODevice::ReadOnly) ? file.readAll() : "<unreadable>");
        }
    }
    return files;
}

// Reports each path of either snapshot at most once, as "added", "removed" or "changed" followed
// by a space and the path; runRow takes the path back with section from the first space on.
QStringList differences(const Files &before, const Files &after)
{
    QStringList changed;
    QStringList keys = before.keys() + after.keys();
    keys.removeDuplicates();
    for (const QString &key : keys) {
        if (!before.contains(key))
            changed.append(QStringLiteral("added ") + key);
        else if (!after.contains(key))
            changed.append(QStringLiteral("removed ") + key);
        else if (before.value(key) != after.value(key))
            changed.append(QStringLiteral("changed ") + key);
    }
    return changed;
}

// Spins the event loop until `done`, waking at least every 20 ms.
bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // The timer makes WaitForMoreEvents return at least every 20 ms, so the deadline and done are
    // checked even when nothing else happens.
    QTimer tick;
    tick.start(20);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // processEvents alone does not run deferred deletions, so without this, objects released
        // with deleteLater during the wait would outlive it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Calls the operation and lets the loader go at once; the loader ends when its request has
// been handed on, so after that nothing more can reach the page.
bool runToEnd(const LoaderOperation &op, AnswerRecorder &page, const LoaderInputs &inputs, bool useCache,
              const BaseData **base)
{
    std::weak_ptr<void> alive;
    {
        // The block ends s, the only reference the caller holds, so alive expires as soon as every
        // other owner of the loader lets it go.
        const StartedLoader s = op.call(&page, inputs, useCache);
        alive = s.loader;
        *base = s.base;
    }
    return waitUntil([&alive] { return alive.expired(); }, 60000);
}

QString underDataRoot(const QString &path)
{
    return QDir(Folders::dataRoot()).relativeFilePath(path);
}
}

LoaderInputs MalformedAnswerRun::inputsFor(const PortalStub &portal)
{
    LoaderInputs inputs;
    inputs.site = std::make_shared<Site>();
    inputs.site->SiteId = 3;
    inputs.site->SiteUrl = portal.baseUrl();
    inputs.site->SiteSearchHost = portal.baseUrl();
    inputs.user = std::make_shared<UserInfo>();
    inputs.user->UserId = 42;
    inputs.user->UserMobile = QStringLiteral("13800138000");
    inputs.user->UserPass = QStringLiteral("e10adc3949ba59abbe56e057f20f883e");
    return inputs;
}

// Row data are indexes, the operation's position in ops and the kind as an int, so runRow must be
// given the same list; each operation gets one row per kind.
void MalformedAnswerRun::addRows(const QList<LoaderOperation> &ops)
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("answer");
    for (int n = 0; n < ops.size(); ++n) {
        for (const MalformedAnswers::Kind kind : MalformedAnswers::all())
            QTest::addRow("%s / %s", qPrintable(ops.at(n).name), MalformedAnswers::name(kind)) << n << int(kind);
    }
}

void MalformedAnswerRun::runRow(PortalStub &portal, const QList<LoaderOperation> &ops)
{
    QFETCH(int, operation);
    QFETCH(int, answer);
    const LoaderOperation &op = ops.at(operation);
    const auto kind = MalformedAnswers::Kind(answer);

    TestEnvironment env;
    QVERIFY(env.usePortal(portal.baseUrl()));
    const LoaderInputs inputs = inputsFor(portal);
    AnswerRecorder page;

    QFile fixture(QDir(PortalStub::fixturesDir()).filePath(op.fixture));
    QVERIFY2(fixture.open(QIODevice::ReadOnly), qPrintable(fixture.fileName()));
    QByteArray good = fixture.readAll();
    // The fixture's {{BASE}} placeholders become this stub's URL, so links in the answer point at
    // the running stub.
    good.replace("{{BASE}}", portal.baseUrl().toUtf8());
    QVERIFY2(QJsonDocument::fromJson(good).isObject(), "the fixture is no answer");

    // A reader already logged in: no answer may log them out or leave a broken user file.
    UserData().setUser(inputs.user);
    const QString userFile = underDataRoot(UserData::getFilePath());

    // The trailing slash keeps prefix tests to this folder: a sibling folder whose name begins
    // with the same letters would otherwise match.
    const QString folder = underDataRoot(Folders::caches() + QLatin1Char('/') + op.folder) + QLatin1Char('/');
    const BaseData *base = nullptr;
    QString stored; // the file a read keeps its answer in
    if (op.cache == LoaderOperation::Cache::Read) {
        portal.replyJson(op.mod, op.f, good);
        const Files unseeded = snapshot();
        QVERIFY2(runToEnd(op, page, inputs, false, &base), "the good answer never came");
        QCOMPARE(page.calls, QStringList{op.answered});
        const Files seeded = snapshot();
        // The file that appears under the folder after the good answer is the one the read stores
        // into; if several appear, the last key in map order is taken.
        for (auto it = seeded.cbegin(); it != seeded.cend(); ++it) {
            if (!unseeded.contains(it.key()) && it.key().startsWith(folder))
                stored = it.key();
        }
        QVERIFY2(!stored.isEmpty(), "the good answer was not stored");
    } else if (op.cache == LoaderOperation::Cache::Write) {
        // The planted entry makes the write's emptying observable: after an accepted answer it
        // must be gone.
        QVERIFY(FileCache::SetWithNSDictionary(op.folder, QStringLiteral("earlier"),
                                               QJsonObject{{QStringLiteral("result_code"), QStringLiteral("1")}}));
    }
    page.clear();
    portal.clearRequests();
    const Files before = snapshot();

    portal.reply(op.mod, op.f, MalformedAnswers::reply(kind, good));
    QVERIFY2(runToEnd(op, page, inputs, false, &base), "the request never ended");
    // Exactly one request: a retry or a skipped request both fail here.
    QCOMPARE(portal.requestsOf(op.mod, op.f).size(), 1);
    const Files after = snapshot();

    // An empty body counts as a failure only for operations marked so; for the rest it must reach
    // the answered method.
    const bool fails = MalformedAnswers::failsRequest(kind)
                       || (kind == MalformedAnswers::EmptyBody && op.emptyBodyFails);
    if (fails) {
        QCOMPARE(page.calls, op.failed);
        if (op.failed.contains(QStringLiteral("RequestFailed")))
            QCOMPARE(page.failedLoaders, QList<const BaseData *>{op.namesLoader ? base : nullptr});
        const QStringList changed = differences(before, after);
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QStringLiteral(", "))));
        return;
    }

    QCOMPARE(page.calls, QStringList{op.answered});
    if (!op.answerMayHandNothing)
        QCOMPARE(page.missingRecords, 0);
    const QJsonObject handed = *MalformedAnswers::handedObject(kind, good);

    // A change is allowed only if it is the stored file, a removal from the write folder, or a
    // user file that still reads as a user; anything else fails the row.
    for (const QString &change : differences(before, after)) {
        const QString path = change.section(QLatin1Char(' '), 1);
        if (path == stored)
            continue;
        if (op.cache == LoaderOperation::Cache::Write && path.startsWith(folder) && !after.contains(path))
            continue; // an answer empties the writer's folder
        if (path == userFile && after.contains(path)) {
            QVERIFY2(UserData().getUserInfo(), "the user file no longer reads as a user");
            continue;
        }
        QFAIL(qPrintable(QStringLiteral("unexpected: ") + change));
    }
    if (op.cache == LoaderOperation::Cache::Write) {
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            QVERIFY2(!it.key().startsWith(folder), qPrintable(QStringLiteral("left in the folder: ") + it.key()));
    }
    if (op.cache != LoaderOperation::Cache::Read)
        return;

    // A read that refuses this answer must leave the good seeded answer untouched.
    if (op.keeps && !op.keeps(handed)) {
        QVERIFY2(after.value(stored) == before.value(stored), "an answer the loader does not keep was stored");
        return;
    }
    const auto kept = KeyedArchive::unarchiveObject(after.value(stored), QString::fromLatin1(FileCache::ArchiveKey));
    QVERIFY2(kept, "the stored answer cannot be read back");
    QVERIFY2(*kept == handed, "the stored answer is not the one the portal sent");

    // The stored answer is handed on from the cache, at once and without a request.
    page.clear();
    portal.clearRequests();
    // With useCache now true, the answer must come from the stored file and no request may reach
    // the stub.
    QVERIFY2(runToEnd(op, page, inputs, true, &base), "the cached answer never came");
    QCOMPARE(page.calls, QStringList{op.answered});
    QCOMPARE(portal.requestCount(), 0);
    if (!op.answerMayHandNothing)
        QCOMPARE(page.missingRecords, 0);
}

MalformedAnswerTest::MalformedAnswerTest(QList<LoaderOperation> ops) : m_ops(std::move(ops)) {}

MalformedAnswerTest::~MalformedAnswerTest() = default;

// One stub serves the whole case; each row sets its replies and clears the recorded requests
// before the run it checks.
void MalformedAnswerTest::initTestCase()
{
    m_portal = std::make_unique<PortalStub>();
}

void MalformedAnswerTest::cleanupTestCase()
{
    m_portal.reset();
}

void MalformedAnswerTest::answers_data()
{
    MalformedAnswerRun::addRows(m_ops);
}

void MalformedAnswerTest::answers()
{
    MalformedAnswerRun::runRow(*m_portal, m_ops);
}
