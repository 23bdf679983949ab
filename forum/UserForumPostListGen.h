#pragma once

#include "ForumPostData.h"
#include "ForumPostDataDelegate.h"
#include "UserForumListPage.h"

// "我参与的主题": the topics the logged-in user replied to, five a page, with pull-down and
// pull-up; a tap opens the topic's replies. "ReloadUserPostTopicGen" (a login) reads the user
// again.
class UserForumPostListGen : public UserForumListOf<ForumPostData, ForumPostDataDelegate>
{
    Q_OBJECT
public:
    explicit UserForumPostListGen(QWidget *parent = nullptr);

    // The loader of the latest request (a new one for each).
    ForumPostDataPtr &forumPostData = loader;
};
