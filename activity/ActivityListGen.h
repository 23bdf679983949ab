#pragma once

#include "ActivityListPage.h"

// The older page of the user's activities, twenty a page: a red title bar, no login button.
// The stored user is read before every request, and nothing is asked while nobody is logged
// in; the table and its empty text come with the first answer. The pulls also end half a
// second after their request.
class ActivityListGen : public ActivityListPage
{
    Q_OBJECT
public:
    explicit ActivityListGen(QWidget *parent = nullptr);

    bool activityLoaded = false; // read by no code

    void viewDidLoad() override;
    void loadData() override;
    void finishLoaded() override;
    void headerRereshing() override;
    void footerRereshing() override;
};
