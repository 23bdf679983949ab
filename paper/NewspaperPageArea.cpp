#include "NewspaperPageArea.h"

#include "Geometry.h"

NewspaperPageArea::NewspaperPageArea(const QRectF &frame, QWidget *parent)
    : ScrollView(parent)
{
    setObjectName(QStringLiteral("scrollViewOfNewspaperPage"));
    setFrame(this, frame);
    setShowsHorizontalScrollIndicator(false);
    setContentSize(QSizeF(frame.width(), frame.height() + 1));
}

void NewspaperPageArea::addHeaderWithCallback(std::function<void()> action)
{
    delete m_header.data();
    m_header = new RefreshHeader(this, std::move(action));
}

void NewspaperPageArea::headerBeginRefreshing()
{
    if (m_header)
        m_header->beginRefreshing();
}

void NewspaperPageArea::headerEndRefreshing()
{
    if (m_header)
        m_header->endRefreshing();
}

bool NewspaperPageArea::isHeaderRefreshing() const
{
    return m_header && m_header->isRefreshing();
}

void NewspaperPageArea::layoutSubviews()
{
    if (m_header)
        m_header->scrollViewDidScroll();
}

void NewspaperPageArea::willEndDragging(const QPointF &, QPointF *targetContentOffset)
{
    // A pull that starts refreshing on this release keeps the control in sight.
    if (m_header && !m_header->isRefreshing()) {
        m_header->scrollViewDidEndDragging();
        if (m_header && m_header->isRefreshing())
            targetContentOffset->setY(-contentInset().top());
    }
}
