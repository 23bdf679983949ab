#pragma once

#include "PortalCall.h"
#include "Site.h"
#include "UserInfo.h"

// The calls the portal answers for the user who is logged in. It knows the user by account
// name and password, never by id; the cache names carry the id, so that two users of one device
// keep their own answers.
namespace AccountCall {

// -1 without a site or a user; -2 without the site's address, the user's id or an account name;
// else 0: the user's own lists can be asked for.
int Refusal(const SitePtr &site, const UserInfoPtr &userInfo);

// PortalCall(site, module, function) with the site's id first in the query, the device fields
// and then the account name and password in the form, and the user's id for a cache name as
// "{user_id}". Needs a site and a user.
PortalCall Make(const SitePtr &site, const QString &module, const QString &function, const UserInfoPtr &userInfo);

// PortalCall(site, module, function) with the site's id in the query and the account name and
// password in the form, without the device fields: the writes of the activity, sign-up and
// comment modules. Needs a site and a user.
PortalCall WithoutDevice(const SitePtr &site, const QString &module, const QString &function,
                         const UserInfoPtr &userInfo);

// The user's own entries of a module that asks for no user id (comments, activities): -1
// without a site or an account name, -2 without the site's address, else 0.
int ListOfUserRefusal(const SitePtr &site, const UserInfoPtr &userInfo);
// Their call: the module's "list_of_user", the page with its size first, cached as
// "GetListOfUser_{site_id}_{user_id}_{p}_{ps}". Needs what ListOfUserRefusal lets through.
PortalCall ListOfUser(const SitePtr &site, const QString &module, const UserInfoPtr &userInfo, qint64 pageIndex,
                      qint64 pageSize);

} // namespace AccountCall
