#include "ForumPostCreateGen.h"

ForumPostCreateGen::ForumPostCreateGen(QWidget *parent)
    : ListPage(parent)
{
    setObjectName(QStringLiteral("ForumPostCreateGen"));
}

void ForumPostCreateGen::viewDidLoad()
{
    ListPage::viewDidLoad();
    buildTitleBar(QString());
}
