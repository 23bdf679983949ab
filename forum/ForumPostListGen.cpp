#include "ForumPostListGen.h"

ForumPostListGen::ForumPostListGen(QWidget *parent)
    : ListPage(parent)
{
    setObjectName(QStringLiteral("ForumPostListGen"));
}

void ForumPostListGen::viewDidLoad()
{
    ListPage::viewDidLoad();
    buildTitleBar(QString());
}
