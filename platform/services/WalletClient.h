#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <functional>

// The payment wallet's client: paying with a signed order string under the application's
// return scheme, and reading the wallet's "safepay" return. This stand-in records both.
class WalletClient
{
public:
    using ResultHandler = std::function<void(const QVariantMap &result)>;

    static void payOrder(const QString &orderString, const QString &fromScheme, ResultHandler done);
    static void processOrderWithPaymentResult(const QUrl &resultUrl, ResultHandler standby);
    static void reset();
};
