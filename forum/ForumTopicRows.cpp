/*
 * Supplies a topic table through the TableSource callbacks set in the constructor: the row count,
 * each row's height, its cell and its tap action. Each callback calls the topics and site
 * functions it was given at every question, so the rows follow whatever list the owning page holds
 * at that moment. A tap stores the topic as the application's selected one and pushes a new
 * replies page.
 */
#include "ForumTopicRows.h"

#include "AppDelegate.h"
#include "ForumPostListGen.h"
#include "ForumTopicListCell.h"
#include "NavigationController.h"
#include "Page.h"

ForumTopicRows::ForumTopicRows(Page *page, std::function<const QList<ForumTopicPtr> &()> topics,
                               std::function<SitePtr()> site)
    : m_page(page)
    , m_topics(std::move(topics))
    , m_site(std::move(site))
{
    count = [this] { return int(m_topics().size()); };
    height = [this](int row) {
        const ForumTopicPtr topic = topicAt(row);
        // A topic's height comes from its cell class; a row with no topic falls back to the base
        // height.
        return topic ? ForumTopicListCell::heightFor(*topic) : ForumTopicListCell::BaseHeight;
    };
    cell = [this](TableView *table, int row) -> TableViewCell * {
        auto *cell = qobject_cast<ForumTopicListCell *>(
            table->dequeueReusableCellWithIdentifier(QLatin1String(CellIdentifier)));
        const ForumTopicPtr topic = topicAt(row);
        if (cell && topic) {
            const SitePtr site = m_site();
            // With no site the cell is filled with an empty address string.
            cell->fill(*topic, site ? site->SiteUrl : QString());
        }
        return cell;
    };
    select = [this](int row) {
        if (const ForumTopicPtr topic = topicAt(row))
            openTopic(m_page, topic);
    };
}

TableViewCell *ForumTopicRows::makeRow(const QString &identifier)
{
    return new ForumTopicListCell(identifier);
}

ForumTopicPtr ForumTopicRows::topicAt(int row) const
{
    const QList<ForumTopicPtr> &topics = m_topics();
    // Negative or past-the-end rows give null, which the callbacks above treat as no topic.
    return row >= 0 && row < topics.size() ? topics.at(row) : nullptr;
}

void ForumTopicRows::openTopic(Page *from, const ForumTopicPtr &topic)
{
    NavigationController *stack = from ? from->navigationController() : nullptr;
    // Without a page or a navigation stack nothing is opened and the selection is left as it was.
    if (!stack)
        return;
    auto *replies = new ForumPostListGen;
    if (AppDelegate *app = AppDelegate::shared())
        app->currentSelectedForumTopicOfForumPostList = topic;
    stack->pushHidingBar(replies, true);
}
