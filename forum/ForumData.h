#pragma once

#include "BaseData.h"
#include "ForumCollections.h"
#include "ForumDataDelegate.h"

// Forum boards (module "forum"), cached in the folder "forum".
class ForumData : public LoaderOf<ForumDataDelegate>
{
public:
    ForumData() : LoaderOf(CacheFolder) {}

    // The boards of a rank. Sends nothing without a site address.
    void GetListByRank(const SitePtr &site, quint64 rank, bool useCache);

    static const char *const CacheFolder; // "forum"
};

using ForumDataPtr = std::shared_ptr<ForumData>;
