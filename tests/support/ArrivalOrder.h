#pragma once

// Pulls of a paged list whose answers the portal stub holds back, so that they come in another
// order than they were asked in: page 3 before page 2, or a page of the round before a pull-down
// after the new page 1. Each list's test answers with rows numbered by id and reads the ids
// shown.

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <functional>

class PortalStub;

struct TimedPull
{
    enum Kind { Up, Down } kind;
    quint64 first; // the answer holds the rows first to first + count - 1
    int count;
    int delayMs; // how long the portal holds the answer back
};
Q_DECLARE_METATYPE(TimedPull)

namespace ArrivalOrder {

// The ids first to first + count - 1.
QList<quint64> ids(quint64 first, int count);

// The orders of arrival every paged list is held to, for a list of pageSize whose page 1 shows
// the ids 1 to pageSize: a slow page 2 overtaken by page 3, and a slow page 2 that comes after
// the page 1 of a pull-down.
struct Case
{
    QString name;
    QList<TimedPull> pulls;
    QList<quint64> shown; // the ids the list ends with
};
QList<Case> cases(int pageSize);
// Those cases as rows of the columns "pulls" (QList<TimedPull>) and "shown" (QList<quint64>).
void addRows(int pageSize);

// Makes the pulls one after the other, the portal's answer to the mod and f scripted before
// each: the portal picks an answer as a request comes in, so every pull waits for its own
// request. Then waits until every answer has been handed to the list (settle), and checks that
// the loader kept those of the last round in the cache folder under cacheName(page) (an answer
// of a round before a pull-down is not kept). The pages the requests asked for ("p"), in order;
// empty when a request or an answer never came, or an answer of the last round was not kept.
QStringList run(PortalStub &portal, const QString &mod, const QString &f, const QList<TimedPull> &pulls,
                const std::function<QByteArray(quint64 first, int count)> &answer,
                const std::function<void(TimedPull::Kind)> &pull, const QString &cacheFolder,
                const std::function<QString(const QString &page)> &cacheName);

// Waits until every answer the portal has been asked for so far, each held back at most
// heldBackMs, has been handed to the program: a last request, held back longer, is answered
// after them all, and answers are handed on in the order they come. False when it never came.
bool settle(PortalStub &portal, int heldBackMs);

}
