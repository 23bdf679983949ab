#pragma once

#include "ForumTopicData.h"
#include "ForumTopicDataDelegate.h"
#include "UserForumListPage.h"

// "我发布的主题": the topics the logged-in user started, twenty a page, with pull-down and
// pull-up; a tap opens the topic's replies. "ReloadUserForumTopicGen" (a login) reads the user
// again.
class UserForumTopicListGen : public UserForumListPage, public ForumTopicDataDelegate
{
    Q_OBJECT
public:
    explicit UserForumTopicListGen(QWidget *parent = nullptr);

    ForumTopicDataPtr forumTopicData;

    void ReturnForumTopicCollectionsOfUser(const ForumTopicCollectionsPtr &forumTopicCollections,
                                           const SitePtr &site, const UserInfoPtr &userInfo) override;

protected:
    void newLoader() override;
    void requestPage() override;
    const BaseData *currentLoader() const override { return forumTopicData.get(); }
    void removeListCache() override;
};
