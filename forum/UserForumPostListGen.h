#pragma once

#include "ForumPostData.h"
#include "ForumPostDataDelegate.h"
#include "UserForumListPage.h"

// "我参与的主题": the topics the logged-in user replied to, five a page, with pull-down and
// pull-up; a tap opens the topic's replies. "ReloadUserPostTopicGen" (a login) reads the user
// again.
class UserForumPostListGen : public UserForumListPage, public ForumPostDataDelegate
{
    Q_OBJECT
public:
    explicit UserForumPostListGen(QWidget *parent = nullptr);

    ForumPostDataPtr forumPostData;

    void ReturnForumTopicCollectionsOfUser(const ForumTopicCollectionsPtr &forumTopicCollections,
                                           const SitePtr &site, const UserInfoPtr &userInfo) override;

protected:
    void newLoader() override;
    void requestPage() override;
    const BaseData *currentLoader() const override { return forumPostData.get(); }
    void removeListCache() override;
};
