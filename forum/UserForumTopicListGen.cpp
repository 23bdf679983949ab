#include "UserForumTopicListGen.h"

UserForumTopicListGen::UserForumTopicListGen(QWidget *parent)
    : UserForumListPage(QStringLiteral("我发布的主题"), QStringLiteral("ReloadUserForumTopicGen"), QStringLiteral("暂时还没有主题！"), 20,
                        parent)
{
    setObjectName(QStringLiteral("UserForumTopicListGen"));
}

void UserForumTopicListGen::newLoader()
{
    renewLoader(forumTopicData, static_cast<ForumTopicDataDelegate *>(this));
}

void UserForumTopicListGen::requestPage()
{
    forumTopicData->GetListOfUser(site, userInfo, pageIndex(), pageSize(), true);
}

void UserForumTopicListGen::removeListCache()
{
    if (forumTopicData)
        forumTopicData->RemoveCacheDir();
}

void UserForumTopicListGen::ReturnForumTopicCollectionsOfUser(const ForumTopicCollectionsPtr &list,
                                                              const SitePtr &asked, const UserInfoPtr &)
{
    receiveTopics(list, asked);
}
