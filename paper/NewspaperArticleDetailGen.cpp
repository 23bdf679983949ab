#include "NewspaperArticleDetailGen.h"

NewspaperArticleDetailGen::NewspaperArticleDetailGen(QWidget *parent)
    : ListPage(parent)
{
    setObjectName(QStringLiteral("NewspaperArticleDetailGen"));
}

void NewspaperArticleDetailGen::viewDidLoad()
{
    ListPage::viewDidLoad();
    buildTitleBar(QString());
}
