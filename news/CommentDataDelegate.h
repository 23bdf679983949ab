#pragma once

#include "Comment.h"
#include "CommentCollections.h"
#include "PortalDataDelegate.h"

// Answers of the comment loader. A page implements the answer of each operation it starts.
class CommentDataDelegate : public virtual PortalDataDelegate
{
public:
    // An item's comments, with the table type and item id that were asked for.
    virtual void ReturnCommentCollections(const CommentCollectionsPtr & /*commentCollections*/, quint64 /*tableType*/,
                                          quint64 /*tableId*/)
    {
    }
    // The portal's result code (1 or more is success) and the comment read from the answer.
    virtual void ReturnCommentCreateResult(int /*resultCode*/, const CommentPtr & /*comment*/) {}
    // The logged-in user's own comments.
    virtual void ReturnCommentCollectionsOfUser(const CommentCollectionsPtr & /*commentCollections*/) {}
};
