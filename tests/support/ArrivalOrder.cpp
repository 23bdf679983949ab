/*
 * Builds the out-of-order arrival cases for paged-list tests and drives them. cases and addRows
 * turn a page size into data rows. run makes each pull against the portal stub, scripting its
 * answer first. settle then sends one last, longer-held request, so every earlier answer has
 * arrived before run checks the cache for the last round's pages.
 */
#include "ArrivalOrder.h"

#include "FileCache.h"
#include "HttpClient.h"
#include "PageTestKit.h"
#include "PortalStub.h"

#include <QTest>
#include <algorithm>

// For example ids(1001, 3) gives 1001, 1002, 1003; a count of zero or less gives an empty list.
QList<quint64> ArrivalOrder::ids(quint64 first, int count)
{
    QList<quint64> made;
    for (int n = 0; n < count; ++n)
        made.append(first + quint64(n));
    return made;
}

QList<ArrivalOrder::Case> ArrivalOrder::cases(int pageSize)
{
    // Long enough for the next request to go out and be answered on a busy machine.
    const int slow = 2000;
    // In both cases page 2 (ids from 1001) is held back 2000 ms. In the first, page 3 overtakes it
    // and the list still shows pages 1, 2 and 3 in order; in the second, the pull-down's 3 rows
    // replace everything and the late page 2 is dropped.
    return {
        {QStringLiteral("page 3 before page 2"),
         {{TimedPull::Up, 1001, pageSize, slow}, {TimedPull::Up, 2001, 2, 0}},
         ids(1, pageSize) + ids(1001, pageSize) + ids(2001, 2)},
        {QStringLiteral("old page 2 after the new page 1"),
         {{TimedPull::Up, 1001, pageSize, slow}, {TimedPull::Down, 3001, 3, 0}},
         ids(3001, 3)},
    };
}

void ArrivalOrder::addRows(int pageSize)
{
    QTest::addColumn<QList<TimedPull>>("pulls");
    QTest::addColumn<QList<quint64>>("shown");
    for (const Case &each : cases(pageSize))
        QTest::newRow(qPrintable(each.name)) << each.pulls << each.shown;
}

QStringList ArrivalOrder::run(PortalStub &portal, const QString &mod, const QString &f, const QList<TimedPull> &pulls,
                              const std::function<QByteArray(quint64, int)> &answer,
                              const std::function<void(TimedPull::Kind)> &pull, const QString &cacheFolder,
                              const std::function<QString(const QString &)> &cacheName)
{
    QStringList pages;
    // The pages of the round that the last pull-down started, or of the only round.
    QStringList lastRound;
    int heldBackMs = 0;
    for (const TimedPull &each : pulls) {
        // Counting the earlier requests first lets waitForRequest wait for this pull's own request
        // rather than one already seen.
        const int sent = int(portal.requestsOf(mod, f).size());
        portal.reply(mod, f, ScriptedReply{200, "text/html", answer(each.first, each.count), each.delayMs, false});
        pull(each.kind);
        const auto request = portal.waitForRequest(mod, f, sent + 1);
        if (!request)
            return {};
        pages << request->queryValue("p");
        if (each.kind == TimedPull::Down)
            lastRound.clear();
        lastRound << pages.last();
        heldBackMs = qMax(heldBackMs, each.delayMs);
    }
    if (!settle(portal, heldBackMs))
        return {};
    // Answers that come off the wire together may be handed on in either order: the settling
    // answer can overtake a held-back one by a moment.
    const bool stored = PageTestKit::waitFor(
        [&] {
            return std::all_of(lastRound.cbegin(), lastRound.cend(),
                               [&](const QString &page) { return FileCache::HasCached(cacheFolder, cacheName(page)); });
        },
        5000);
    return stored ? pages : QStringList();
}

bool ArrivalOrder::settle(PortalStub &portal, int heldBackMs)
{
    const QString path = QStringLiteral("/settled");
    // Held 100 ms past the longest held-back answer, so it comes last. Either callback marks it as
    // come, and the shared flag outlives this call if the answer arrives after the wait has given
    // up.
    portal.replyPath(path, ScriptedReply{200, "text/html", "{}", heldBackMs + 100, false});
    auto came = std::make_shared<bool>(false);
    HttpClient::get(
        portal.baseUrl() + path, [came](const HttpClient::JsonAnswer &) { *came = true; },
        [came](const QString &) { *came = true; });
    return PageTestKit::waitFor([came] { return *came; }, heldBackMs + 15000);
}
