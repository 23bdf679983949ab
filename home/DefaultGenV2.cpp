#include "DefaultGenV2.h"

DefaultGenV2::DefaultGenV2(QWidget *parent)
    : Page(parent)
{
    setObjectName(QStringLiteral("DefaultGenV2"));
}

void DefaultGenV2::enterHeaderRefreshing()
{
}

void DefaultGenV2::headerRereshing()
{
}
