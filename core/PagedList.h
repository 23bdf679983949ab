#pragma once

#include <QHash>
#include <QList>
#include <QtGlobal>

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

// Which page each request in flight asked for. A loader hands back an object of the request
// (its channel, its site) with the answer; that object tells the answer's page.
class PageRequests
{
public:
    void asked(const void *request, quint64 page) { m_pages.insert(request, page); }
    // The page the request asked for, forgotten now; `otherwise` for a request not asked here.
    quint64 answered(const void *request, quint64 otherwise)
    {
        const auto found = m_pages.constFind(request);
        if (found == m_pages.constEnd())
            return otherwise;
        const quint64 page = found.value();
        m_pages.erase(found);
        return page;
    }
    void clear() { m_pages.clear(); }

private:
    QHash<const void *, quint64> m_pages;
};

// A list that loads a page at a time: the rows so far, the index of the next page to ask
// for and the page size, and the placing of each answer by the page its request asked for.
template <class Row>
class PagedList
{
public:
    explicit PagedList(quint64 pageSize = 10)
        : m_pageSize(pageSize)
    {
    }

    const QList<Row> &rows() const { return m_rows; }
    quint64 pageIndex() const { return m_pageIndex; }
    quint64 pageSize() const { return m_pageSize; }

    // Pull-down: the next request asks for page 1 again.
    void restart() { m_pageIndex = 1; }
    // Pull-up: the next request asks for the following page.
    void advance() { ++m_pageIndex; }
    // Remembers that a request now going out asks for the current page.
    void asking(const void *request) { m_requests.asked(request, m_pageIndex); }
    // Places an answer at its request's page (the current page for one not remembered).
    void receive(const void *request, const QList<Row> &answer)
    {
        placePage(m_rows, m_requests.answered(request, m_pageIndex), m_pageSize, answer);
    }
    void clear()
    {
        m_rows.clear();
        m_requests.clear();
        m_pageIndex = 1;
    }

private:
    QList<Row> m_rows;
    PageRequests m_requests;
    quint64 m_pageIndex = 1;
    quint64 m_pageSize;
};
