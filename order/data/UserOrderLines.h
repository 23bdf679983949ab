#pragma once

#include "PortalCall.h"
#include "Site.h"
#include "UserInfo.h"
#include "UserOrder.h"

// What one of the user's orders holds: its products and its newspapers. Both modules answer
// their "list" for an order alike, asked and cached alike, so both loaders make their call here
// with their own module's name.
namespace UserOrderLines {

// -1 without an order or with order id 0; else what AccountCall::Refusal says.
int Refusal(const SitePtr &site, const UserInfoPtr &userInfo, const UserOrderPtr &userOrder);

// Needs what Refusal lets through.
PortalCall Call(const SitePtr &site, const char *module, const UserInfoPtr &userInfo, const UserOrderPtr &userOrder);

} // namespace UserOrderLines
