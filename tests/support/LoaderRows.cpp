/*
 * Out-of-line helpers for the loader tests' request tables. They fill the site and reader records,
 * read the `mod` and `f` query items of a request target, compare a recorded request with a table
 * row, script a failing portal answer and put JSON into one compact form so that two answers
 * compare equal whatever their spacing.
 */
#include "LoaderRows.h"

#include <QUrl>
#include <QUrlQuery>

// The site and user are already made by the member initialisers, so only their fields are set
// here; the mobile and password fields are fixed, so every row sees the same account fields.
LoaderRows::SiteAndReader::SiteAndReader(quint64 siteId, const QString &siteUrl, quint64 userId)
{
    site->SiteId = siteId;
    site->SiteUrl = siteUrl;
    user->UserId = userId;
    user->UserMobile = QStringLiteral("13800138000");
    user->UserPass = QStringLiteral("e10adc3949ba59abbe56e057f20f883e");
}

QString LoaderRows::modOf(const QByteArray &target)
{
    // The target is taken as an encoded URL and its query is read for `mod`; for example
    // "/api?mod=news&f=list" gives "news", and a target without `mod` gives an empty string.
    return QUrlQuery(QUrl::fromEncoded(target).query()).queryItemValue(QStringLiteral("mod"));
}

QString LoaderRows::fOf(const QByteArray &target)
{
    return QUrlQuery(QUrl::fromEncoded(target).query()).queryItemValue(QStringLiteral("f"));
}

void LoaderRows::checkRequest(const RecordedRequest &request, const Request &row)
{
    QCOMPARE(request.method, row.method);
    QCOMPARE(request.target, row.target);
    // A GET must carry no body; anything else must be form-encoded, and the prefix test still
    // accepts a trailing charset parameter.
    if (row.method == "GET")
        QVERIFY(request.body.isEmpty());
    else
        QVERIFY(request.contentType.startsWith("application/x-www-form-urlencoded"));
    // The first fields of the form are compared by name only and their values are left unchecked;
    // if kDeviceFields had three names, pairs from the fourth on must equal `row.fields` in order,
    // and a form with too few fields fails either comparison.
    const QStringList names = row.deviceFields ? kDeviceFields : QStringList();
    QCOMPARE(request.formNames().mid(0, names.size()), names);
    QCOMPARE(request.formPairs().mid(names.size()), row.fields);
}

void LoaderRows::replyFailure(PortalStub &portal, const QString &mod, const QString &f, int status)
{
    ScriptedReply reply;
    reply.status = status;
    // The HTML body is not JSON, so even with status 200 the answer cannot be parsed.
    reply.body = "<html>portal down</html>";
    portal.reply(mod, f, reply);
}

QByteArray LoaderRows::compact(const QByteArray &json)
{
    // Both sides go through the same parse and compact write, so whitespace and indentation never
    // make two equal answers differ.
    return QJsonDocument::fromJson(json).toJson(QJsonDocument::Compact);
}
