#pragma once

#include <QObject>
#include <QVariant>

// Views carry a numeric tag that pages and containers read to tell views apart (alerts by
// tag, paging scroller parts by tag, buttons by item id).
inline qint64 viewTag(const QObject *view)
{
    return view ? view->property("viewTag").toLongLong() : 0;
}

inline void setViewTag(QObject *view, qint64 tag)
{
    if (view)
        view->setProperty("viewTag", tag);
}
