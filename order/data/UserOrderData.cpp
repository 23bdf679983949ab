#include "UserOrderData.h"

const char *const UserOrderData::CacheFolder = "user_order";

QString UserOrderData::GetStateName(qint64 state)
{
    switch (state) {
    case 0:
        return QStringLiteral("新建");
    case 10:
        return QStringLiteral("未付款");
    case 15:
        return QStringLiteral("货到付款");
    case 20:
        return QStringLiteral("已付款，未发货");
    case 25:
        return QStringLiteral("已发货");
    case 30:
        return QStringLiteral("交易完成");
    case 31:
        return QStringLiteral("交易完成，已评价");
    case 40:
        return QStringLiteral("交易关闭");
    case 50:
        return QStringLiteral("申请退款");
    case 55:
        return QStringLiteral("退款完成");
    case 70:
        return QStringLiteral("未评价");
    case 100:
        return QStringLiteral("已删");
    default:
        return QStringLiteral("未知状态");
    }
}
