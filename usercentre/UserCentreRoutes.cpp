#include "UserCentreRoutes.h"

#include "Log.h"
#include "NavigationController.h"
#include "NewspaperArticleDetailGen.h"
#include "Page.h"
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
    stack->setNavigationBarHidden(true);
    stack->pushViewController(new P, false);
}

void notInThisBuild(const char *name)
{
    Log::write(QStringLiteral("%1 is not part of this build").arg(QLatin1String(name)));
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
    stack->setNavigationBarHidden(true);
    stack->pushViewController(new UserRegisterGen, false);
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
    stack->setNavigationBarHidden(true);
    stack->pushViewController(page, true);
}

void UserCentreRoutes::askProduct(Page *, const SitePtr &, quint64)
{
    notInThisBuild("ProductData");
}
