#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// A request form: named text values that keep the order in which they were first set. Setting
// a name again replaces its value in place, as a dictionary would.
class FormFields
{
public:
    void set(const QString &name, const QString &value);
    QString value(const QString &name) const; // null when absent
    bool contains(const QString &name) const;
    void remove(const QString &name);
    qsizetype size() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    QList<QString> names() const;
    const QList<QPair<QString, QString>> &items() const { return m_items; }

    // application/x-www-form-urlencoded body, in field order, UTF-8, spaces as %20.
    QByteArray urlEncoded() const;

private:
    QList<QPair<QString, QString>> m_items;
};
