/*
 * Fills a ClientApp from JSON through one table of key and member pairs that both entry points
 * share.
 */
#include "ClientApp.h"

#include "RecordParse.h"

namespace {
// Each key matches its member's name, so a new member is parsed only once it has an entry here.
const RecordField<ClientApp> kFields[] = {
    {"ClientAppId", &ClientApp::ClientAppId},
    {"SiteId", &ClientApp::SiteId},
    {"ClientAppType", &ClientApp::ClientAppType},
    {"ClientAppName", &ClientApp::ClientAppName},
    {"CreateDate", &ClientApp::CreateDate},
    {"UpdateDate", &ClientApp::UpdateDate},
    {"ForceUpdateApp", &ClientApp::ForceUpdateApp},
    {"ForceUpdateCache", &ClientApp::ForceUpdateCache},
    {"ForceUpdateCacheDate", &ClientApp::ForceUpdateCacheDate},
    {"VersionCode", &ClientApp::VersionCode},
    {"VersionName", &ClientApp::VersionName},
    {"VersionIntro", &ClientApp::VersionIntro},
    {"State", &ClientApp::State},
    {"UpdateUrl", &ClientApp::UpdateUrl},
    {"AppleAppId", &ClientApp::AppleAppId},
    {"AppleAppUrl", &ClientApp::AppleAppUrl},
};
}

void ClientApp::ParseJson(const QJsonObject &object)
{
    RecordParse::fill<ClientApp>(*this, object, kFields);
}

int ClientApp::ParseJsonForOne(const QJsonObject &answer)
{
    // The result code comes from RecordParse::fillFromAnswer unchanged.
    return RecordParse::fillFromAnswer<ClientApp>(*this, answer, kFields);
}
