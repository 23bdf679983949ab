#include "LoaderRows.h"

#include <QUrl>
#include <QUrlQuery>

QString LoaderRows::modOf(const QByteArray &target)
{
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
    if (row.method == "GET")
        QVERIFY(request.body.isEmpty());
    else
        QVERIFY(request.contentType.startsWith("application/x-www-form-urlencoded"));
    const QStringList names = row.deviceFields ? kDeviceFields : QStringList();
    QCOMPARE(request.formNames().mid(0, names.size()), names);
    QCOMPARE(request.formPairs().mid(names.size()), row.fields);
}

void LoaderRows::replyFailure(PortalStub &portal, const QString &mod, const QString &f, int status)
{
    ScriptedReply reply;
    reply.status = status;
    reply.body = "<html>portal down</html>";
    portal.reply(mod, f, reply);
}

QByteArray LoaderRows::compact(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).toJson(QJsonDocument::Compact);
}
