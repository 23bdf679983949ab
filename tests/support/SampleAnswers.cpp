#include "SampleAnswers.h"

#include "PortalStub.h"
#include "SamplePortal.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

const QString SampleAnswers::Base = QStringLiteral("http://127.0.0.1:8080");

QString SampleAnswers::fixtures()
{
    return PortalStub::fixturesDir();
}

QJsonObject SampleAnswers::file(const QString &mod, const QString &name)
{
    QFile file(fixtures() + '/' + mod + '/' + name + ".json");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll().replace("{{BASE}}", Base.toUtf8())).object();
}

HttpServerResponse SampleAnswers::respond(const QByteArray &target, const QByteArray &form, const QByteArray &method)
{
    SamplePortal sample(fixtures(), Base);
    HttpServerRequest request;
    request.method = method;
    request.setTarget(target);
    if (method == "POST") {
        request.contentType = "application/x-www-form-urlencoded";
        request.body = form;
        request.decodeBody();
    }
    return sample.handle(request);
}

QJsonObject SampleAnswers::ask(const QByteArray &target, const QByteArray &form, const QByteArray &method)
{
    return QJsonDocument::fromJson(respond(target, form, method).body).object();
}

QString SampleAnswers::firstBadAnswer(std::initializer_list<const char *> mods)
{
    for (const char *mod : mods) {
        const QDir dir(fixtures() + '/' + mod);
        if (!dir.exists())
            return QStringLiteral("no folder %1").arg(mod);
        for (const QFileInfo &info : dir.entryInfoList({"*.json"}, QDir::Files)) {
            QFile file(info.filePath());
            if (!file.open(QIODevice::ReadOnly))
                return info.fileName();
            QJsonParseError error;
            const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
            if (error.error != QJsonParseError::NoError || !doc.isObject() || !doc.object().contains("result_code"))
                return QString::fromLatin1(mod) + '/' + info.fileName();
        }
    }
    return {};
}
