#include "UserCentreRoutes.h"

#include "Log.h"

namespace {
void notInThisBuild(const char *name)
{
    Log::write(QStringLiteral("%1 is not part of this build").arg(QLatin1String(name)));
}
}

void UserCentreRoutes::openUserLoginGen(Page *, int)
{
    notInThisBuild("UserLoginGen");
}

void UserCentreRoutes::openUserRegisterGen(Page *)
{
    notInThisBuild("UserRegisterGen");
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

void UserCentreRoutes::openNewspaperArticleDetailGen(Page *, quint64)
{
    notInThisBuild("NewspaperArticleDetailGen");
}

void UserCentreRoutes::askProduct(Page *, const SitePtr &, quint64)
{
    notInThisBuild("ProductData");
}
