/*
 * Builds the concrete start-up parts: an empty cart, a DefaultGenV2 home page, a user-centre page
 * and an article page preset with its id. It also clears the news and slider caches through fresh
 * data objects, and refreshes the home page.
 */
#include "HomeApplicationParts.h"

#include "DefaultGenV2.h"
#include "DocumentNewsData.h"
#include "NewspaperArticleDetailGen.h"
#include "PicSliderData.h"
#include "UserCarCollections.h"
#include "UserCenterGen.h"

std::shared_ptr<UserCarCollections> HomeApplicationParts::makeEmptyCart()
{
    return std::make_shared<UserCarCollections>();
}

Page *HomeApplicationParts::makeHomePage()
{
    return new DefaultGenV2;
}

void HomeApplicationParts::removeNewsCaches()
{
    std::make_shared<DocumentNewsData>()->RemoveCacheDir();
    std::make_shared<PicSliderData>()->RemoveCacheDir();
}

void HomeApplicationParts::refreshHomePage(Page *homePage)
{
    // A page that is not a DefaultGenV2 makes qobject_cast give null, and nothing is refreshed.
    if (auto *home = qobject_cast<DefaultGenV2 *>(homePage)) {
        home->enterHeaderRefreshing();
        home->headerRereshing();
    }
}

Page *HomeApplicationParts::makeUserCenterPage()
{
    return new UserCenterGen;
}

Page *HomeApplicationParts::makeNewspaperArticlePage(quint64 newspaperArticleId)
{
    auto *page = new NewspaperArticleDetailGen;
    page->currentNewspaperArticleId = newspaperArticleId;
    return page;
}
