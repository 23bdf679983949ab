#pragma once

#include "NewspaperArticle.h"
#include "NewspaperArticlePicCollections.h"
#include "PortalDataDelegate.h"

// Answer of the article-picture loader. The list comes without its result code.
class NewspaperArticlePicDataDelegate : public virtual PortalDataDelegate
{
public:
    virtual void ReturnNewspaperArticlePicCollectionsOfNewspaperArticle(
        const NewspaperArticlePicCollectionsPtr & /*newspaperArticlePicCollections*/,
        const NewspaperArticlePtr & /*newspaperArticle*/)
    {
    }
};
