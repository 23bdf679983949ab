#include "AlipayOrder.h"

namespace {
struct Piece
{
    const char *key;
    QString AlipayOrder::*value;
};

const Piece kPieces[] = {
    {"partner", &AlipayOrder::partner},
    {"seller_id", &AlipayOrder::seller},
    {"out_trade_no", &AlipayOrder::tradeNO},
    {"subject", &AlipayOrder::productName},
    {"body", &AlipayOrder::productDescription},
    {"total_fee", &AlipayOrder::amount},
    {"notify_url", &AlipayOrder::notifyURL},
    {"service", &AlipayOrder::service},
    {"payment_type", &AlipayOrder::paymentType},
    {"_input_charset", &AlipayOrder::inputCharset},
    {"it_b_pay", &AlipayOrder::itBPay},
    {"show_url", &AlipayOrder::showUrl},
    {"sign_date", &AlipayOrder::rsaDate},
    {"app_id", &AlipayOrder::appID},
};

bool quotable(const QString &value)
{
    return !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('&'));
}
}

QString AlipayOrder::description() const
{
    QString text;
    for (const Piece &piece : kPieces) {
        const QString &value = this->*piece.value;
        if (value.isNull())
            continue;
        // Only the very first piece goes without its "&": a missing partner leaves the string
        // starting with "&seller_id=".
        if (piece.value != &AlipayOrder::partner)
            text += QLatin1Char('&');
        text += QLatin1String(piece.key) + QStringLiteral("=\"") + value + QLatin1Char('"');
    }
    if (m_extraParams) {
        for (const auto &[key, value] : *m_extraParams)
            text += QLatin1Char('&') + key + QStringLiteral("=\"") + value + QLatin1Char('"');
    }
    return text;
}

bool AlipayOrder::valuesAreQuotable() const
{
    for (const Piece &piece : kPieces) {
        if (!quotable(this->*piece.value))
            return false;
    }
    if (m_extraParams) {
        for (const auto &[key, value] : *m_extraParams) {
            if (!quotable(key) || !quotable(value) || key.contains(QLatin1Char('=')))
                return false;
        }
    }
    return true;
}
