#pragma once

#include "ForumTopicData.h"
#include "ForumTopicDataDelegate.h"
#include "UserForumListPage.h"

// "我发布的主题": the topics the logged-in user started, twenty a page, with pull-down and
// pull-up; a tap opens the topic's replies. "ReloadUserForumTopicGen" (a login) reads the user
// again.
class UserForumTopicListGen : public UserForumListOf<ForumTopicData, ForumTopicDataDelegate>
{
    Q_OBJECT
public:
    explicit UserForumTopicListGen(QWidget *parent = nullptr);

    // The loader of the latest request (a new one for each).
    ForumTopicDataPtr &forumTopicData = loader;
};
