#pragma once

#include "ForumWritePage.h"

#include <QLineEdit>

// Starting a new topic in the selected forum board, with pictures: the topic is created with its
// title first, then its first post with the title, the content and the pictures.
class ForumTopicCreateGen : public ForumWritePage
{
    Q_OBJECT
public:
    explicit ForumTopicCreateGen(QWidget *parent = nullptr);

    QPointer<QLineEdit> textForumTopicTitle;
    ForumTopicDataPtr forumTopicData;

    void viewDidLoad() override;
    void initTextView() override;
    void initButton() override;
    void initScrollViewOfImage() override;
    void btnClickOfSubmit(Button *sender) override;
    void ReturnForumTopicCreate(int resultCode, const ForumTopicPtr &forumTopic) override;
    void ReturnForumPostCreate(int resultCode, const ForumTopicPtr &forumTopic, const ForumPostPtr &forumPost) override;

protected:
    QList<QWidget *> textInputs() const override;
};
