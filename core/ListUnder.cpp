/*
 * Turns a ListUnder description into the PortalCall for one page of the records under a parent
 * record.
 */
#include "ListUnder.h"

PortalCall ListUnder::call(const SitePtr &site, quint64 parentId, qint64 pageIndex, qint64 pageSize) const
{
    PortalCall call(site, QLatin1String(module), QLatin1String(function));
    call.query("site_id", site->SiteId).query(QLatin1String(parentKey), parentId);
    // Whole matches neither branch, so the call carries no page fields.
    if (paging == IndexFirst)
        call.page(pageIndex, pageSize);
    else if (paging == SizeFirst)
        call.pageSizeFirst(pageIndex, pageSize);
    return call.withDeviceFields().cachedAs(QLatin1String(cacheName));
}
