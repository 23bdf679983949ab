#include "NewspaperArticleListGen.h"

NewspaperArticleListGen::NewspaperArticleListGen(QWidget *parent)
    : ListPage(parent)
{
    setObjectName(QStringLiteral("NewspaperArticleListGen"));
}

void NewspaperArticleListGen::viewDidLoad()
{
    ListPage::viewDidLoad();
    buildTitleBar(QString());
}
