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
    // The documents shown, page after page.
    QList<DocumentNewsPtr> arrayDocumentNews;
    // Made once, when the first answer arrives.
    QPointer<TableView> tableViewOfDocumentNews;
    // Who opened the page: the district grid sets 1.
    quint64 refType = 0;
    QPointer<ScrollView> scrollViewOfColumn;
    qint64 pageIndex = 1;
    qint64 pageSize = 10;
    // Set by the first answer that holds a list.
    bool loaded = false;
    QPointer<LoadingCover> viewOfLoading;
    QPointer<CustomNavigationController> customNavigationController;

    void viewDidLoad() override;
    void loadData();
    void finishLoaded();
    void initTableView();
    void headerRereshing();
    void footerRereshing();
    void pullDown() override { headerRereshing(); }
    void pullUp() override { footerRereshing(); }
    // Opens the news page of the document at that position of the list.
    void didSelectDocument(int index);

    void ReturnDocumentNewsCollectionsOfChannel(const DocumentNewsCollectionsPtr &documentNewsCollections, qint64 tag,
                                                qint64 loadMode, const ChannelPtr &channel) override;
    void RequestFailed(const BaseData *loader) override;

private:
    void showLoading();

    NewsListSource rows;
    // Each request hands the loader a channel of its own, by which its answer finds the page
    // it asked for.
    PageRequests requestedPages;
    ChannelPtr m_latestAsked;
};
