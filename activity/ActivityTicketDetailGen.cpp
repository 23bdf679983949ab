/*
 * Builds the e-ticket page; only its object name is set.
 */
#include "ActivityTicketDetailGen.h"

ActivityTicketDetailGen::ActivityTicketDetailGen(QWidget *parent)
    : Page(parent)
{
    setObjectName(QStringLiteral("ActivityTicketDetailGen"));
}
