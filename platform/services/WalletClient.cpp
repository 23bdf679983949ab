#include "WalletClient.h"

#include "ServiceLog.h"

void WalletClient::payOrder(const QString &orderString, const QString &fromScheme, ResultHandler done)
{
    ServiceLog::record(QStringLiteral("wallet.payOrder"), {{QStringLiteral("orderString"), orderString},
                                                          {QStringLiteral("fromScheme"), fromScheme}});
    Q_UNUSED(done);
}

void WalletClient::processOrderWithPaymentResult(const QUrl &resultUrl, ResultHandler standby)
{
    ServiceLog::record(QStringLiteral("wallet.processOrderWithPaymentResult"),
                       {{QStringLiteral("host"), resultUrl.host()}});
    Q_UNUSED(standby);
}

void WalletClient::reset()
{
}
