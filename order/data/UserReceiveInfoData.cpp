#include "UserReceiveInfoData.h"

const char *const UserReceiveInfoData::CacheFolder = "user_receive_info";

namespace {
// The address fields of a create or a change, in the order the portal's form takes them (the
// city and district before the delivery time). A field without a text is left out, so that a
// change never blanks what the caller did not fill.
void addAddressFields(FormFields &form, const UserReceiveInfo &address)
{
    const std::pair<const char *, const QString *> fields[] = {
        {"ReceivePersonName", &address.ReceivePersonName},
        {"Address", &address.Address},
        {"Email", &address.Email},
        {"HomeTel", &address.HomeTel},
        {"Mobile", &address.Mobile},
        {"Building", &address.Building},
        {"City", &address.City},
        {"District", &address.District},
        {"BestSendTime", &address.BestSendTime},
    };
    for (const auto &[name, value] : fields)
        if (!value->isNull())
            form.set(QLatin1String(name), *value);
}
}

int UserReceiveInfoData::GetList(const SitePtr &site, const UserInfoPtr &userInfo, bool useCache)
{
    if (!site || !userInfo)
        return -1;
    if (site->SiteUrl.isEmpty() || userInfo->UserId == 0 || !UserInfo::HasAccount(userInfo))
        return -2;
    const auto call = PortalCall(site, "user_receive_info", "list")
                          .withDeviceFields()
                          .form(userInfo->AccountFields())
                          .cacheValue("user_id", userInfo->UserId)
                          .cachedAs("GetList_{user_id}_");
    ReadList<UserReceiveInfoCollections>(call, useCache,
                                         [this, userInfo](const UserReceiveInfoCollectionsPtr &list) {
                                             if (auto *d = delegate.get())
                                                 d->ReturnUserReceiveInfoCollections(list, userInfo);
                                         });
    return 0;
}

int UserReceiveInfoData::Create(const SitePtr &site, const UserReceiveInfoPtr &userReceiveInfo,
                                const UserInfoPtr &userInfo)
{
    if (!HasSiteUrl(site) || !UserInfo::HasAccount(userInfo))
        return -11;
    FormFields fields;
    if (userReceiveInfo)
        addAddressFields(fields, *userReceiveInfo);
    WriteAddress(site, QStringLiteral("create"), true, userInfo, fields,
                 &UserReceiveInfoDataDelegate::ReturnUserReceiveInfoCreateResult);
    return 0;
}

int UserReceiveInfoData::Modify(const SitePtr &site, const UserReceiveInfoPtr &userReceiveInfo,
                                const UserInfoPtr &userInfo)
{
    if (!HasSiteUrl(site) || !UserInfo::HasAccount(userInfo))
        return -11;
    FormFields fields;
    fields.set(QStringLiteral("UserReceiveInfoId"),
               PortalCall::unsignedText(userReceiveInfo ? userReceiveInfo->UserReceiveInfoId : quint64(0)));
    if (userReceiveInfo)
        addAddressFields(fields, *userReceiveInfo);
    WriteAddress(site, QStringLiteral("modify"), true, userInfo, fields,
                 &UserReceiveInfoDataDelegate::ReturnUserReceiveInfoCreateResult);
    return 0;
}

int UserReceiveInfoData::Delete(const SitePtr &site, const UserInfoPtr &userInfo,
                                const UserReceiveInfoPtr &userReceiveInfo)
{
    if (!HasSiteUrl(site) || !UserInfo::HasAccount(userInfo))
        return -31;
    FormFields fields;
    fields.set(QStringLiteral("UserReceiveInfoId"),
               PortalCall::unsignedText(userReceiveInfo ? userReceiveInfo->UserReceiveInfoId : quint64(0)));
    WriteAddress(site, QStringLiteral("delete"), false, userInfo, fields,
                 &UserReceiveInfoDataDelegate::ReturnUserReceiveInfoDeleteResult);
    return 0;
}

int UserReceiveInfoData::SetDefault(const SitePtr &site, const UserInfoPtr &userInfo,
                                    const UserReceiveInfoPtr &userReceiveInfo)
{
    if (!HasSiteUrl(site) || !UserInfo::HasAccount(userInfo))
        return -41;
    FormFields fields;
    fields.set(QStringLiteral("UserReceiveInfoId"),
               PortalCall::unsignedText(userReceiveInfo ? userReceiveInfo->UserReceiveInfoId : quint64(0)));
    WriteAddress(site, QStringLiteral("set_default"), false, userInfo, fields,
                 &UserReceiveInfoDataDelegate::ReturnUserReceiveInfoSetDefaultResult);
    return 0;
}

void UserReceiveInfoData::WriteAddress(const SitePtr &site, const QString &function, bool withSiteId,
                                       const UserInfoPtr &userInfo, const FormFields &fields,
                                       void (UserReceiveInfoDataDelegate::*answered)(int))
{
    auto call = PortalCall(site, QStringLiteral("user_receive_info"), function);
    if (withSiteId)
        call.query("site_id", site->SiteId);
    call.form(userInfo->AccountFields()).form(fields);
    // Write empties "user_receive_info" whatever the answer's code, before the caller hears it.
    Write(call, [this, answered](const QJsonObject &answer) {
        const int code = PortalRequest::resultCode(answer);
        if (auto *d = delegate.get())
            (d->*answered)(code);
    });
}
