#pragma once

#include "MiniHttpServer.h"
#include "PictureMaker.h"

#include <QString>

// Answers the client from files: portal functions from fixtures/<mod>/<f>.json (or a variant
// chosen by a request field), pictures under /upload/ drawn on the fly, anything else from
// fixtures/static/.
class SamplePortal
{
public:
    // baseUrl ("http://host:port") replaces {{BASE}} in the fixtures.
    SamplePortal(const QString &fixturesDir, const QString &baseUrl);

    HttpServerResponse handle(const HttpServerRequest &request);

    // The fixture file answering this mod and f for these fields; empty when there is none.
    QString fixtureFile(const QString &mod, const QString &f, const HttpServerRequest &request) const;

private:
    HttpServerResponse portalAnswer(const HttpServerRequest &request);
    HttpServerResponse staticFile(const QString &path) const;

    QString m_fixturesDir;
    QByteArray m_baseUrl;
    PictureMaker m_pictures;
};
