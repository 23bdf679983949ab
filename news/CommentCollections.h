#pragma once

#include "Comment.h"

#include <QJsonObject>
#include <QList>
#include <memory>

// A list of comments in answer order.
class CommentCollections
{
public:
    QList<CommentPtr> ArrayList;

    void setArrayList(const QList<CommentPtr> &list) { ArrayList = list; }

    // Fills the list from a whole list answer and returns its "result_code". Comments whose
    // CommentId is 0 are left out.
    int ParseJson(const QJsonObject &answer);
};

using CommentCollectionsPtr = std::shared_ptr<CommentCollections>;
