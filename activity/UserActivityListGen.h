#pragma once

#include "ListPage.h"

// The activities the logged-in user signed up for.
class UserActivityListGen : public ListPage
{
    Q_OBJECT
public:
    explicit UserActivityListGen(QWidget *parent = nullptr);


    void viewDidLoad() override;
};
