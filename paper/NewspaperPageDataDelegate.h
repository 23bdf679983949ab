#pragma once

#include "Newspaper.h"
#include "NewspaperPageCollections.h"
#include "PortalDataDelegate.h"

// Answer of the page loader. A list comes without its result code.
class NewspaperPageDataDelegate : public virtual PortalDataDelegate
{
public:
    virtual void ReturnNewspaperPageCollectionsOfNewspaper(
        const NewspaperPageCollectionsPtr & /*newspaperPageCollections*/, const NewspaperPtr & /*newspaper*/)
    {
    }
};
