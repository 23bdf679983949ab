/*
 * Passes the base list page this list's title, reload name, empty-list text and five rows a page.
 */
#include "UserForumPostListGen.h"

UserForumPostListGen::UserForumPostListGen(QWidget *parent)
    : UserForumListOf(QStringLiteral("我参与的主题"), QStringLiteral("ReloadUserPostTopicGen"), QStringLiteral("暂时还没有回复！"), 5,
                        parent)
{
    setObjectName(QStringLiteral("UserForumPostListGen"));
}
