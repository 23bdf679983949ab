#pragma once

#include "MiniHttpServer.h"
#include "PictureMaker.h"

#include <QString>

// Answers the client from files: portal functions from fixtures/<mod>/<f>.json (or a variant
// chosen by a request field), the site search from the hits in fixtures/search/hits.json,
// pictures under /upload/ drawn on the fly, anything else from fixtures/static/.
class SamplePortal
{
public:
    // baseUrl ("http://host:port") replaces {{BASE}} in the fixtures.
    SamplePortal(const QString &fixturesDir, const QString &baseUrl);

    HttpServerResponse handle(const HttpServerRequest &request);

    // The fixture file answering this mod and f for these fields; empty when there is none.
    QString fixtureFile(const QString &mod, const QString &f, const HttpServerRequest &request) const;

    // The site search ("mod=search", no "f"): the hits whose title, tags left out, holds the
    // form's "search_key" (no words, no hits), "ps" a page (20 when absent or below 1), page "p".
    HttpServerResponse searchAnswer(const HttpServerRequest &request) const;

private:
    HttpServerResponse portalAnswer(const HttpServerRequest &request);
    HttpServerResponse staticFile(const QString &path) const;
    // The e-ticket web page ("mod=activity_ticket&a=create").
    HttpServerResponse ticketPage(const HttpServerRequest &request) const;

    QString m_fixturesDir;
    QByteArray m_baseUrl;
    PictureMaker m_pictures;
};
