#pragma once

#include "RefreshControl.h"
#include "ScrollView.h"

#include <QPointer>
#include <functional>

// The scroll view that holds the newspaper's page pictures: it always scrolls a point further
// than its height, so it can be pulled down, and carries the pull-down refresh control.
class NewspaperPageArea : public ScrollView
{
    Q_OBJECT
public:
    NewspaperPageArea(const QRectF &frame, QWidget *parent);

    void addHeaderWithCallback(std::function<void()> action);
    RefreshHeader *refreshHeader() const { return m_header; }
    void headerBeginRefreshing();
    void headerEndRefreshing();
    bool isHeaderRefreshing() const;

protected:
    void layoutSubviews() override;
    void willEndDragging(const QPointF &velocity, QPointF *targetContentOffset) override;

private:
    QPointer<RefreshHeader> m_header;
};
