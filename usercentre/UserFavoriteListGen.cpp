#include "UserFavoriteListGen.h"

#include "Button.h"
#include "CustomNavigationController.h"
#include "DocumentNewsDetailGen.h"
#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "ImageObject.h"
#include "ImageView.h"
#include "Label.h"
#include "LoadingCover.h"
#include "NavigationController.h"
#include "NotificationCenter.h"
#include "Screen.h"
#include "TableView.h"
#include "UserCentreLogin.h"
#include "UserCentreRoutes.h"
#include "UserData.h"
#include "UserFavoriteListCell.h"

// The favourites loader's answer does not say which request it answers: each request has a
// delegate of its own, which hands the answer or the failure on as that request's.
class UserFavoriteListGen::Request : public ListRequest<UserFavoriteListGen, UserFavoriteDataDelegate>
{
public:
    using ListRequest::ListRequest;
    void ReturnUserFavoriteCollections(const UserFavoriteCollectionsPtr &list, const UserInfoPtr &) override
    {
        answered(list);
    }
};

UserFavoriteListGen::UserFavoriteListGen(QWidget *parent)
    : UserListPage(QStringLiteral("我的收藏"), QStringLiteral("ReloadUserFavoriteGen"), parent)
{
    setObjectName(QStringLiteral("UserFavoriteListGen"));
    rows.answerFrom(this, tableViewOfUserFavorite);
}

void UserFavoriteListGen::clearList()
{
    m_favorites.clear();
    m_requests.clear();
}

void UserFavoriteListGen::startList()
{
    initTableView();
    setupRefresh();
}

void UserFavoriteListGen::initTableView()
{
    if (tableViewOfUserFavorite)
        return;
    tableViewOfUserFavorite =
        addRowList(this, contentFrame(), &rows, Pull::DownAndUp, "tableViewOfUserFavorite", CellIdentifier,
                   [](const QString &identifier) { return new UserFavoriteListCell(identifier); });
    if (viewOfLoading && viewOfLoading->isShown())
        viewOfLoading->raise();
}

void UserFavoriteListGen::setupRefresh()
{
    // Pulling down at once is the first load.
    tableViewOfUserFavorite->headerBeginRefreshing();
}

void UserFavoriteListGen::loadData()
{
    site = Site::fromConfig();
    auto request = std::make_shared<Request>(this);
    m_requests.append(request);
    renewLoader(userFavoriteData, request.get());
    // Asked before the call: a stored page answers inside it.
    m_favorites.asking(request.get());
    if (userFavoriteData->GetList(site, userInfo, ListedTableType, pageIndex(), pageSize(), true) != 0)
        m_favorites.failed(request.get()); // nothing was sent
}

void UserFavoriteListGen::headerRereshing()
{
    // A new round: what the earlier requests bring no longer counts.
    m_favorites.restart();
    m_requests.clear();
    removeEmptyLabel();
    // The first load has no loader yet, so a stored first page is shown; later pulls ask afresh.
    if (userFavoriteData)
        userFavoriteData->RemoveCacheDir();
    loadData();
    endPullLater(tableViewOfUserFavorite, PullEnd::Header, 0.5, true);
}

void UserFavoriteListGen::footerRereshing()
{
    m_favorites.advance();
    loadData();
    endPullLater(tableViewOfUserFavorite, PullEnd::Footer, 0.5, true);
}

void UserFavoriteListGen::removeEmptyLabel()
{
    delete labelEmpty.data();
}

void UserFavoriteListGen::ReturnUserFavoriteCollections(const UserFavoriteCollectionsPtr &list, const UserInfoPtr &)
{
    receive(nullptr, list);
}

void UserFavoriteListGen::requestFailed(const void *request, const BaseData *loader)
{
    dropRequest(m_favorites, request, tableViewOfUserFavorite);
    ListPage::RequestFailed(loader);
}

void UserFavoriteListGen::receive(const void *request, const UserFavoriteCollectionsPtr &list)
{
    initTableView();
    takeDownCover();
    userFavoriteCollections = list;
    if (list) {
        removeEmptyLabel();
        m_favorites.receive(request, list->ArrayList);
        tableViewOfUserFavorite->reloadData();
    } else {
        m_favorites.failed(request);
    }
    if (arrayUserFavorite().isEmpty()) {
        removeEmptyLabel();
        labelEmpty = new Label(QRectF(0, 150, Screen::width(), 40), this);
        labelEmpty->setObjectName(QStringLiteral("labelEmpty"));
        labelEmpty->setFont(Fonts::named(QStringLiteral("HelveticaNeue-Bold"), 19));
        labelEmpty->setTextColor(Format::GetColorWithHex(0x8A8A8A));
        labelEmpty->setNumberOfLines(0);
        labelEmpty->setLineBreakMode(Label::LineBreakMode::CharWrapping);
        labelEmpty->setAlignment(Qt::AlignCenter);
        labelEmpty->setText(QStringLiteral("您还没有任何收藏"));
        labelEmpty->show();
    }
}

int UserFavoriteListGen::tableViewNumberOfRowsInSection(TableView *, int) const
{
    return int(arrayUserFavorite().size());
}

double UserFavoriteListGen::tableViewHeightForRowAtIndexPath(TableView *, int) const
{
    return UserFavoriteListCell::RowHeight;
}

TableViewCell *UserFavoriteListGen::tableViewCellForRowAtIndexPath(TableView *tableView, int row)
{
    auto *cell = qobject_cast<UserFavoriteListCell *>(
        tableView->dequeueReusableCellWithIdentifier(QLatin1String(CellIdentifier)));
    if (!cell)
        return nullptr;
    cell->commitDelete = [this](UserFavoriteListCell *swept) {
        if (tableViewOfUserFavorite)
            commitDelete(tableViewOfUserFavorite->indexPathForCell(swept).row);
    };
    const QList<UserFavoritePtr> &favorites = arrayUserFavorite();
    if (row < 0 || row >= favorites.size() || !favorites.at(row))
        return cell;
    const UserFavorite &favorite = *favorites.at(row);
    cell->labelProductName->setText(favorite.UserFavoriteTitle);
    // A row comes back from the reuse queue showing another favourite's picture: one without a
    // picture of its own is emptied (and any picture still on its way to it is dropped) rather
    // than left showing that one.
    const bool hasPicture = !favorite.UserFavoriteUploadFileMobilePath.isEmpty() && site;
    ImageObject::setImageForUIImageView(hasPicture ? site->SiteUrl + favorite.UserFavoriteUploadFileMobilePath
                                                   : QString(),
                                        cell->imageViewTitlePic1, QImage());
    return cell;
}

void UserFavoriteListGen::tableViewDidSelectRowAtIndexPath(TableView *, int row)
{
    const QList<UserFavoritePtr> &favorites = arrayUserFavorite();
    if (row < 0 || row >= favorites.size() || !favorites.at(row))
        return;
    const UserFavoritePtr favorite = favorites.at(row);
    switch (favorite->TableType) {
    case 1:
        UserCentreRoutes::askProduct(this, site, favorite->TableId);
        break;
    case 2: {
        NavigationController *stack = navigationController();
        if (!stack)
            return;
        auto *news = new DocumentNewsDetailGen;
        news->currentSelectedDocumentNews = nullptr;
        news->currentDocumentNewsId = favorite->TableId;
        stack->pushHidingBar(news, true);
        break;
    }
    case 6:
        UserCentreRoutes::openNewspaperArticleDetailGen(this, favorite->TableId);
        break;
    default:
        break;
    }
}

void UserFavoriteListGen::commitDelete(int row)
{
    if (row < 0 || row >= arrayUserFavorite().size())
        return;
    const UserFavoritePtr favorite = arrayUserFavorite().at(row);
    m_favorites.removeAt(row);
    if (userFavoriteData && site && userInfo) {
        // A loader of its own, told to the page: a failed delete must not pass for the failure
        // of a list request still on its way through the list's loader.
        auto remover = std::make_shared<UserFavoriteData>();
        remover->delegate.reset(static_cast<UserFavoriteDataDelegate *>(this));
        remover->Delete(site, userInfo, favorite);
    }
    if (tableViewOfUserFavorite)
        tableViewOfUserFavorite->reloadData();
}
