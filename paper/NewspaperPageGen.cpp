#include "NewspaperPageGen.h"

NewspaperPageGen::NewspaperPageGen(QWidget *parent)
    : ListPage(parent)
{
    setObjectName(QStringLiteral("NewspaperPageGen"));
}

void NewspaperPageGen::viewDidLoad()
{
    ListPage::viewDidLoad();
    buildTitleBar(QString());
}
