#pragma once

class BaseData;

// A delegate of one request of a page's list, for a loader whose answer does not say which
// request it answers: each request has one of its own, which hands the answer and the failure on
// to the page as that request's. The request's answer methods call answered(); the page, which
// keeps its receive and requestFailed to itself, names the request its friend.
template <class Page, class Delegate>
class ListRequest : public Delegate
{
public:
    explicit ListRequest(Page *page)
        : m_page(page)
    {
    }
    void RequestFailed(const BaseData *loader) override { m_page->requestFailed(this, loader); }

protected:
    template <class List>
    void answered(const List &list)
    {
        m_page->receive(this, list);
    }

private:
    Page *m_page;
};
