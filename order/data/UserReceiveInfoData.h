#pragma once

#include "BaseData.h"
#include "UserInfo.h"
#include "UserReceiveInfo.h"
#include "UserReceiveInfoDataDelegate.h"

// The user's delivery addresses (module "user_receive_info"): the list, adding, changing and
// deleting an address, and choosing the default one. The list is kept in the folder
// "user_receive_info", which every write's answer empties, whatever its code.
//
// The portal knows the addresses by user alone: the list, the delete and the default choice
// carry no site id, and the list's cache name names only the user.
//
// Each operation returns 0 when it was sent or answered from the cache, and a negative code,
// sending nothing, when an input is missing.
class UserReceiveInfoData : public LoaderOf<UserReceiveInfoDataDelegate>
{
public:
    UserReceiveInfoData() : LoaderOf(CacheFolder) {}

    // -1 without a site or a user; -2 without a site address, with user id 0 or without an
    // account name.
    int GetList(const SitePtr &site, const UserInfoPtr &userInfo, bool useCache);
    // Sends the address's fields that hold a text (an empty text too); a field with no text is
    // left out. A missing address sends the account alone. -11 without a site, a site address
    // or an account name.
    int Create(const SitePtr &site, const UserReceiveInfoPtr &userReceiveInfo, const UserInfoPtr &userInfo);
    // As Create, with the address's id first (0 for a missing address); answered through
    // ReturnUserReceiveInfoCreateResult. -11 as Create.
    int Modify(const SitePtr &site, const UserReceiveInfoPtr &userReceiveInfo, const UserInfoPtr &userInfo);
    // A missing address goes out as id 0. -31 without a site, a site address or an account name.
    int Delete(const SitePtr &site, const UserInfoPtr &userInfo, const UserReceiveInfoPtr &userReceiveInfo);
    // A missing address goes out as id 0. -41 without a site, a site address or an account name.
    int SetDefault(const SitePtr &site, const UserInfoPtr &userInfo, const UserReceiveInfoPtr &userReceiveInfo);

    static const char *const CacheFolder; // "user_receive_info"

private:
    // A write of this module: `refusal` and nothing sent without a site address or an account
    // name; else 0, and the account fields, then `fields`, go out. The folder is emptied on the
    // answer and `answered` runs with the answer's code.
    int WriteAddress(const SitePtr &site, const QString &function, bool withSiteId, const UserInfoPtr &userInfo,
                     const FormFields &fields, void (UserReceiveInfoDataDelegate::*answered)(int), int refusal);
};

using UserReceiveInfoDataPtr = std::shared_ptr<UserReceiveInfoData>;
