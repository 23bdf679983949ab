#include "ForumTopicCreateGen.h"

ForumTopicCreateGen::ForumTopicCreateGen(QWidget *parent)
    : ListPage(parent)
{
    setObjectName(QStringLiteral("ForumTopicCreateGen"));
}

void ForumTopicCreateGen::viewDidLoad()
{
    ListPage::viewDidLoad();
    buildTitleBar(QString());
}
