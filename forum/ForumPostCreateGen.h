#pragma once

#include "ForumWritePage.h"

// Writing a reply to the selected forum topic, with pictures.
class ForumPostCreateGen : public ForumWritePage
{
    Q_OBJECT
public:
    explicit ForumPostCreateGen(QWidget *parent = nullptr);

    void viewDidLoad() override;
    void initTextView() override;
    void initButton() override;
    void initScrollViewOfImage() override;
    void btnClickOfSubmit(Button *sender) override;
    void ReturnForumPostCreate(int resultCode, const ForumTopicPtr &forumTopic, const ForumPostPtr &forumPost) override;
};
