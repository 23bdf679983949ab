#include "UserCentreRoutes.h"

#include "NavigationController.h"
#include "NewspaperArticleDetailGen.h"
#include "Page.h"
#include "ProductData.h"
#include "UserActivityListGen.h"
#include "UserCentreLogin.h"
#include "UserForumPostListGen.h"
#include "UserForumTopicListGen.h"
#include "UserRegisterGen.h"

namespace {
// The page goes onto the stack of the page it was opened from, without animation; without a
// stack it is not made.
template <class P>
void pushUnanimated(Page *from)
{
    NavigationController *stack = from ? from->navigationController() : nullptr;
    if (!stack)
        return;
    stack->pushHidingBar(new P, false);
}
}

void UserCentreRoutes::openUserLoginGen(Page *from, int userLoginReference)
{
    UserCentreLogin::openUserLoginGen(from, userLoginReference);
}

void UserCentreRoutes::openUserRegisterGen(Page *from)
{
    NavigationController *stack = from ? from->navigationController() : nullptr;
    if (!stack)
        return;
    stack->pushHidingBar(new UserRegisterGen, false);
}

void UserCentreRoutes::openUserActivityListGen(Page *from)
{
    pushUnanimated<UserActivityListGen>(from);
}

void UserCentreRoutes::openUserForumTopicListGen(Page *from)
{
    pushUnanimated<UserForumTopicListGen>(from);
}

void UserCentreRoutes::openUserForumPostListGen(Page *from)
{
    pushUnanimated<UserForumPostListGen>(from);
}

void UserCentreRoutes::openNewspaperArticleDetailGen(Page *from, quint64 newspaperArticleId)
{
    NavigationController *stack = from ? from->navigationController() : nullptr;
    if (!stack)
        return;
    auto *page = new NewspaperArticleDetailGen;
    page->currentNewspaperArticleId = newspaperArticleId;
    stack->pushHidingBar(page, true);
}

void UserCentreRoutes::askProduct(Page *from, const SitePtr &site, quint64 productId)
{
    // The page hears the answer when it listens for products; nothing is shown either way.
    auto productData = std::make_shared<ProductData>();
    productData->delegate.reset(dynamic_cast<ProductDataDelegate *>(from));
    productData->GetOne(site, qint64(productId), true);
}
