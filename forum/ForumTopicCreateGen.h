#pragma once

#include "ListPage.h"

// Starting a new topic in the selected forum board, with pictures.
class ForumTopicCreateGen : public ListPage
{
    Q_OBJECT
public:
    explicit ForumTopicCreateGen(QWidget *parent = nullptr);

    void viewDidLoad() override;
};
