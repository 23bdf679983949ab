#pragma once

#include "Newspaper.h"
#include "NewspaperArticle.h"
#include "NewspaperArticleCollections.h"
#include "NewspaperPage.h"
#include "PortalDataDelegate.h"

// Answers of the article loader. Lists come without their result code; the single article and
// the bought check carry it (1 or more: bought).
class NewspaperArticleDataDelegate : public virtual PortalDataDelegate
{
public:
    virtual void ReturnNewspaperArticleCollectionsOfNewspaperPage(
        const NewspaperArticleCollectionsPtr & /*newspaperArticleCollections*/,
        const NewspaperPagePtr & /*newspaperPage*/)
    {
    }
    virtual void ReturnNewspaperArticleCollectionsOfNewspaper(
        const NewspaperArticleCollectionsPtr & /*newspaperArticleCollections*/, const NewspaperPtr & /*newspaper*/)
    {
    }
    virtual void ReturnNewspaperArticleOfGetOne(qint64 /*resultCode*/, const NewspaperArticlePtr & /*newspaperArticle*/)
    {
    }
    virtual void ReturnNewspaperArticleCheckIsBought(qint64 /*resultCode*/,
                                                     const NewspaperArticlePtr & /*newspaperArticle*/)
    {
    }
};
