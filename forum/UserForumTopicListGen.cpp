/*
 * Passes the base list page this list's title, reload name, empty-list text and twenty rows a
 * page.
 */
#include "UserForumTopicListGen.h"

UserForumTopicListGen::UserForumTopicListGen(QWidget *parent)
    : UserForumListOf(QStringLiteral("我发布的主题"), QStringLiteral("ReloadUserForumTopicGen"), QStringLiteral("暂时还没有主题！"), 20,
                        parent)
{
    setObjectName(QStringLiteral("UserForumTopicListGen"));
}
