#include "UserForumPostListGen.h"

UserForumPostListGen::UserForumPostListGen(QWidget *parent)
    : UserForumListPage(QStringLiteral("我参与的主题"), QStringLiteral("ReloadUserPostTopicGen"), QStringLiteral("暂时还没有回复！"), 5,
                        parent)
{
    setObjectName(QStringLiteral("UserForumPostListGen"));
}

void UserForumPostListGen::newLoader()
{
    renewLoader(forumPostData, static_cast<ForumPostDataDelegate *>(this));
}

void UserForumPostListGen::requestPage()
{
    forumPostData->GetListOfUser(site, userInfo, pageIndex(), pageSize(), true);
}

void UserForumPostListGen::removeListCache()
{
    if (forumPostData)
        forumPostData->RemoveCacheDir();
}

void UserForumPostListGen::ReturnForumTopicCollectionsOfUser(const ForumTopicCollectionsPtr &list,
                                                              const SitePtr &asked, const UserInfoPtr &)
{
    receiveTopics(list, asked);
}
