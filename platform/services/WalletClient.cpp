/*
 * Imitates a wallet payment round trip through one pending record. payOrder notes the return
 * scheme and, when showing is on, opens a choice dialog. returnToApplication builds an address
 * from that scheme with host "safepay" and a resultStatus query, and hands it to the Application
 * as an opened address, once per pending payment. processOrderWithPaymentResult reads resultStatus
 * back out of such an address for the standby handler.
 */
#include "WalletClient.h"

#include "AlertView.h"
#include "Application.h"
#include "ServiceLog.h"

#include <QPointer>
#include <QUrlQuery>

const char *const WalletClient::Paid = "9000";
const char *const WalletClient::Cancelled = "6001";

namespace {
struct Pending
{
    bool waiting = false;
    QString scheme;
    // QPointer goes null if the dialog is deleted elsewhere, so later checks never touch a deleted
    // dialog.
    QPointer<AlertView> shown;
};

Pending &pending()
{
    static Pending p;
    return p;
}

bool &showsWallet()
{
    static bool shows = false;
    return shows;
}

void showWallet()
{
    auto *choice = new AlertView(QStringLiteral("钱包（演示）"), QStringLiteral("订单已交给钱包。请选择付款结果，钱包随后返回应用。"),
                                 nullptr, QStringLiteral("取消付款"), {QStringLiteral("付款成功")});
    QObject::connect(choice, &AlertView::dismissed, [](int buttonIndex) {
        // Only button index 1 returns Paid; every other index returns Cancelled.
        WalletClient::returnToApplication(QString::fromLatin1(buttonIndex == 1 ? WalletClient::Paid
                                                                               : WalletClient::Cancelled));
    });
    pending().shown = choice;
    choice->show();
}
}

void WalletClient::payOrder(const QString &orderString, const QString &fromScheme, ResultHandler done)
{
    ServiceLog::record(QStringLiteral("wallet.payOrder"), {{QStringLiteral("orderString"), orderString},
                                                          {QStringLiteral("fromScheme"), fromScheme}});
    // The result comes back through the return address, as from an installed wallet; the
    // completion is for a wallet paid in a web page, which this one is not.
    Q_UNUSED(done);
    Pending &p = pending();
    // A dialog from an earlier order is removed, so only the newest order waits.
    if (p.shown)
        p.shown->deleteLater();
    p.waiting = true;
    p.scheme = fromScheme;
    // With showing off, which is the default, nothing appears, and a caller must call
    // returnToApplication itself.
    if (showsWallet())
        showWallet();
}

bool WalletClient::returnToApplication(const QString &resultStatus)
{
    Pending &p = pending();
    // Without a pending payment nothing is sent, so a second return for one order gives false.
    if (!p.waiting)
        return false;
    // Cleared before handing on, so a return that comes back in here during receiveOpenURL finds
    // nothing pending.
    p.waiting = false;
    QUrl address;
    address.setScheme(p.scheme);
    address.setHost(QStringLiteral("safepay"));
    address.setPath(QStringLiteral("/"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("resultStatus"), resultStatus);
    address.setQuery(query);
    ServiceLog::record(QStringLiteral("wallet.return"), {{QStringLiteral("address"), address.toString()}});
    Application::shared().receiveOpenURL(address, QStringLiteral("wallet"));
    return true;
}

bool WalletClient::hasPendingPayment()
{
    return pending().waiting;
}

void WalletClient::processOrderWithPaymentResult(const QUrl &resultUrl, ResultHandler standby)
{
    ServiceLog::record(QStringLiteral("wallet.processOrderWithPaymentResult"),
                       {{QStringLiteral("host"), resultUrl.host()}});
    if (standby) {
        // A missing resultStatus gives an empty string, which is still passed on.
        const QString status = QUrlQuery(resultUrl).queryItemValue(QStringLiteral("resultStatus"));
        standby(QVariantMap{{QStringLiteral("resultStatus"), status}});
    }
}

void WalletClient::setShowsWallet(bool shows)
{
    showsWallet() = shows;
}

void WalletClient::reset()
{
    Pending &p = pending();
    if (p.shown)
        p.shown->deleteLater();
    // Also forgets the return scheme; the showing switch keeps its value.
    p = Pending();
}
