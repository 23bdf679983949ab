#include "ReaderComments.h"

#include "Comment.h"
#include "CommentData.h"
#include "CommentListGen.h"

ReaderActions::Comments ReaderComments::answering(CommentDataDelegate *page)
{
    return {[page](const SitePtr &site, const UserInfoPtr &user, quint64 tableId, quint64 tableType,
                   const QString &content) {
                auto comment = std::make_shared<Comment>();
                comment->TableId = tableId;
                comment->TableType = tableType;
                comment->Content = content;
                auto comments = std::make_shared<CommentData>();
                comments->delegate.reset(page);
                comments->Create(site, user, comment);
            },
            [] { return new CommentListGen; }};
}

ReaderActions::Kind ReaderComments::documentNews(const QString &alreadyFavourite)
{
    // How the portal names a news document among comments and among favourites; the login page
    // hears of a news page by one reference.
    return {7, 2, 6, 6, 6, alreadyFavourite};
}
