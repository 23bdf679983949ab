#pragma once

#include "FormFields.h"
#include "HttpClient.h"
#include "PortalRequest.h"
#include "Site.h"

#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>

// One call of a portal function, described once: the request (address, query, method, form,
// file parts) and the name its answer is cached under are both made from the same values.
//
//     PortalCall(site, "document_news", "get_one")
//         .query("site_id", site->SiteId)
//         .query("document_news_id", documentNewsId)
//         .withDeviceFields()
//         .cachedAs("GenOne{document_news_id}");
class PortalCall
{
public:
    // A value as the portal's addresses write it:
    //   quint64  unsigned decimal (ids);
    //   qint64   "%lu": two's complement read as an unsigned 64-bit decimal, so -1 is 18446744073709551615;
    //   qint32   "%d": signed decimal (flags);
    //   text     as given, nothing escaped.
    class Value
    {
    public:
        Value(quint64 id) : m_text(unsignedText(id)) {}
        Value(qint64 value) : m_text(unsignedText(value)) {}
        Value(qint32 flag) : m_text(signedText(flag)) {}
        Value(const QString &text) : m_text(text) {}
        Value(const char *text) : m_text(QString::fromUtf8(text)) {}
        const QString &text() const { return m_text; }

    private:
        QString m_text;
    };

    // "<SiteUrl>/default.php?client=iphone&mod=<module>&f=<function>"; no site, no base.
    PortalCall(const SitePtr &site, const QString &module, const QString &function);
    // The same entry on another base address, e.g. the search host.
    PortalCall(const QString &baseAddress, const QString &module, const QString &function);
    // "<baseAddress>/default.php?client=iphone&mod=<module>", for a module that takes no
    // function (the site search).
    PortalCall(const QString &baseAddress, const QString &module);

    // Query pairs, after "f", in the order given.
    PortalCall &query(const QString &name, const Value &value);

    // The page of a list: "p" then "ps". The page index goes as given; a page size below 1 is
    // DefaultPageSize.
    PortalCall &page(qint64 pageIndex, qint64 pageSize);
    // The page of a list for the modules that take the size first: "ps" then "p", a page size
    // below 1 as DefaultPageSize and a page index below 1 as the first page.
    PortalCall &pageSizeFirst(qint64 pageIndex, qint64 pageSize);
    static constexpr qint64 DefaultPageSize = 20;
    // "top", how many of the first entries a short list takes; a count below 1 is `whenNone`.
    PortalCall &top(qint64 topCount, qint64 whenNone);

    // The device and application fields, before every other form field.
    PortalCall &withDeviceFields();
    // Form fields, in the order given; a name given again keeps its first place.
    PortalCall &form(const QString &name, const Value &value);
    PortalCall &form(const FormFields &fields); // each field in its order

    // A plain GET: no body, no form. The default is a form POST.
    PortalCall &get();
    // A multipart POST: the form fields as parts, then the file parts in the order given.
    PortalCall &multipart();
    PortalCall &file(const HttpFilePart &part); // makes the call multipart

    // An empty body answers nobody, is not stored and counts as a failure (modules that send
    // nothing when they have nothing). "{}" is still an answer.
    PortalCall &emptyBodyIsNone();
    // Runs after the log line when the request fails or its empty body is skipped.
    PortalCall &onFailure(std::function<void()> failure);
    // A read stores only the answers this accepts.
    PortalCall &keepOnly(std::function<bool(const QJsonObject &answer)> keep);

    // The cache name: each "{name}" stands for that value as cacheValue gave it, else as the
    // query writes it.
    PortalCall &cachedAs(const QString &pattern);
    // A value for the cache name alone: one the query lacks, or one the cache name writes
    // differently from the query.
    PortalCall &cacheValue(const QString &name, const Value &value);

    QString address() const;
    // Null when the call is not cached.
    QString cacheName() const;
    PortalRequest request() const;

    // The number writers, also for numbers inside a text (a list of ids) or written otherwise.
    static QString unsignedText(quint64 id);
    static QString unsignedText(qint64 value); // "%lu"
    static QString signedText(qint64 value);

private:
    using Pairs = QList<QPair<QString, QString>>;
    static std::optional<QString> valueOf(const Pairs &pairs, const QString &name);

    QString m_address;
    Pairs m_query;
    FormFields m_form;
    Pairs m_cacheValues;
    QString m_cachePattern;
    bool m_deviceFields = false;
    PortalRequest::Kind m_kind = PortalRequest::Kind::FormPost;
    QList<HttpFilePart> m_files;
    bool m_emptyBodyIsNone = false;
    std::function<void()> m_onFailure;
    std::function<bool(const QJsonObject &answer)> m_keep;
};
