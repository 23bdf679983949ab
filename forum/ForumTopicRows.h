#pragma once

#include "ForumTopic.h"
#include "Site.h"
#include "TableSource.h"

#include <QList>
#include <QPointer>
#include <functional>

class Page;

// The rows of the forum's topic lists, one ForumTopicListCell per topic, each as high as its
// pictures make it; a tap opens the topic's replies. The three lists keep their own topics and
// site and hand them over as functions, read at every question the table asks.
class ForumTopicRows : public TableSource
{
public:
    static constexpr const char *CellIdentifier = "Table_View_Cell";

    ForumTopicRows(Page *page, std::function<const QList<ForumTopicPtr> &()> topics, std::function<SitePtr()> site);

    // A row of the list, made for the table's queue under CellIdentifier.
    static TableViewCell *makeRow(const QString &identifier);

    // The topic at that position, or null past the end.
    ForumTopicPtr topicAt(int row) const;
    // Makes the topic the selected one for the replies pages and pushes its replies, animated.
    static void openTopic(Page *from, const ForumTopicPtr &topic);

private:
    QPointer<Page> m_page;
    std::function<const QList<ForumTopicPtr> &()> m_topics;
    std::function<SitePtr()> m_site;
};
