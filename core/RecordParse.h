#pragma once

#include "Decimal.h"
#include "Format.h"
#include "PortalRequest.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <variant>

// The parse rules that every portal record and list shares.
//
// A record declares its fields once, in declared order, as a table of (JSON key, member); the
// key equals the property's name. Values are converted by the member's type:
//   quint64 / qint64          Format::NSStringToNSUInteger (signed fields keep the sign)
//   QString                   the text as it stands; JSON null (and absence) is a null QString;
//                             a number or a flag is kept as its text
//   QDateTime                 Format::NSStringToNSDate
//   std::optional<Decimal>    Format::NSStringToNSDecimalNumber
// Keys that name no field are ignored; fields whose key is absent keep their value.
template <class T>
struct RecordField
{
    using Member = std::variant<quint64 T::*, qint64 T::*, QString T::*, QDateTime T::*, std::optional<Decimal> T::*>;
    const char *key;
    Member member;
};

namespace RecordParse {

// A text field's value: the text, or the text of a number or flag; nothing for null.
QString text(const QJsonValue &value);

// The positions of a field table's entries by key, made once per table.
template <class T>
std::shared_ptr<const QHash<QString, QList<qsizetype>>> fieldsByKey(std::span<const RecordField<T>> fields)
{
    // Never destroyed: answers are parsed on worker threads that may still be at it while the
    // process exits and runs its static destructors.
    static auto *lock = new std::mutex;
    static auto *tables = new QHash<const void *, std::shared_ptr<const QHash<QString, QList<qsizetype>>>>;
    const std::lock_guard<std::mutex> guard(*lock);
    auto &byKey = (*tables)[fields.data()];
    if (!byKey) {
        auto made = std::make_shared<QHash<QString, QList<qsizetype>>>();
        for (qsizetype n = 0; n < qsizetype(fields.size()); ++n)
            (*made)[QLatin1String(fields[n].key)].append(n);
        byKey = made;
    }
    return byKey;
}

template <class T>
void fillField(T &record, const RecordField<T> &field, const QJsonValue &value)
{
    std::visit(
        [&](auto member) {
            using V = std::remove_reference_t<decltype(record.*member)>;
            if constexpr (std::is_same_v<V, quint64>)
                record.*member = Format::NSStringToNSUInteger(value);
            else if constexpr (std::is_same_v<V, qint64>)
                record.*member = qint64(Format::NSStringToNSUInteger(value));
            else if constexpr (std::is_same_v<V, QString>)
                record.*member = text(value);
            else if constexpr (std::is_same_v<V, QDateTime>)
                record.*member = Format::NSStringToNSDate(value);
            else
                record.*member = Format::NSStringToNSDecimalNumber(value);
        },
        field.member);
}

template <class T>
void fill(T &record, const QJsonObject &object, std::span<const RecordField<T>> fields)
{
    // A record's object carries few of the many fields it may hold: walk its entries, not the
    // table (each field's value is converted on its own, so the order does not matter).
    const auto byKey = fieldsByKey(fields);
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const auto found = byKey->constFind(it.key());
        if (found == byKey->constEnd())
            continue;
        const QJsonValue value = it.value();
        for (const qsizetype n : found.value())
            fillField(record, fields[n], value);
    }
}

// A whole single-record answer: "result_code" is returned; every other value that is an
// object of at least two entries is handed to `read` in turn (later ones overwrite). For records
// whose own one-object parse does more than fill its fields.
template <class Read>
int readAnswer(const QJsonObject &answer, Read read)
{
    int code = 0;
    for (auto it = answer.constBegin(); it != answer.constEnd(); ++it) {
        if (it.key() == QLatin1String("result_code")) {
            code = PortalRequest::resultCode(it.value());
            continue;
        }
        if (it.value().isObject() && it.value().toObject().size() >= 2)
            read(it.value().toObject());
    }
    return code;
}

// A whole single-record answer: "result_code" is returned; every other value that is an
// object of at least two entries fills the record in turn (later ones overwrite).
template <class T>
int fillFromAnswer(T &record, const QJsonObject &answer, std::span<const RecordField<T>> fields)
{
    return readAnswer(answer, [&](const QJsonObject &object) { fill(record, object, fields); });
}

// A whole list answer: "result_code" is returned; every other value is read as an object, and
// each of its entries that is a non-empty array replaces the list with its records (each read
// by the record's own ParseJson), only those for which `keep` holds. The last such array walked
// wins; keys are walked in sorted order. Values of other kinds are skipped.
template <class T, class Keep>
int fillListWhere(QList<std::shared_ptr<T>> &list, const QJsonObject &answer, Keep keep)
{
    int code = 0;
    for (auto it = answer.constBegin(); it != answer.constEnd(); ++it) {
        if (it.key() == QLatin1String("result_code")) {
            code = PortalRequest::resultCode(it.value());
            continue;
        }
        if (!it.value().isObject())
            continue;
        const QJsonObject inner = it.value().toObject();
        for (auto entry = inner.constBegin(); entry != inner.constEnd(); ++entry) {
            if (!entry.value().isArray() || entry.value().toArray().isEmpty())
                continue;
            list.clear();
            const QJsonArray array = entry.value().toArray();
            for (const QJsonValue &element : array) {
                auto record = std::make_shared<T>();
                record->ParseJson(element.toObject());
                if (keep(*record))
                    list.append(record);
            }
        }
    }
    return code;
}

// The usual list answer: as fillListWhere, records whose `id` is 0 dropped.
template <class T, class Id>
int fillList(QList<std::shared_ptr<T>> &list, const QJsonObject &answer, Id T::*id)
{
    return fillListWhere(list, answer, [id](const T &record) { return record.*id != 0; });
}

// The record of a list whose `id` is `wanted`; null when there is none, or no list.
template <class List, class T, class Id>
std::shared_ptr<T> findById(const std::shared_ptr<List> &list, Id T::*id, qint64 wanted)
{
    if (!list)
        return nullptr;
    for (const std::shared_ptr<T> &record : list->ArrayList)
        if (record && (*record).*id == quint64(wanted))
            return record;
    return nullptr;
}

// Whether an amount is above zero compared in single precision, as the portal's lists check
// prices; no amount, or an unreadable one, is not.
bool isPositiveInSingle(const std::optional<Decimal> &amount);

} // namespace RecordParse
