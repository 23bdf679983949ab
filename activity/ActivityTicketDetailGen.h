#pragma once

#include "Page.h"

// The e-ticket page of an activity: a plain page with nothing on it yet.
class ActivityTicketDetailGen : public Page
{
    Q_OBJECT
public:
    explicit ActivityTicketDetailGen(QWidget *parent = nullptr);
};
