#include "UserActivityListGen.h"

UserActivityListGen::UserActivityListGen(QWidget *parent)
    : ListPage(parent)
{
    setObjectName(QStringLiteral("UserActivityListGen"));
}

void UserActivityListGen::viewDidLoad()
{
    ListPage::viewDidLoad();
    buildTitleBar(QString());
}
