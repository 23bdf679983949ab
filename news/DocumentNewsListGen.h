#pragma once

#include "Channel.h"
#include "DocumentNews.h"
#include "DocumentNewsCollections.h"
#include "DocumentNewsDataDelegate.h"
#include "ListPage.h"
#include "NewsListSource.h"
#include "PagedList.h"
#include "Site.h"

#include <QList>
#include <QPointer>
#include <memory>

class CustomNavigationController;
class DocumentNewsData;
class LoadingCover;
class ScrollView;
class TableView;

// The news of one channel, ten a page: pulled down to load the first page again from the
// portal, pulled up for the next page; a tapped row opens the news page. The channel is the
// application delegate's currentSelectedChannelOfDocumentNews, which the opener sets just
// before the push; without one the page shows its title bar and loading view and asks nothing.
class DocumentNewsListGen : public ListPage, public DocumentNewsDataDelegate
{
    Q_OBJECT
public:
    explicit DocumentNewsListGen(QWidget *parent = nullptr);

    static constexpr const char *CellIdentifier = "DocumentNewsListCell1";

    ChannelPtr currentChannel;
    // Made anew from the "config" property list before every request.
    SitePtr site;
    // The loader of the latest request.
    std::shared_ptr<DocumentNewsData> documentNewsData;
    // The latest answer.
    DocumentNewsCollectionsPtr documentNewsCollections;
    // Made once, when the first answer arrives.
    QPointer<TableView> tableViewOfDocumentNews;
    // Who opened the page: the district grid sets 1.
    quint64 refType = 0;
    QPointer<ScrollView> scrollViewOfColumn;
    // The page last asked for (1 at load), the page size (10) and the documents shown, page
    // after page. Each answer takes its own page's place, whatever order answers come in.
    qint64 pageIndex() const { return qint64(m_news.pageIndex()); }
    qint64 pageSize() const { return qint64(m_news.pageSize()); }
    const QList<DocumentNewsPtr> &arrayDocumentNews() const { return m_news.rows(); }
    // Set by the first answer that holds a list.
    bool loaded = false;
    QPointer<LoadingCover> viewOfLoading;
    QPointer<CustomNavigationController> customNavigationController;

    void viewDidLoad() override;
    void loadData();
    void finishLoaded();
    void initTableView();
    void headerRereshing() override;
    void footerRereshing() override;
    // Opens the news page of the document at that position of the list.
    void didSelectDocument(int index);

    void ReturnDocumentNewsCollectionsOfChannel(const DocumentNewsCollectionsPtr &documentNewsCollections, qint64 tag,
                                                qint64 loadMode, const ChannelPtr &channel) override;
    // The pulls end, and the next pull-up asks for a page that failed again.
    void RequestFailed(const BaseData *loader) override;

private:
    void showLoading();

    NewsListSource rows;
    // Each request hands the loader a channel of its own, by which its answer finds the page
    // it asked for; the loader, new too, names it in a failure.
    PagedList<DocumentNewsPtr> m_news{10};
};
