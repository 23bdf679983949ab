/*
 * Builds the address, cache name and request of one portal call from chained settings. The
 * constructors fix the base address and module; query, form, file and the other setters record
 * values and return the same object, so calls chain. address appends the query pairs in order with
 * no escaping, cacheName fills the braces of the pattern from the cache values or the query, and
 * request copies everything into a PortalRequest, leaving out the form, device fields and files
 * for a GET.
 */
#include "PortalCall.h"

#include "BaseData.h"

PortalCall::PortalCall(const SitePtr &site, const QString &module, const QString &function)
    : PortalCall(site ? site->SiteUrl : QString(), module, function)
{
}

PortalCall::PortalCall(const QString &baseAddress, const QString &module, const QString &function)
    : m_address(baseAddress + QStringLiteral("/default.php?client=iphone&mod=") + module + QStringLiteral("&f=")
                + function)
{
}

PortalCall::PortalCall(const QString &baseAddress, const QString &module)
    : m_address(baseAddress + QStringLiteral("/default.php?client=iphone&mod=") + module)
{
}

QString PortalCall::unsignedText(quint64 id)
{
    return QString::number(id);
}

QString PortalCall::unsignedText(qint64 value)
{
    // The cast keeps the bits, so -2 is written as 18446744073709551614.
    return QString::number(quint64(value));
}

QString PortalCall::signedText(qint64 value)
{
    return QString::number(value);
}

PortalCall &PortalCall::query(const QString &name, const Value &value)
{
    m_query.append({name, value.text()});
    return *this;
}

PortalCall &PortalCall::page(qint64 pageIndex, qint64 pageSize)
{
    // For example, page(3, 0) appends "&p=3&ps=20".
    return query("p", pageIndex).query("ps", pageSize < 1 ? DefaultPageSize : pageSize);
}

PortalCall &PortalCall::pageSizeFirst(qint64 pageIndex, qint64 pageSize)
{
    // For example, pageSizeFirst(0, 50) appends "&ps=50&p=1".
    return query("ps", pageSize < 1 ? DefaultPageSize : pageSize).query("p", pageIndex < 1 ? 1 : pageIndex);
}

PortalCall &PortalCall::top(qint64 topCount, qint64 whenNone)
{
    // For example, top(0, 10) appends "&top=10".
    return query("top", topCount < 1 ? whenNone : topCount);
}

PortalCall &PortalCall::withDeviceFields()
{
    m_deviceFields = true;
    return *this;
}

PortalCall &PortalCall::form(const QString &name, const Value &value)
{
    m_form.set(name, value.text());
    return *this;
}

PortalCall &PortalCall::form(const FormFields &fields)
{
    for (const auto &field : fields.items())
        m_form.set(field.first, field.second);
    return *this;
}

PortalCall &PortalCall::get()
{
    m_kind = PortalRequest::Kind::Get;
    return *this;
}

PortalCall &PortalCall::multipart()
{
    m_kind = PortalRequest::Kind::MultipartPost;
    return *this;
}

PortalCall &PortalCall::file(const HttpFilePart &part)
{
    m_files.append(part);
    // Only the last of get, multipart and file decides the kind: file followed by get makes a GET
    // whose request carries no files.
    return multipart();
}

PortalCall &PortalCall::emptyBodyIsNone()
{
    m_emptyBodyIsNone = true;
    return *this;
}

PortalCall &PortalCall::onFailure(std::function<void()> failure)
{
    m_onFailure = std::move(failure);
    return *this;
}

PortalCall &PortalCall::keepOnly(std::function<bool(const QJsonObject &answer)> keep)
{
    m_keep = std::move(keep);
    return *this;
}

PortalCall &PortalCall::cachedAs(const QString &pattern)
{
    m_cachePattern = pattern;
    return *this;
}

PortalCall &PortalCall::cacheValue(const QString &name, const Value &value)
{
    m_cacheValues.append({name, value.text()});
    return *this;
}

std::optional<QString> PortalCall::valueOf(const Pairs &pairs, const QString &name)
{
    for (const auto &pair : pairs) {
        // The first pair with the name wins; later duplicates are never read.
        if (pair.first == name)
            return pair.second;
    }
    return std::nullopt;
}

QString PortalCall::address() const
{
    QString address = m_address;
    for (const auto &pair : m_query)
        address += QLatin1Char('&') + pair.first + QLatin1Char('=') + pair.second;
    return address;
}

QString PortalCall::cacheName() const
{
    if (m_cachePattern.isNull())
        return QString();
    QString name;
    qsizetype at = 0;
    while (at < m_cachePattern.size()) {
        const qsizetype open = m_cachePattern.indexOf(QLatin1Char('{'), at);
        const qsizetype close = open < 0 ? -1 : m_cachePattern.indexOf(QLatin1Char('}'), open);
        // With no full brace pair left, the rest is copied as it stands, so "A{x" stays "A{x".
        if (close < 0) {
            name += m_cachePattern.mid(at);
            break;
        }
        name += m_cachePattern.mid(at, open - at);
        const QString key = m_cachePattern.mid(open + 1, close - open - 1);
        // A cache value comes before the query value of the same name: "GenOne{document_news_id}"
        // with query document_news_id=42 becomes "GenOne42".
        std::optional<QString> value = valueOf(m_cacheValues, key);
        if (!value)
            value = valueOf(m_query, key);
        // A missing value stops debug builds; release builds write nothing in its place.
        Q_ASSERT_X(value, "PortalCall::cacheName", "the cache name names a value the call does not have");
        name += value.value_or(QString());
        at = close + 1;
    }
    return name;
}

PortalRequest PortalCall::request() const
{
    PortalRequest request;
    request.kind = m_kind;
    request.address = address();
    // A GET carries only its address and handlers.
    if (m_kind != PortalRequest::Kind::Get) {
        if (m_deviceFields)
            BaseData::addDevicePostInfo(&request.form);
        for (const auto &field : m_form.items())
            request.form.set(field.first, field.second);
        request.files = m_files;
    }
    request.emptyAnswerIsNone = m_emptyBodyIsNone;
    request.onFailure = m_onFailure;
    request.keep = m_keep;
    return request;
}
