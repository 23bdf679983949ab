#pragma once

// The answers of a home page start, from the sample portal's fixtures (splash and sliders,
// columns, channels, the columns' news), and the pictures they name.
#include "PortalStub.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSize>
#include <QString>
#include <cstdio>

struct HomeAnswer
{
    const char *mod;
    const char *f;
    const char *fixture;
};

inline constexpr HomeAnswer HomeAnswers[] = {
    {"pic_slider", "list", "pic_slider/list@channel_id=203.json"},
    {"client_column", "list_of_site", "client_column/list_of_site.json"},
    {"channel", "list_by_site_id", "channel/list_by_site_id.json"},
    {"document_news", "list_of_site", "document_news/list_of_site.json"},
    {"document_news", "list_of_channel", "document_news/list_of_channel@channel_id=100002.json"},
    {"document_news", "list_of_channels", "document_news/list_of_channels.json"}};

// Scripts the portal with every answer; false, saying which, when a fixture is missing.
inline bool replyHomeAnswers(PortalStub &portal)
{
    for (const HomeAnswer &answer : HomeAnswers) {
        if (!portal.replyFixture(QLatin1String(answer.mod), QLatin1String(answer.f), QLatin1String(answer.fixture))) {
            std::fprintf(stderr, "the fixture %s is missing\n", answer.fixture);
            return false;
        }
    }
    return true;
}

// Every picture path the answers name, with the size its "WxH" part asks for.
inline QHash<QString, QSize> homePicturePaths()
{
    QHash<QString, QSize> paths;
    static const QRegularExpression upload(QStringLiteral("\"(?:\\{\\{BASE\\}\\})?(/upload/[^\"]+\\.(?:jpg|png))\""));
    static const QRegularExpression size(QStringLiteral("/(\\d+)x(\\d+)/"));
    for (const HomeAnswer &answer : HomeAnswers) {
        QFile file(PortalStub::fixturesDir() + QLatin1Char('/') + QLatin1String(answer.fixture));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto it = upload.globalMatch(text); it.hasNext();) {
            const QString path = it.next().captured(1);
            const QRegularExpressionMatch wxh = size.match(path);
            paths.insert(path, wxh.hasMatch() ? QSize(wxh.captured(1).toInt(), wxh.captured(2).toInt())
                                              : QSize(640, 400));
        }
    }
    return paths;
}
