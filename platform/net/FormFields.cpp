/*
 * Keeps fields as a list of name/value pairs that each call searches from the front. set() keeps
 * the position a name was first given, and urlEncoded() writes the pairs in that order.
 */
#include "FormFields.h"

#include <QUrl>

void FormFields::set(const QString &name, const QString &value)
{
    // Replacing in place keeps the field where it was; only a new name is appended.
    for (auto &item : m_items) {
        if (item.first == name) {
            item.second = value;
            return;
        }
    }
    m_items.append({name, value});
}

QString FormFields::value(const QString &name) const
{
    for (const auto &item : m_items)
        if (item.first == name)
            return item.second;
    return QString();
}

bool FormFields::contains(const QString &name) const
{
    for (const auto &item : m_items)
        if (item.first == name)
            return true;
    return false;
}

void FormFields::remove(const QString &name)
{
    // Drops every pair with the name, though set() only ever leaves one.
    m_items.removeIf([&](const QPair<QString, QString> &item) { return item.first == name; });
}

QList<QString> FormFields::names() const
{
    QList<QString> out;
    for (const auto &item : m_items)
        out.append(item.first);
    return out;
}

QByteArray FormFields::urlEncoded() const
{
    QByteArray body;
    for (const auto &item : m_items) {
        // The ampersand goes only between pairs: one field gives "name=value", and an empty form
        // gives an empty body.
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(item.first) + '=' + QUrl::toPercentEncoding(item.second);
    }
    return body;
}
