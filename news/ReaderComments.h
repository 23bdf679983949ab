#pragma once

#include "ReaderActions.h"

class CommentDataDelegate;

// The comments behind a reading page's actions: the loader that sends one, answering the page,
// and the comment list page.
class ReaderComments
{
public:
    static ReaderActions::Comments answering(CommentDataDelegate *page);
    // What a news document is to the reader actions; `alreadyFavourite` is the page's text for
    // a document the user keeps already.
    static ReaderActions::Kind documentNews(const QString &alreadyFavourite);
};
