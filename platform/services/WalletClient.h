#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <functional>

// The payment wallet's client: paying with a signed order string under the application's
// return scheme, and reading the wallet's "safepay" return. This stand-in records both. On a
// desktop run it also shows the wallet's choice (paid or cancelled); either way the wallet goes
// back to the application the way a phone's wallet does, with an address under the scheme it
// was given: <scheme>://safepay/?resultStatus=<code>.
class WalletClient
{
public:
    using ResultHandler = std::function<void(const QVariantMap &result)>;

    static void payOrder(const QString &orderString, const QString &fromScheme, ResultHandler done);
    // The result of a return address, handed to `standby`: its "resultStatus".
    static void processOrderWithPaymentResult(const QUrl &resultUrl, ResultHandler standby);
    static void reset();

    // The stand-in's own controls.
    // Whether a payment shows the wallet's choice over the window (desktop runs; off in tests).
    static void setShowsWallet(bool shows);
    // The wallet returns to the application under the scheme of the payment it holds: "9000"
    // paid, "6001" cancelled. False when no payment is waiting; the payment is done after it.
    static bool returnToApplication(const QString &resultStatus);
    // Whether a payment waits for the wallet to return.
    static bool hasPendingPayment();

    static const char *const Paid;      // "9000"
    static const char *const Cancelled; // "6001"
};
