/*
 * Builds a Site from the application's config map, converting the id as the portal's numbers are
 * converted, taking name and address as text, and reading the search host only on request.
 */
#include "Site.h"

#include "AppConfig.h"
#include "Format.h"

std::shared_ptr<Site> Site::fromConfig(bool withSearchHost)
{
    const QVariantMap config = AppConfig::read();
    auto site = std::make_shared<Site>();
    site->SiteId = Format::NSStringToNSUInteger(config.value(QStringLiteral("SiteId")));
    site->SiteName = config.value(QStringLiteral("SiteName")).toString();
    site->SiteUrl = config.value(QStringLiteral("SiteUrl")).toString();
    if (withSearchHost)
        site->SiteSearchHost = config.value(QStringLiteral("SiteSearchHost")).toString();
    return site;
}
