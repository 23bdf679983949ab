#pragma once

#include "ListPage.h"
#include "Activity.h"

// The page of one activity.
class ActivityDetailGen : public ListPage
{
    Q_OBJECT
public:
    explicit ActivityDetailGen(QWidget *parent = nullptr);

    // Set by the opener.
    ActivityPtr currentActivity;
    quint64 currentActivityId = 0;

    void viewDidLoad() override;
};
