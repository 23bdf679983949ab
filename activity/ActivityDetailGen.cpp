#include "ActivityDetailGen.h"

ActivityDetailGen::ActivityDetailGen(QWidget *parent)
    : ListPage(parent)
{
    setObjectName(QStringLiteral("ActivityDetailGen"));
}

void ActivityDetailGen::viewDidLoad()
{
    ListPage::viewDidLoad();
    buildTitleBar(QString());
}
