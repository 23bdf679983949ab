#pragma once

#include "HttpServerResponse.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <initializer_list>

// The sample portal's answers as the loaders read them, without a server: a fixture file as the
// portal serves it, or the portal's answer to one request.
namespace SampleAnswers {
// The address the answers' pictures and pages are made under.
extern const QString Base;

QString fixtures();
// One fixture file, {{BASE}} filled in; an empty object when there is no such file.
QJsonObject file(const QString &mod, const QString &name);
// The sample portal's answer to a request: a POST carries the form url-encoded, a GET nothing.
HttpServerResponse respond(const QByteArray &target, const QByteArray &form = {}, const QByteArray &method = "POST");
QJsonObject ask(const QByteArray &target, const QByteArray &form = {}, const QByteArray &method = "POST");
// The first fixture of the modules named that is not a JSON object with a "result_code" (or a
// module with no folder), named for the failure message; empty when every one is.
QString firstBadAnswer(std::initializer_list<const char *> mods);
}
