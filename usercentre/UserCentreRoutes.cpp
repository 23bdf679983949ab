#include "UserCentreRoutes.h"

#include "Log.h"
#include "NavigationController.h"
#include "NewspaperArticleDetailGen.h"
#include "Page.h"
#include "UserLoginGen.h"
#include "UserRegisterGen.h"

namespace {
void notInThisBuild(const char *name)
{
    Log::write(QStringLiteral("%1 is not part of this build").arg(QLatin1String(name)));
}
}

void UserCentreRoutes::openUserLoginGen(Page *from, int userLoginReference)
{
    NavigationController *stack = from ? from->navigationController() : nullptr;
    if (!stack)
        return;
    auto *login = new UserLoginGen;
    login->setUserLoginReference(userLoginReference);
    stack->setNavigationBarHidden(true);
    stack->pushViewController(login, false);
}

void UserCentreRoutes::openUserRegisterGen(Page *from)
{
    NavigationController *stack = from ? from->navigationController() : nullptr;
    if (!stack)
        return;
    stack->setNavigationBarHidden(true);
    stack->pushViewController(new UserRegisterGen, false);
}

void UserCentreRoutes::openUserActivityListGen(Page *)
{
    notInThisBuild("UserActivityListGen");
}

void UserCentreRoutes::openUserForumTopicListGen(Page *)
{
    notInThisBuild("UserForumTopicListGen");
}

void UserCentreRoutes::openUserForumPostListGen(Page *)
{
    notInThisBuild("UserForumPostListGen");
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
