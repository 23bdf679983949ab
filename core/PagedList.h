#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QtGlobal>
#include <algorithm>

// How a page of answers joins what a list already holds: page 1 replaces the rows, page p
// stands after the rows of pages 1 to p - 1 and anything after them goes. A late answer thus
// never wipes an earlier page, and a repeated page is never added twice.
template <class Row>
void placePage(QList<Row> &rows, quint64 page, quint64 pageSize, const QList<Row> &answer)
{
    const quint64 before = (qMax<quint64>(page, 1) - 1) * pageSize;
    rows.resize(qsizetype(qMin<quint64>(quint64(rows.size()), before)));
    rows.append(answer);
}

// A list that loads a page at a time: the rows so far, the index of the next page to ask
// for and the page size, and the placing of each answer by the page its request asked for.
//
// Answers come in any order, and the list always ends up with its pages in order: an answer
// that comes ahead of a page still on its way (page 3 before page 2) waits until that page is
// placed, and a page that failed is asked again by the next pull-up, the pages asked after it
// with it. A pull-down starts a new round: what is still to come of the round before no longer
// counts, so an old page 2 never lands after the new page 1.
//
// A request goes by the object its loader hands back with the answer (or by a delegate of its
// own, for a loader whose answer names no request), and may have a second name, a loader of its
// own, for the failure that names only the loader.
template <class Row>
class PagedList
{
public:
    explicit PagedList(quint64 pageSize = 10)
        : m_pageSize(qMax<quint64>(pageSize, 1))
    {
    }

    const QList<Row> &rows() const { return m_rows; }
    quint64 pageIndex() const { return m_pageIndex; }
    quint64 pageSize() const { return m_pageSize; }

    // Pull-down: the next request asks for page 1 again, in a new round.
    void restart()
    {
        m_pageIndex = 1;
        ++m_round;
        m_held.clear();
    }
    // Pull-up: the next request asks for the following page.
    void advance() { ++m_pageIndex; }
    // Remembers that a request now going out asks for the current page. A loader that serves
    // this one request may stand as its second name.
    void asking(const void *request, const void *loader = nullptr)
    {
        m_asked.insert(request, Ask{m_pageIndex, m_round, loader});
    }
    // Places an answer at its request's page (the current page for one not remembered), or
    // keeps it until the pages before it are placed. False when the rows stay as they were.
    bool receive(const void *request, const QList<Row> &answer)
    {
        Ask ask{m_pageIndex, m_round, nullptr};
        const auto found = m_asked.constFind(request);
        if (found != m_asked.constEnd()) {
            ask = found.value();
            m_asked.erase(found);
        }
        if (ask.round != m_round)
            return false;
        m_held.insert(qMax<quint64>(ask.page, 1), answer);
        return placeHeld();
    }
    // A request, by either of its names, that will bring no answer. The pages asked after it
    // are dropped with it and the next pull-up asks for its page again. False when the rows stay
    // as they were.
    bool failed(const void *request)
    {
        auto found = m_asked.find(request);
        if (found == m_asked.end() && request)
            found = std::find_if(m_asked.begin(), m_asked.end(), [request](const Ask &ask) { return ask.loader == request; });
        if (found == m_asked.end())
            return false;
        const Ask failedAsk = found.value();
        m_asked.erase(found);
        if (failedAsk.round != m_round)
            return false;
        for (Ask &ask : m_asked)
            if (ask.round == m_round && ask.page > failedAsk.page)
                ask.round = Dropped;
        m_held.erase(m_held.upperBound(failedAsk.page), m_held.end());
        if (m_pageIndex >= failedAsk.page)
            m_pageIndex = qMax<quint64>(failedAsk.page, 2) - 1;
        // A page held behind the failed one can go now.
        return placeHeld();
    }
    // A row taken out of the list (deleted by the person): the pages after it close up.
    void removeAt(qsizetype row)
    {
        if (row < 0 || row >= m_rows.size())
            return;
        m_rows.removeAt(row);
        for (qsizetype &end : m_ends)
            if (end > row)
                --end;
    }
    void clear()
    {
        restart();
        m_rows.clear();
        m_ends.clear();
    }

private:
    // The round of a request dropped by the failure of a page before it.
    static constexpr quint64 Dropped = ~quint64(0);
    struct Ask
    {
        quint64 page;
        quint64 round;
        const void *loader;
    };

    // Whether a request of this round for a page before `page` is still on its way.
    bool waitingBefore(quint64 page) const
    {
        for (const Ask &ask : m_asked)
            if (ask.round == m_round && ask.page < page)
                return true;
        return false;
    }
    bool placeHeld()
    {
        bool placed = false;
        while (!m_held.isEmpty() && !waitingBefore(m_held.firstKey())) {
            place(m_held.firstKey(), m_held.first());
            m_held.erase(m_held.begin());
            placed = true;
        }
        return placed;
    }
    void place(quint64 page, const QList<Row> &answer)
    {
        // Pages never placed before this one (failed ones the person moved past) count as empty.
        while (quint64(m_ends.size()) + 1 < page)
            m_ends.append(m_rows.size());
        const qsizetype start = page > 1 ? m_ends.at(qsizetype(page) - 2) : 0;
        m_rows.resize(start);
        m_rows.append(answer);
        m_ends.resize(qsizetype(page) - 1);
        m_ends.append(m_rows.size());
    }

    QList<Row> m_rows;
    // Where each page placed ends in the rows: a page starts where the one before it ended, so a
    // short page or a deleted row moves the pages after it along.
    QList<qsizetype> m_ends;
    QHash<const void *, Ask> m_asked;
    // Answers that came ahead of a page before them, by page.
    QMap<quint64, QList<Row>> m_held;
    quint64 m_pageIndex = 1;
    quint64 m_pageSize;
    quint64 m_round = 0;
};
