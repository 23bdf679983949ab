/*
 * Answers requests the way a sample portal would, from a fixtures directory. handle sends
 * default.php searches, module calls and ticket pages to their own answers, generated pictures
 * under /upload/ to the picture maker, and everything else to files under static. A module call
 * maps mod and f to a JSON file chosen by fixtureFile, with {{BASE}} replaced by the base URL. A
 * search filters and pages the entries of search/hits.json, and a ticket is checked by matching
 * digests against the activity fixtures.
 */
#include "SamplePortal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// A request field may become part of a file name, never a path of its own.
bool safeName(const QString &text)
{
    return !text.isEmpty() && text != QLatin1String(".") && text != QLatin1String("..")
           && !text.contains(QLatin1Char('/')) && !text.contains(QLatin1Char('\\'))
           && !text.contains(QChar(0));
}

QByteArray contentTypeFor(const QString &fileName)
{
    // Only the last suffix counts and case is ignored, so "a.tar.GZ" is judged by "gz" and gets
    // octet-stream.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm") || suffix == QLatin1String("json"))
        return "text/html; charset=utf-8"; // the portal serves its JSON as text/html too
    if (suffix == QLatin1String("css"))
        return "text/css; charset=utf-8";
    if (suffix == QLatin1String("js"))
        return "application/javascript; charset=utf-8";
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return "image/jpeg";
    if (suffix == QLatin1String("png"))
        return "image/png";
    if (suffix == QLatin1String("gif"))
        return "image/gif";
    return "application/octet-stream";
}

HttpServerResponse notFound()
{
    return HttpServerResponse::text(404, "not found\n");
}

}

// The fixtures path is made absolute once, so the prefix check in staticFile compares like with
// like.
SamplePortal::SamplePortal(const QString &fixturesDir, const QString &baseUrl)
    : m_fixturesDir(QDir(fixturesDir).absolutePath()), m_baseUrl(baseUrl.toUtf8())
{
}

HttpServerResponse SamplePortal::handle(const HttpServerRequest &request)
{
    // A search needs f to be absent altogether; with f="" a request matches neither this rule nor
    // the next.
    if (request.path == QLatin1String("/default.php") && request.queryValue(QStringLiteral("mod")) == QLatin1String("search")
        && request.queryValue(QStringLiteral("f")).isNull())
        return searchAnswer(request);
    // Any other mod with a non-empty f is a module call, mod=activity_ticket included, so the
    // ticket rule below only sees requests without f.
    if (request.path == QLatin1String("/default.php") && !request.queryValue(QStringLiteral("mod")).isEmpty()
        && !request.queryValue(QStringLiteral("f")).isEmpty())
        return portalAnswer(request);
    if (request.path == QLatin1String("/default.php")
        && request.queryValue(QStringLiteral("mod")) == QLatin1String("activity_ticket")
        && request.queryValue(QStringLiteral("a")) == QLatin1String("create"))
        return ticketPage(request);

    // An /upload/ path that does not end in .jpg or .png gets an empty picture and falls through
    // to the static files.
    if (request.path.startsWith(QLatin1String("/upload/"))) {
        const QByteArray picture = m_pictures.picture(request.path);
        if (!picture.isEmpty()) {
            HttpServerResponse response;
            response.contentType = contentTypeFor(request.path);
            response.body = picture;
            return response;
        }
    }
    return staticFile(request.path);
}

QString SamplePortal::fixtureFile(const QString &mod, const QString &f, const HttpServerRequest &request) const
{
    // mod and f become a directory name and a file name, so each must pass safeName or there is no
    // fixture.
    if (!safeName(mod) || !safeName(f))
        return QString();
    const QDir dir(m_fixturesDir + QLatin1Char('/') + mod);
    bool numbered = false;
    // p counts only when it parses as a number: p=2 asks for a later page, while p=1, p=0 or p=x
    // all mean the first.
    const qlonglong page = request.queryValue(QStringLiteral("p")).toLongLong(&numbered);
    const bool laterPage = numbered && page > 1;
    // A multipart body's plain fields count as its form; its file parts choose nothing.
    QList<QPair<QString, QString>> partFields;
    for (const auto &part : request.parts) {
        if (part.fileName.isEmpty())
            partFields.append({part.name, QString::fromUtf8(part.data)});
    }
    // A variant named after one field of the request wins: query first, then the form, in order.
    // A variant is the first page of its list; a later page of it has a file of its own
    // (<f>@<name>=<value>@p=<n>.json), and past the last one written there is nothing more.
    const QList<QPair<QString, QString>> *const lists[] = {&request.query, &request.form, &partFields};
    for (const auto *fields : lists) {
        for (const auto &field : *fields) {
            // Field names must pass safeName; values only have to be free of separators and NUL,
            // because they follow f and '=' inside a single name.
            if (!safeName(field.first) || field.second.contains(QLatin1Char('/'))
                || field.second.contains(QLatin1Char('\\')) || field.second.contains(QChar(0)))
                continue;
            // Example: mod=news, f=list, cat=5 looks for news/list@cat=5.json, and with p=2 added
            // it looks for news/list@cat=5@p=2.json; mod, f and p are tried as fields too.
            const QString name = f + QLatin1Char('@') + field.first + QLatin1Char('=') + field.second;
            const QString variant = dir.filePath(name + QLatin1String(".json"));
            // A field named p is never paged itself: with p=2 it looks for list@p=2.json as a
            // variant of its own.
            if (!laterPage || field.first == QLatin1String("p")) {
                if (QFileInfo(variant).isFile())
                    return variant;
                continue;
            }
            const QString pageOfVariant = dir.filePath(name + QStringLiteral("@p=%1.json").arg(page));
            if (QFileInfo(pageOfVariant).isFile())
                return pageOfVariant;
            // The variant exists but this page of it does not, so the list has ended; nothing is
            // returned, and neither later fields nor the plain fixture are tried.
            if (QFileInfo(variant).isFile())
                return QString();
        }
    }
    // A page past the last one written has nothing more, as with the real portal; the plain
    // fixture is the first page.
    if (laterPage)
        return QString();
    // Only a first-page request with no matching variant reaches the plain fixture.
    const QString plain = dir.filePath(f + QLatin1String(".json"));
    return QFileInfo(plain).isFile() ? plain : QString();
}

HttpServerResponse SamplePortal::portalAnswer(const HttpServerRequest &request)
{
    HttpServerResponse response;
    response.contentType = "text/html; charset=utf-8";
    const QString file =
        fixtureFile(request.queryValue(QStringLiteral("mod")), request.queryValue(QStringLiteral("f")), request);
    QFile fixture(file);
    // A refused name, a missing file and an unreadable one all get the same empty result.
    if (file.isEmpty() || !fixture.open(QIODevice::ReadOnly)) {
        // A function nobody wrote a fixture for still gets a well-formed "nothing here" answer.
        response.body = R"({"result_code":"0"})";
        return response;
    }
    // {{BASE}} in a fixture becomes the configured base URL, so fixtures can hold links that
    // depend on where the portal is served.
    response.body = fixture.readAll().replace("{{BASE}}", m_baseUrl);
    return response;
}

HttpServerResponse SamplePortal::searchAnswer(const HttpServerRequest &request) const
{
    HttpServerResponse response;
    response.contentType = "text/html; charset=utf-8";
    QFile file(m_fixturesDir + QLatin1String("/search/hits.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        response.body = R"({"result_code":"0"})";
        return response;
    }
    // A missing level anywhere in this JSON gives an empty array, so a malformed hits file yields
    // no results instead of an error.
    const QJsonArray all = QJsonDocument::fromJson(file.readAll().replace("{{BASE}}", m_baseUrl))
                               .object()
                               .value(QStringLiteral("search"))
                               .toObject()
                               .value(QStringLiteral("search_list"))
                               .toArray();

    // The search words come from the form body, not the query; without search_key every page is
    // empty but still carries result_code 1.
    const QString words = request.formValue(QStringLiteral("search_key"));
    // Tags are stripped from titles before comparing, so markup inside a title does not split a
    // word.
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QJsonArray found;
    if (!words.isEmpty()) {
        for (const QJsonValue &hit : all) {
            const QString title = hit.toObject().value(QStringLiteral("Title")).toString().remove(tag);
            if (title.contains(words, Qt::CaseInsensitive))
                found.append(hit);
        }
    }

    bool ok = false;
    // A bad or non-positive ps falls back to 20, and a bad or non-positive p falls back to 1.
    qint64 pageSize = request.queryValue(QStringLiteral("ps")).toLongLong(&ok);
    if (!ok || pageSize < 1)
        pageSize = 20;
    qint64 page = request.queryValue(QStringLiteral("p")).toLongLong(&ok);
    if (!ok || page < 1)
        page = 1;
    QJsonArray shown;
    // Pages past the last one are empty; checked so that the first place cannot overflow.
    if (page - 1 <= found.size() / pageSize) {
        const qint64 first = (page - 1) * pageSize;
        for (qint64 n = first; n < found.size() && n - first < pageSize; ++n)
            shown.append(found.at(n));
    }
    QJsonObject answer;
    answer.insert(QStringLiteral("result_code"), QStringLiteral("1"));
    answer.insert(QStringLiteral("search"), QJsonObject{{QStringLiteral("search_list"), shown}});
    response.body = QJsonDocument(answer).toJson(QJsonDocument::Compact);
    return response;
}

HttpServerResponse SamplePortal::staticFile(const QString &path) const
{
    const QString root = m_fixturesDir + QLatin1String("/static");
    // cleanPath folds ".." segments, so a path that climbs out of root no longer starts with root
    // plus '/' and gets notFound.
    const QString file = QDir::cleanPath(root + QLatin1Char('/') + path);
    if (!file.startsWith(root + QLatin1Char('/')) || !QFileInfo(file).isFile())
        return notFound();
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return notFound();
    HttpServerResponse response;
    response.contentType = contentTypeFor(file);
    response.body = input.readAll();
    return response;
}

namespace {

QString md5Of(quint64 id)
{
    // The lower-case hex MD5 of the id's decimal text; 10001 is hashed as the five bytes "10001".
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArray::number(id), QCryptographicHash::Md5).toHex());
}

QString escapedHtml(const QString &text)
{
    return text.toHtmlEscaped();
}

}

HttpServerResponse SamplePortal::ticketPage(const HttpServerRequest &request) const
{
    // The real portal deciphers the ids with its key and checks them against their digests. The
    // sample has no key; it finds the activity and the reader by the digests alone, which is
    // enough to show that both arrived whole.
    const QString activityMd5 = request.queryValue(QStringLiteral("activity_id_md5")).toLower();
    const QString userMd5 = request.queryValue(QStringLiteral("user_id_md5")).toLower();
    // The ciphered ids only have to be present and non-empty; their content is never read.
    const bool ciphers = !request.queryValue(QStringLiteral("activity_id")).isEmpty()
                         && !request.queryValue(QStringLiteral("user_id")).isEmpty();

    QJsonObject activity;
    quint64 activityId = 0;
    const QDir dir(m_fixturesDir + QLatin1String("/activity"));
    static const QRegularExpression one(QStringLiteral("^get_one@activity_id=(\\d+)\\.json$"));
    // The first fixture whose id hashes to the requested digest ends the search, even when its
    // file cannot be read; that leaves activity empty and the ticket invalid.
    for (const QString &name : dir.entryList({QStringLiteral("get_one@activity_id=*.json")}, QDir::Files)) {
        const QRegularExpressionMatch match = one.match(name);
        if (!match.hasMatch() || md5Of(match.captured(1).toULongLong()) != activityMd5)
            continue;
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            activity = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("activity")).toObject();
        activityId = match.captured(1).toULongLong();
        break;
    }
    const quint64 sampleReader = 10001;
    // A valid ticket needs both ciphers, a found and non-empty activity, and the digest of the
    // single sample reader, 10001.
    const bool valid = ciphers && activityId != 0 && !activity.isEmpty() && userMd5 == md5Of(sampleReader);

    QString body;
    if (valid) {
        // Texts taken from the fixture are HTML-escaped before they go into the page.
        const QString title = escapedHtml(activity.value(QStringLiteral("ActivityTitle")).toString());
        const QString begin = escapedHtml(activity.value(QStringLiteral("BeginDate")).toString());
        const QString intro = escapedHtml(activity.value(QStringLiteral("ActivityIntro")).toString());
        // Example: activity 42 gives "0042 0001 " followed by the first four hex digits of the MD5
        // of 4210001, upper-cased.
        const QString code = QStringLiteral("%1 %2 %3")
                                 .arg(activityId, 4, 10, QLatin1Char('0'))
                                 .arg(sampleReader % 10000, 4, 10, QLatin1Char('0'))
                                 .arg(md5Of(activityId * 100000 + sampleReader).left(4).toUpper());
        body = QStringLiteral("<div class=\"ticket\"><div class=\"head\">电子券</div>"
                              "<h1>%1</h1>"
                              "<p><b>时间</b>：%2</p><p>%3</p>"
                              "<div class=\"code\">%4</div>"
                              "<p class=\"note\">凭此券入场，请在活动现场出示本页面。每人限用一次。</p></div>")
                   .arg(title, begin.isEmpty() ? QStringLiteral("另行通知") : begin,
                        intro, code);
    } else {
        body = QStringLiteral("<div class=\"ticket\"><div class=\"head\">电子券</div>"
                              "<h1>电子券无效</h1><p class=\"note\">没有找到这张电子券，请返回活动页重新生成。</p></div>");
    }
    HttpServerResponse response;
    response.contentType = "text/html; charset=utf-8";
    // The fixed page head is converted to UTF-8 and the ticket body is appended, so the whole page
    // is UTF-8, as its meta tag and content type declare.
    response.body = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                                   "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                                   "<title>电子券</title><style>"
                                   "body{margin:0;padding:16px;font-family:sans-serif;background:#f2f2f2;color:#333}"
                                   ".ticket{background:#fff;border-radius:8px;overflow:hidden;border:1px dashed #c8161d}"
                                   ".head{background:#c8161d;color:#fff;padding:10px 16px;font-size:18px}"
                                   "h1{font-size:20px;margin:16px}p{margin:8px 16px;font-size:15px}"
                                   ".code{margin:20px 16px;padding:14px;text-align:center;font:bold 24px monospace;"
                                   "letter-spacing:2px;background:#fafafa;border:1px solid #ddd}"
                                   ".note{color:#888;font-size:13px;padding-bottom:16px}"
                                   "</style></head><body>")
                        .toUtf8()
                    + body.toUtf8() + "</body></html>";
    return response;
}
