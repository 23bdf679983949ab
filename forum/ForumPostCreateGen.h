#pragma once

#include "ListPage.h"

// Writing a reply to the selected forum topic, with pictures.
class ForumPostCreateGen : public ListPage
{
    Q_OBJECT
public:
    explicit ForumPostCreateGen(QWidget *parent = nullptr);

    void viewDidLoad() override;
};
