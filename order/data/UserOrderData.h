#pragma once

#include <QString>

// The user's orders (module "user_order"), kept in the cache folder "user_order".
class UserOrderData
{
public:
    // The display text of an order state; "未知状态" for a state the table does not hold.
    static QString GetStateName(qint64 state);

    static const char *const CacheFolder; // "user_order"
};
