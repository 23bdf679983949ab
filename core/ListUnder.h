#pragma once

#include "PortalCall.h"
#include "Site.h"

// How a module lists the records under one parent record (a board's topics, an issue's pages):
// the site's id, then the parent's id as `parentKey`, the page as `paging` says, and the device
// fields; the answer is cached under `cacheName`, a PortalCall cache pattern.
//
//     const ListUnder ListOfForum{"forum_topic", "list_of_forum", "forum_id", ListUnder::IndexFirst,
//                                 "GetListOfForum_{site_id}_{forum_id}_{p}_{ps}"};
struct ListUnder
{
    enum Paging {
        IndexFirst, // PortalCall::page
        SizeFirst,  // PortalCall::pageSizeFirst
        Whole,      // no page: the whole list at once
    };

    const char *module;
    const char *function;
    const char *parentKey;
    Paging paging;
    const char *cacheName;

    // Needs a site.
    PortalCall call(const SitePtr &site, quint64 parentId, qint64 pageIndex, qint64 pageSize) const;
};
