#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <memory>

// The order handed to the payment wallet. A property that is null is left out of the order
// string; an empty one is written.
class AlipayOrder
{
public:
    using Params = QList<QPair<QString, QString>>;

    QString partner;
    QString seller;
    QString tradeNO;
    QString productName;
    QString productDescription;
    QString amount;
    QString notifyURL;
    QString service;
    QString paymentType;
    QString inputCharset;
    QString itBPay;
    QString showUrl;
    QString rsaDate;
    QString appID;

    // Further keys, never made here: null.
    const Params *extraParams() const { return m_extraParams.get(); }

    // partner="..."&seller_id="..."&out_trade_no="..."... in a fixed order, each value between
    // double quotes as it stands.
    QString description() const;

    // Whether every value can stand between the string's double quotes without changing what
    // the string says: none holds a double quote or an ampersand.
    bool valuesAreQuotable() const;

private:
    std::unique_ptr<Params> m_extraParams;
};
