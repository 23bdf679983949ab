#include "NewspaperAllArticleListGen.h"

NewspaperAllArticleListGen::NewspaperAllArticleListGen(QWidget *parent)
    : ListPage(parent)
{
    setObjectName(QStringLiteral("NewspaperAllArticleListGen"));
}

void NewspaperAllArticleListGen::viewDidLoad()
{
    ListPage::viewDidLoad();
    buildTitleBar(QString());
}
