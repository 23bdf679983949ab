#pragma once

#include "ListPage.h"

// The replies of the forum topic the application holds as the one selected.
class ForumPostListGen : public ListPage
{
    Q_OBJECT
public:
    explicit ForumPostListGen(QWidget *parent = nullptr);

    void viewDidLoad() override;
};
