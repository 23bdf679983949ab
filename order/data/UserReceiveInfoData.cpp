#include "UserReceiveInfoData.h"

#include "AccountCall.h"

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

// The fields of a write: the address's id (0 for none) where the write names a stored address,
// then its address fields where it gives them.
FormFields writeFields(const UserReceiveInfoPtr &address, bool withId, bool withAddress)
{
    FormFields fields;
    if (withId)
        fields.set(QStringLiteral("UserReceiveInfoId"),
                   PortalCall::unsignedText(address ? address->UserReceiveInfoId : quint64(0)));
    if (withAddress && address)
        addAddressFields(fields, *address);
    return fields;
}
}

int UserReceiveInfoData::GetList(const SitePtr &site, const UserInfoPtr &userInfo, bool useCache)
{
    if (const int refused = AccountCall::Refusal(site, userInfo))
        return refused;
    const auto call = PortalCall(site, "user_receive_info", "list")
                          .withDeviceFields()
                          .form(userInfo->AccountFields())
                          .cacheValue("user_id", userInfo->UserId)
                          .cachedAs("GetList_{user_id}_");
    ReadList(call, useCache,
             ListTo(delegate, &UserReceiveInfoDataDelegate::ReturnUserReceiveInfoCollections, userInfo));
    return 0;
}

int UserReceiveInfoData::Create(const SitePtr &site, const UserReceiveInfoPtr &userReceiveInfo,
                                const UserInfoPtr &userInfo)
{
    return WriteAddress(site, QStringLiteral("create"), true, userInfo, writeFields(userReceiveInfo, false, true),
                        &UserReceiveInfoDataDelegate::ReturnUserReceiveInfoCreateResult, -11);
}

int UserReceiveInfoData::Modify(const SitePtr &site, const UserReceiveInfoPtr &userReceiveInfo,
                                const UserInfoPtr &userInfo)
{
    return WriteAddress(site, QStringLiteral("modify"), true, userInfo, writeFields(userReceiveInfo, true, true),
                        &UserReceiveInfoDataDelegate::ReturnUserReceiveInfoCreateResult, -11);
}

int UserReceiveInfoData::Delete(const SitePtr &site, const UserInfoPtr &userInfo,
                                const UserReceiveInfoPtr &userReceiveInfo)
{
    return WriteAddress(site, QStringLiteral("delete"), false, userInfo, writeFields(userReceiveInfo, true, false),
                        &UserReceiveInfoDataDelegate::ReturnUserReceiveInfoDeleteResult, -31);
}

int UserReceiveInfoData::SetDefault(const SitePtr &site, const UserInfoPtr &userInfo,
                                    const UserReceiveInfoPtr &userReceiveInfo)
{
    return WriteAddress(site, QStringLiteral("set_default"), false, userInfo,
                        writeFields(userReceiveInfo, true, false),
                        &UserReceiveInfoDataDelegate::ReturnUserReceiveInfoSetDefaultResult, -41);
}

int UserReceiveInfoData::WriteAddress(const SitePtr &site, const QString &function, bool withSiteId,
                                      const UserInfoPtr &userInfo, const FormFields &fields,
                                      void (UserReceiveInfoDataDelegate::*answered)(int), int refusal)
{
    if (!HasSiteUrl(site) || !UserInfo::HasAccount(userInfo))
        return refusal;
    auto call = PortalCall(site, QStringLiteral("user_receive_info"), function);
    if (withSiteId)
        call.query("site_id", site->SiteId);
    call.form(userInfo->AccountFields()).form(fields);
    // Write empties "user_receive_info" whatever the answer's code, before the caller hears it.
    Write(call, CodeTo(delegate, answered));
    return 0;
}
