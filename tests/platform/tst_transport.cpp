// The transport in the odd cases a portal or a network can bring: packed streams cut short,
// content labels it does not know, redirects that would leave https, a write whose connection
// closes without an answer, and what it holds while nothing is on the wire.
#include "CurlTransport.h"
#include "HttpCalls.h"
#include "HttpClient.h"
#include "PortalStub.h"
#include "TestEnvironment.h"
#include "TestTls.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QSet>
#include <QTest>
#include <zlib.h>

namespace {

const QByteArray kAnswer = R"({"result_code":"1","document_news":{"document_news_list":[{"DocumentNewsId":"7","DocumentNewsTitle":"滨海大道通车"}]}})";

QByteArray deflated(const QByteArray &plain, bool zlibWrapped)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, zlibWrapped ? MAX_WBITS : -MAX_WBITS, 8,
                 Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&stream, uLong(plain.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(plain.constData()));
    stream.avail_in = uInt(plain.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// Of a packed stream, the first `fraction` of its bytes.
QByteArray cut(const QByteArray &packed, double fraction)
{
    return packed.left(qsizetype(packed.size() * fraction));
}

QString titleOf(const QJsonObject &answer)
{
    return answer.value("document_news")
        .toObject()
        .value("document_news_list")
        .toArray()
        .at(0)
        .toObject()
        .value("DocumentNewsTitle")
        .toString();
}

ScriptedReply redirectTo(int status, const QList<QByteArray> &locations)
{
    ScriptedReply reply{status, "text/html", "", 0, false};
    for (const QByteArray &location : locations)
        reply.headers.append({"Location", location});
    return reply;
}

QByteArray rawRedirect(int status, const QList<QByteArray> &locations)
{
    QByteArray answer = "HTTP/1.1 " + QByteArray::number(status) + " Moved\r\nContent-Length: 0\r\n";
    for (const QByteArray &location : locations)
        answer += "Location: " + location + "\r\n";
    return answer + "\r\n";
}

// A bare deflate stream whose first two bytes read as a zlib header (78 9c): a stored block of
// 0x9c bytes that is not the last, then a last stored block. Read as zlib, its "first block"
// has lengths that do not agree.
const QByteArray kStoredLikeZlibPlain = QByteArray(0x9c, 'a') + QByteArray("tail");
const QByteArray kStoredLikeZlib = QByteArray("\x78\x9c\x00\x63\xff", 5) + QByteArray(0x9c, 'a')
                                   + QByteArray("\x01\x04\x00\xfb\xfftail", 10);

const QByteArray kLoginPath = "/default.php?client=iphone&mod=user&f=login";
}

class TestTransport : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<PortalStub> m_portal;

    QString address(const QString &mod, const QString &f) const
    {
        return m_portal->baseUrl() + "/default.php?client=iphone&mod=" + mod + "&f=" + f;
    }

    // Six reads at once leave six connections open to the portal at `base` (its own address or
    // another name of it); then a pause, after which every connection open to the portal is
    // reset at its next request. `kept`: the highest connection number open then.
    [[nodiscard]] bool pauseWithConnectionsKept(const QString &base, quint64 *kept)
    {
        m_portal->reply("news", "list", ScriptedReply{200, "text/html", R"({"result_code":1})", 200, false});
        QList<std::shared_ptr<Outcome>> reads;
        for (int i = 0; i < HttpClient::MaxInFlight; ++i)
            reads.append(getJson(base + "/default.php?client=iphone&mod=news&f=list&i=" + QString::number(i)));
        const auto answered = [&reads]() {
            return std::all_of(reads.cbegin(), reads.cend(), [](const auto &r) { return r->answered; });
        };
        if (!QTest::qWaitFor(answered, 10000))
            return false;
        *kept = 0;
        for (const RecordedRequest &request : m_portal->requests())
            *kept = qMax(*kept, request.connection);
        m_portal->forgetConnections();
        return true;
    }

private slots:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_portal = std::make_unique<PortalStub>();
    }
    void cleanup()
    {
        // Nothing of this test is left on the wire for the next one.
        QTRY_VERIFY_WITH_TIMEOUT(HttpClient::onTheWire() == 0 && HttpClient::picturesOnTheWire() == 0, 20000);
        m_portal.reset();
        HttpClient::setTimeoutSeconds(30);
        m_env.reset();
    }

    // A packed answer is an answer only once its stream has reached its end mark: one cut short
    // fails, portal answer and picture alike, with a Content-Length or chunked, even when the
    // transfer itself ended cleanly; whole streams of every coding offered are read.
    void packedStreamsAreReadToTheirEndMark_data()
    {
        QTest::addColumn<bool>("chunked");
        QTest::addColumn<QByteArray>("coding");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("answered");
        const QByteArray gzip = PortalStub::gzip(kAnswer);
        const QByteArray brotli = PortalStub::brotli(kAnswer);
        const QByteArray zstd = PortalStub::zstd(kAnswer);
        for (const bool chunked : {false, true}) {
            const auto row = [chunked](const char *name, const QByteArray &coding, const QByteArray &body, bool answered) {
                QTest::addRow("%s%s", name, chunked ? ", chunked" : "") << chunked << coding << body << answered;
            };
            row("gzip whole", "gzip", gzip, true);
            row("gzip: only its 10-byte header", "gzip", gzip.left(10), false);
            row("gzip: no byte at all", "gzip", QByteArray(), false);
            row("gzip cut at 55%", "gzip", cut(gzip, 0.55), false);
            row("gzip without its 8-byte trailer", "gzip", gzip.chopped(8), false);
            row("br whole", "br", brotli, true);
            row("br: 3 bytes", "br", brotli.left(3), false);
            row("br cut in half", "br", cut(brotli, 0.5), false);
            row("zstd whole", "zstd", zstd, true);
            row("zstd cut in half", "zstd", cut(zstd, 0.5), false);
            row("deflate whole", "deflate", deflated(kAnswer, true), true);
            row("bare deflate whole", "deflate", deflated(kAnswer, false), true);
            row("deflate cut in half", "deflate", cut(deflated(kAnswer, true), 0.5), false);
            row("gzip then br", "gzip, br", PortalStub::brotli(gzip), true);
            row("gzip then br, the gzip cut", "gzip, br", PortalStub::brotli(cut(gzip, 0.6)), false);
        }
    }
    void packedStreamsAreReadToTheirEndMark()
    {
        QFETCH(bool, chunked);
        QFETCH(QByteArray, coding);
        QFETCH(QByteArray, body);
        QFETCH(bool, answered);
        ScriptedReply reply{200, "text/html", body, 0, false};
        reply.headers = {{"Content-Encoding", coding}};
        reply.chunked = chunked;
        m_portal->reply("packed", "list", reply);
        m_portal->replyPath("/upload/packed.jpg", reply);

        const auto json = getJson(address("packed", "list"));
        bool pictureEnded = false;
        const auto picture = getPicture(m_portal->baseUrl() + "/upload/packed.jpg", &pictureEnded);
        QTRY_VERIFY_WITH_TIMEOUT(json->ended() && pictureEnded, 10000);
        QVERIFY2(json->answered == answered, qPrintable(json->error));
        QVERIFY2(picture->error.isEmpty() == answered, qPrintable(picture->error));
        if (answered) {
            QCOMPARE(titleOf(json->object), QStringLiteral("滨海大道通车"));
            QCOMPARE(picture->body, kAnswer);
        } else {
            QVERIFY2(json->error.contains("does not unpack"), qPrintable(json->error));
            QVERIFY2(picture->error.contains("does not unpack"), qPrintable(picture->error));
            QVERIFY(picture->body.isEmpty());
        }
    }

    // Whole packed bodies are read whole, however they are put together: a gzip body of
    // several members (as gzip's own tool writes when files are joined), zstd frames whose
    // output ends on the decoder's buffer, a bare deflate stream whose first bytes happen to
    // read as a zlib header. Bytes after the end that are no further member fail the answer, as
    // libcurl failed them (bare deflate may leave up to four, a trailer some servers send).
    void wholePackedBodiesAreReadWhole_data()
    {
        QTest::addColumn<QByteArray>("coding");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("plain"); // null: the answer fails
        const QByteArray text = kAnswer.repeated(40);
        const qsizetype third = text.size() * 3 / 10;
        const auto gzip = [](const QList<QByteArray> &members) {
            QByteArray joined;
            for (const QByteArray &member : members)
                joined += PortalStub::gzip(member);
            return joined;
        };
        QTest::newRow("gzip, two members") << QByteArray("gzip") << gzip({text.left(third), text.mid(third)}) << text;
        QTest::newRow("gzip, three members, one empty")
            << QByteArray("gzip") << gzip({text.left(third), QByteArray(), text.mid(third)}) << text;
        QTest::newRow("gzip, then bytes of no member") << QByteArray("gzip") << PortalStub::gzip(text) + "junk"
                                                      << QByteArray();
        QTest::newRow("gzip, then zeros") << QByteArray("gzip") << PortalStub::gzip(text) + QByteArray(8, '\0')
                                         << QByteArray();
        QTest::newRow("gzip, then a member cut short")
            << QByteArray("gzip") << PortalStub::gzip(text) + PortalStub::gzip(text).left(12) << QByteArray();
        for (const qsizetype size : {65536, 131072, 262144, 1048576}) {
            const QByteArray exact = QByteArray(size, ' ').replace(0, kAnswer.size(), kAnswer);
            QTest::addRow("zstd, a frame of %lld bytes", qlonglong(size)) << QByteArray("zstd") << PortalStub::zstd(exact)
                                                                         << exact;
        }
        const QByteArray half(65536, 'z');
        QTest::newRow("zstd, two frames of 64 KiB") << QByteArray("zstd") << PortalStub::zstd(half) + PortalStub::zstd(half)
                                                    << half + half;
        const QByteArray skippable = QByteArray("\x50\x2a\x4d\x18\x03\x00\x00\x00" "abc", 11);
        QTest::newRow("zstd, then a skippable frame") << QByteArray("zstd") << PortalStub::zstd(text) + skippable << text;
        QTest::newRow("zstd, then a skippable frame cut short")
            << QByteArray("zstd") << PortalStub::zstd(text) + skippable.chopped(1) << QByteArray();
        QTest::newRow("zstd, then bytes of no frame") << QByteArray("zstd") << PortalStub::zstd(text) + "junk" << QByteArray();
        QTest::newRow("bare deflate opening with 78 9c") << QByteArray("deflate") << kStoredLikeZlib << kStoredLikeZlibPlain;
        QTest::newRow("bare deflate and a 4-byte trailer")
            << QByteArray("deflate") << deflated(text, false) + "\1\2\3\4" << text;
        QTest::newRow("bare deflate, then 5 bytes") << QByteArray("deflate") << deflated(text, false) + "\1\2\3\4\5"
                                                   << QByteArray();
        QTest::newRow("deflate, then bytes") << QByteArray("deflate") << deflated(text, true) + "junk" << QByteArray();
        QTest::newRow("br, then bytes") << QByteArray("br") << PortalStub::brotli(text) + "junk" << QByteArray();
    }
    void wholePackedBodiesAreReadWhole()
    {
        QFETCH(QByteArray, coding);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, plain);
        ScriptedReply reply{200, "application/octet-stream", body, 0, false};
        reply.headers = {{"Content-Encoding", coding}};
        m_portal->replyPath("/upload/whole.bin", reply);
        bool ended = false;
        const auto answer = getPicture(m_portal->baseUrl() + "/upload/whole.bin", &ended);
        QTRY_VERIFY_WITH_TIMEOUT(ended, 10000);
        if (plain.isNull()) {
            QVERIFY2(answer->error.contains("does not unpack"), qPrintable(answer->error));
            QVERIFY(answer->body.isEmpty());
        } else {
            QVERIFY2(answer->error.isEmpty(), qPrintable(answer->error));
            QCOMPARE(answer->body.size(), plain.size());
            QVERIFY(answer->body == plain);
        }
    }

    // A label that names no coding the program knows (some sites send their charset there) is
    // no packing: the body is read as it is, as browsers read it. A known label still has to
    // unpack.
    void labelsOfNoKnownCodingReadTheBodyAsItIs_data()
    {
        QTest::addColumn<QByteArray>("coding");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("answered");
        QTest::newRow("utf-8") << QByteArray("utf-8") << kAnswer << true;
        QTest::newRow("UTF-8, with other case") << QByteArray("UTF-8") << kAnswer << true;
        QTest::newRow("identity") << QByteArray("identity") << kAnswer << true;
        QTest::newRow("empty") << QByteArray("") << kAnswer << true;
        QTest::newRow("gzip beside utf-8") << QByteArray("gzip, utf-8") << PortalStub::gzip(kAnswer) << true;
        QTest::newRow("gzip, sent plain") << QByteArray("gzip") << kAnswer << false;
    }
    void labelsOfNoKnownCodingReadTheBodyAsItIs()
    {
        QFETCH(QByteArray, coding);
        QFETCH(QByteArray, body);
        QFETCH(bool, answered);
        ScriptedReply reply{200, "text/html", body, 0, false};
        reply.headers = {{"Content-Encoding", coding}};
        m_portal->reply("labelled", "list", reply);
        const auto json = getJson(address("labelled", "list"));
        QTRY_VERIFY_WITH_TIMEOUT(json->ended(), 10000);
        QVERIFY2(json->answered == answered, qPrintable(json->error));
        if (answered)
            QCOMPARE(titleOf(json->object), QStringLiteral("滨海大道通车"));
    }

    // A request that began on https never goes on over plain http, whatever the redirect's
    // status, on any hop, GET or POST; a redirect that names two places goes nowhere. The plain
    // host never sees the request, its form above all.
    void httpsNeverGoesOnOverHttp_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("post");
        QTest::addColumn<bool>("twoLocations"); // the http one first, an https one after it
        for (const int status : {300, 301, 302, 303, 304, 305, 306, 307, 308, 399}) {
            QTest::addRow("GET, %d", status) << status << false << false;
            QTest::addRow("form POST, %d", status) << status << true << false;
        }
        QTest::newRow("GET, 302 naming http then https") << 302 << false << true;
        QTest::newRow("form POST, 307 naming http then https") << 307 << true << true;
    }
    void httpsNeverGoesOnOverHttp()
    {
        QFETCH(int, status);
        QFETCH(bool, post);
        QFETCH(bool, twoLocations);
        TestAuthority authority;
        QSslCertificate certificate;
        QSslKey key;
        if (!authority.make() || !authority.makeHost("IP:127.0.0.1", true, &certificate, &key))
            QSKIP("openssl cannot make a certificate here");
        m_portal->reply("user", "login", ScriptedReply{200, "text/html", R"({"result_code":1})", 0, false});
        const QByteArray plain = m_portal->baseUrl().toUtf8() + kLoginPath;
        QList<QByteArray> locations{plain};
        TlsHost secure(certificate, key, [&](const QByteArray &) { return rawRedirect(status, locations); });
        if (twoLocations)
            locations.append(secure.baseUrl().toUtf8() + "/elsewhere");

        CurlTransport::setAuthoritiesForTests(authority.file().toLocal8Bit());
        FormFields form;
        form.set("UserAccount", "13800138000");
        form.set("UserPass", "SECRETPASS");
        const QString start = secure.baseUrl() + QString::fromUtf8(kLoginPath);
        const auto outcome = post ? postJson(start, form) : getJson(start);
        CurlTransport::setAuthoritiesForTests({});
        QTRY_VERIFY_WITH_TIMEOUT(outcome->ended(), 10000);
        QVERIFY(!outcome->answered);
        QCOMPARE(secure.targets.size(), 1);
        QTest::qWait(100);
        QCOMPARE(m_portal->requestCount(), 0);
    }

    // Redirects between http addresses and from http to https are followed as before, a POST
    // body going with a 307 or 308 and dropped for a 301, 302 or 303; a hop back from https
    // to http is refused on the way.
    void redirectsThatKeepOrRaiseSecurityAreFollowed_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("post");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QByteArray>("finalMethod");
        QTest::newRow("http to http, GET 302") << "plain" << 302 << false << true << QByteArray("GET");
        QTest::newRow("http to http, POST 307") << "plain" << 307 << true << true << QByteArray("POST");
        QTest::newRow("http to http, POST 308") << "plain" << 308 << true << true << QByteArray("POST");
        QTest::newRow("http to http, POST 302") << "plain" << 302 << true << true << QByteArray("GET");
        QTest::newRow("http to http, POST 303") << "plain" << 303 << true << true << QByteArray("GET");
        QTest::newRow("http to https, GET 301") << "up" << 301 << false << true << QByteArray("GET");
        QTest::newRow("http to https, POST 307") << "up" << 307 << true << true << QByteArray("POST");
        QTest::newRow("http to https to http, GET 302") << "up and down" << 302 << false << false << QByteArray();
        QTest::newRow("http to http, 302 naming two places") << "two places" << 302 << false << false << QByteArray();
    }
    void redirectsThatKeepOrRaiseSecurityAreFollowed()
    {
        QFETCH(QString, route);
        QFETCH(int, status);
        QFETCH(bool, post);
        QFETCH(bool, answered);
        QFETCH(QByteArray, finalMethod);
        TestAuthority authority;
        QSslCertificate certificate;
        QSslKey key;
        if (!authority.make() || !authority.makeHost("IP:127.0.0.1", true, &certificate, &key))
            QSKIP("openssl cannot make a certificate here");
        const QByteArray landing = m_portal->baseUrl().toUtf8() + "/default.php?client=iphone&mod=user&f=landed";
        m_portal->reply("user", "landed", ScriptedReply{200, "text/html", R"({"result_code":1})", 0, false});
        TlsHost secure(certificate, key, [&](const QByteArray &target) {
            if (route == "up and down")
                return rawRedirect(302, {landing});
            if (target.startsWith("/landed"))
                return QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 17\r\n\r\n"
                                  R"({"result_code":1})");
            return rawRedirect(404, {});
        });
        QList<QByteArray> locations{route == "plain" || route == "two places" ? landing
                                                                                : secure.baseUrl().toUtf8() + "/landed"};
        if (route == "two places")
            locations.append(landing);
        m_portal->reply("user", "login", redirectTo(status, locations));

        CurlTransport::setAuthoritiesForTests(authority.file().toLocal8Bit());
        FormFields form;
        form.set("UserAccount", "13800138000");
        const auto outcome = post ? postJson(address("user", "login"), form) : getJson(address("user", "login"));
        CurlTransport::setAuthoritiesForTests({});
        QTRY_VERIFY_WITH_TIMEOUT(outcome->ended(), 10000);
        QVERIFY2(outcome->answered == answered, qPrintable(outcome->error));
        const QList<RecordedRequest> landed = m_portal->requestsOf("user", "landed");
        if (route == "plain" && answered) {
            QCOMPARE(landed.size(), 1);
            QCOMPARE(landed.at(0).method, finalMethod);
            QCOMPARE(landed.at(0).formPairs(), finalMethod == "POST" ? QStringList{"UserAccount=13800138000"}
                                                                     : QStringList{});
        } else if (route == "up" && answered) {
            QCOMPARE(secure.targets, QList<QByteArray>{"/landed"});
        } else {
            QCOMPARE(landed.size(), 0);
        }
    }

    // A write whose connection closes without an answer is sent again once at most, where the
    // kept-open connection it went on turns out closed, not once more for every connection
    // open to the portal; the page hears of the failure. Reads may be tried again.
    void aDroppedWriteReachesTheServerAtMostTwice_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("form POST") << "form";
        QTest::newRow("forum reply, 540 KB multipart") << "multipart";
    }
    void aDroppedWriteReachesTheServerAtMostTwice()
    {
        QFETCH(QString, kind);
        // Six reads at once leave six connections open to the portal.
        m_portal->reply("news", "list", ScriptedReply{200, "text/html", R"({"result_code":1})", 200, false});
        QList<std::shared_ptr<Outcome>> reads;
        for (int i = 0; i < HttpClient::MaxInFlight; ++i)
            reads.append(getJson(address("news", "list") + "&i=" + QString::number(i)));
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(reads.cbegin(), reads.cend(), [](const auto &r) { return r->answered; }),
                                 10000);
        QSet<quint64> connections;
        for (const RecordedRequest &request : m_portal->requests())
            connections.insert(request.connection);
        QCOMPARE(connections.size(), HttpClient::MaxInFlight);

        ScriptedReply dropped{200, "text/html", "", 0, false};
        dropped.closeWithoutAnswer = true;
        m_portal->reply("forum_post", "reply", dropped);
        FormFields form;
        form.set("Content", "回复内容");
        const QString target = address("forum_post", "reply");
        const auto write = kind == "form"
                               ? postJson(target, form)
                               : postMultipartJson(target, form,
                                                   {{"img0", "img0.jpg", "image/jpeg", QByteArray(540 * 1024, 'j')}});
        QTRY_VERIFY_WITH_TIMEOUT(write->ended(), 10000);
        QVERIFY(!write->answered);
        QTest::qWait(200);
        const int arrived = int(m_portal->requestsOf("forum_post", "reply").size());
        qInfo("the write reached the server %d times", arrived);
        QVERIFY2(arrived >= 1 && arrived <= 1 + CurlTransport::MaxResends, qPrintable(QString::number(arrived)));

        // The portal well again: the next write goes through, once.
        m_portal->replyJson("forum_post", "reply", R"({"result_code":1})");
        m_portal->clearRequests();
        const auto again = postJson(target, form);
        QTRY_VERIFY_WITH_TIMEOUT(again->ended(), 10000);
        QVERIFY2(again->answered, qPrintable(again->error));
        QCOMPARE(m_portal->requestsOf("forum_post", "reply").size(), 1);
    }

    // After a pause the kept connections may all be dead (the server, or a phone network's NAT,
    // forgot them and resets each at its next request). A request that went out on one is sent
    // once more, on a new connection: it goes through, and reaches the server once. A read
    // likewise, rather than trying each dead connection in turn.
    void aWriteAfterAPauseGoesThroughOverDeadConnections_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("pauses");
        QTest::newRow("form POST") << "form" << 1;
        QTest::newRow("forum reply, 540 KB multipart") << "multipart" << 1;
        // Whether the dead connection shows before the body has gone out (libcurl then tries
        // again itself) or while it goes (libcurl gives up at once) is down to timing: many
        // pauses meet both.
        QTest::newRow("forum reply, 540 KB multipart, many pauses") << "multipart" << 16;
        QTest::newRow("read") << "get" << 1;
    }
    void aWriteAfterAPauseGoesThroughOverDeadConnections()
    {
        QFETCH(QString, kind);
        QFETCH(int, pauses);
        m_portal->reply("news", "list", ScriptedReply{200, "text/html", R"({"result_code":1})", 200, false});
        m_portal->replyJson("forum_post", "reply", R"({"result_code":1})");
        FormFields form;
        form.set("Content", "回复内容");
        const QString target = address("forum_post", "reply");
        for (int pause = 0; pause < pauses; ++pause) {
            m_portal->clearRequests();
            QList<std::shared_ptr<Outcome>> reads;
            for (int i = 0; i < HttpClient::MaxInFlight; ++i)
                reads.append(getJson(address("news", "list") + "&i=" + QString::number(i)));
            QTRY_VERIFY_WITH_TIMEOUT(
                std::all_of(reads.cbegin(), reads.cend(), [](const auto &r) { return r->answered; }), 10000);
            quint64 kept = 0;
            for (const RecordedRequest &request : m_portal->requests())
                kept = qMax(kept, request.connection);
            const int deadBefore = m_portal->connectionsReset();
            m_portal->forgetConnections();

            const auto write =
                kind == "get"    ? getJson(target)
                : kind == "form" ? postJson(target, form)
                                 : postMultipartJson(target, form,
                                                     {{"img0", "img0.jpg", "image/jpeg", QByteArray(540 * 1024, 'j')}});
            QTRY_VERIFY_WITH_TIMEOUT(write->ended(), 10000);
            const QList<RecordedRequest> arrived = m_portal->requestsOf("forum_post", "reply");
            qInfo("sent on %d dead connections, then %d times", m_portal->connectionsReset() - deadBefore,
                  int(arrived.size()));
            QVERIFY2(write->answered, qPrintable(write->error));
            QCOMPARE(arrived.size(), 1);
            QVERIFY(arrived.at(0).connection > kept);
            if (kind == "form")
                QCOMPARE(arrived.at(0).formPairs(), QStringList{"Content=回复内容"});
            if (kind == "multipart")
                QCOMPARE(arrived.at(0).parts.size(), 2);
        }
    }

    // After a pause a redirect's hop may meet a dead connection too. It is sent again as libcurl
    // was about to send it: after a 301, 302 or 303 of a form POST a GET without the form (the
    // password goes to no address it was not posted to), after a 307 or 308 the same POST; its
    // request line and header lines, in order, as the same hop carries them when no connection
    // is dead. The write reaches the server once and is answered, however many of the
    // connections it meets on its way are dead: the hop's own resend is not the write's.
    void aRedirectsHopIsSentAgainAsItWasAboutToGo_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("otherHost");
        QTest::addColumn<QByteArray>("method");
        for (const int status : {301, 302, 303, 307, 308}) {
            const QByteArray method = status == 307 || status == 308 ? "POST" : "GET";
            // The write and its hop each meet a dead connection.
            QTest::addRow("%d to the same host", status) << status << false << method;
            // The write goes on a live connection, its hop meets a dead one.
            QTest::addRow("%d to another host", status) << status << true << method;
        }
    }
    void aRedirectsHopIsSentAgainAsItWasAboutToGo()
    {
        QFETCH(int, status);
        QFETCH(bool, otherHost);
        QFETCH(QByteArray, method);
        PortalStub other;
        PortalStub &first = otherHost ? other : *m_portal;
        m_portal->replyPath("/landing", ScriptedReply{200, "text/html", R"({"result_code":1})", 0, false});
        // The redirect sets a cookie for its hop alone, which the hop carries.
        ScriptedReply redirect =
            redirectTo(status, {otherHost ? m_portal->baseUrl().toUtf8() + "/landing" : QByteArray("/landing")});
        redirect.headers.append({QByteArray("Set-Cookie"), QByteArray("via=redirect; Path=/landing")});
        first.reply("user", "login", redirect);
        const auto landed = [this]() {
            QList<RecordedRequest> found;
            for (const RecordedRequest &request : m_portal->requests())
                if (request.path == QLatin1String("/landing"))
                    found.append(request);
            return found;
        };
        FormFields form;
        form.set("UserAccount", "13800138000");
        form.set("UserPass", "SECRETPASS");
        const QString login = first.baseUrl() + QString::fromUtf8(kLoginPath);

        // The hop as libcurl sends it when no connection is dead.
        const auto control = postJson(login, form);
        QTRY_VERIFY_WITH_TIMEOUT(control->ended(), 10000);
        QVERIFY2(control->answered, qPrintable(control->error));
        QCOMPARE(landed().size(), 1);
        const RecordedRequest expected = landed().at(0);
        QCOMPARE(expected.method, method);
        QCOMPARE(expected.header("Cookie"), QByteArray("via=redirect"));

        quint64 kept = 0;
        QVERIFY(pauseWithConnectionsKept(m_portal->baseUrl(), &kept));
        m_portal->clearRequests();
        first.clearRequests();
        const int deadBefore = m_portal->connectionsReset();
        const auto write = postJson(login, form);
        QTRY_VERIFY_WITH_TIMEOUT(write->ended(), 10000);
        QVERIFY2(write->answered, qPrintable(write->error));
        const int dead = m_portal->connectionsReset() - deadBefore;
        qInfo("met %d dead connections", dead);
        QVERIFY(dead >= (otherHost ? 1 : 2));
        QCOMPARE(first.requestsOf("user", "login").size(), 1);
        const QList<RecordedRequest> hops = landed();
        QCOMPARE(hops.size(), 1);
        const RecordedRequest &hop = hops.at(0);
        QVERIFY(hop.connection > kept);
        QCOMPARE(hop.method, method);
        QCOMPARE(hop.target, expected.target);
        QCOMPARE(hop.headers, expected.headers);
        QCOMPARE(hop.body, expected.body);
        const QStringList posted{"UserAccount=13800138000", "UserPass=SECRETPASS"};
        QCOMPARE(hop.formPairs(), method == "POST" ? posted : QStringList());
    }

    // The redirects followed before a hop is sent again count with those after it: a request
    // whose hops meet dead connections stops at the same limit as any other.
    void theRedirectLimitHoldsForHopsSentAgain_data()
    {
        QTest::addColumn<int>("redirects");
        QTest::newRow("as many as are followed") << int(CurlTransport::MaxRedirects);
        QTest::newRow("one more") << int(CurlTransport::MaxRedirects + 1);
    }
    void theRedirectLimitHoldsForHopsSentAgain()
    {
        QFETCH(int, redirects);
        for (int hop = 1; hop <= redirects; ++hop)
            m_portal->replyPath("/hop/" + QString::number(hop), redirectTo(302, {"/hop/" + QByteArray::number(hop + 1)}));
        const QString end = "/hop/" + QString::number(redirects + 1);
        m_portal->replyPath(end, ScriptedReply{200, "text/html", R"({"result_code":1})", 0, false});
        quint64 kept = 0;
        QVERIFY(pauseWithConnectionsKept(m_portal->baseUrl(), &kept));
        const int deadBefore = m_portal->connectionsReset();
        const auto read = getJson(m_portal->baseUrl() + "/hop/1");
        QTRY_VERIFY_WITH_TIMEOUT(read->ended(), 20000);
        const int dead = m_portal->connectionsReset() - deadBefore;
        qInfo("met %d dead connections", dead);
        QVERIFY(dead >= 3);
        const bool followed = redirects <= CurlTransport::MaxRedirects;
        QVERIFY2(read->answered == followed, qPrintable(read->error));
        const QList<RecordedRequest> requests = m_portal->requests();
        QCOMPARE(std::count_if(requests.cbegin(), requests.cend(), [&end](const auto &r) { return r.path == end; }),
                 followed ? 1 : 0);
    }

    // A request sent again carries the session's cookies as its first attempt did, and a cookie
    // its answer sets is kept for the requests after it.
    void aRequestSentAgainKeepsTheSessionsCookies()
    {
        // By another name, so that the cookies stay away from the other tests' requests.
        const QString base = m_portal->baseUrl().replace("127.0.0.1", "localhost");
        const QString call = base + "/default.php?client=iphone&mod=";
        ScriptedReply login{200, "text/html", R"({"result_code":1})", 0, false};
        login.headers = {{"Set-Cookie", "sid=abc123; Path=/"}};
        m_portal->reply("user", "login", login);
        ScriptedReply posted{200, "text/html", R"({"result_code":1})", 0, false};
        posted.headers = {{"Set-Cookie", "seen=1; Path=/"}};
        m_portal->reply("forum_post", "reply", posted);
        m_portal->replyJson("user", "info", R"({"result_code":1})");
        FormFields account;
        account.set("UserAccount", "13800138000");
        const auto signedIn = postJson(call + "user&f=login", account);
        QTRY_VERIFY_WITH_TIMEOUT(signedIn->ended(), 10000);
        QVERIFY2(signedIn->answered, qPrintable(signedIn->error));

        quint64 kept = 0;
        QVERIFY(pauseWithConnectionsKept(base, &kept));
        const int deadBefore = m_portal->connectionsReset();
        FormFields form;
        form.set("Content", "回复内容");
        const auto write = postJson(call + "forum_post&f=reply", form);
        QTRY_VERIFY_WITH_TIMEOUT(write->ended(), 10000);
        QVERIFY2(write->answered, qPrintable(write->error));
        // Another pause: the connection the write went on is dead too.
        m_portal->forgetConnections();
        const auto read = getJson(call + "user&f=info");
        QTRY_VERIFY_WITH_TIMEOUT(read->ended(), 10000);
        QVERIFY2(read->answered, qPrintable(read->error));

        QCOMPARE(m_portal->connectionsReset() - deadBefore, 2);
        const QList<RecordedRequest> writes = m_portal->requestsOf("forum_post", "reply");
        QCOMPARE(writes.size(), 1);
        QVERIFY(writes.at(0).connection > kept);
        QCOMPARE(writes.at(0).header("Cookie"), QByteArray("sid=abc123"));
        const QList<RecordedRequest> reads = m_portal->requestsOf("user", "info");
        QCOMPARE(reads.size(), 1);
        // In libcurl's order: the longer name first.
        QCOMPARE(reads.at(0).header("Cookie"), QByteArray("seen=1; sid=abc123"));
    }

    // With nothing on the wire the network threads sleep: no clock of their own wakes them.
    void idleNetworkThreadsSleep()
    {
        m_portal->replyJson("news", "list", R"({"result_code":1})");
        m_portal->replyPath("/upload/a.jpg", ScriptedReply{200, "image/jpeg", "\xff\xd8jpeg", 0, false});
        const auto json = getJson(address("news", "list"));
        bool pictureEnded = false;
        getPicture(m_portal->baseUrl() + "/upload/a.jpg", &pictureEnded);
        QTRY_VERIFY_WITH_TIMEOUT(json->ended() && pictureEnded, 10000);
        QTest::qWait(300);
        const quint64 before = HttpClient::networkWakeUps();
        QTest::qWait(2500);
        QCOMPARE(HttpClient::networkWakeUps(), before);

        // And a request after the sleep is still taken at once.
        const auto later = getJson(address("news", "list"));
        QTRY_VERIFY_WITH_TIMEOUT(later->ended(), 5000);
        QVERIFY2(later->answered, qPrintable(later->error));
    }

    // Connections are kept open between bursts, so that the next page's requests find them open
    // rather than opening (and on https, shaking hands) again: never more than a host may have
    // on the wire at once, however many hosts share the pool.
    void connectionsAreKeptBetweenBursts_data()
    {
        QTest::addColumn<bool>("pictures");
        QTest::addColumn<int>("hosts");
        QTest::newRow("pictures from one host") << true << 1;
        QTest::newRow("pictures from five hosts") << true << 5;
        QTest::newRow("portal answers") << false << 1;
    }
    void connectionsAreKeptBetweenBursts()
    {
        QFETCH(bool, pictures);
        QFETCH(int, hosts);
        std::vector<std::unique_ptr<PortalStub>> others;
        QStringList bases{m_portal->baseUrl()};
        for (int h = 1; h < hosts; ++h) {
            others.push_back(std::make_unique<PortalStub>());
            bases.append(others.back()->baseUrl());
        }
        const int rounds = 4;
        const int perRound = 50;
        // Answers that take different times, as real ones do, so that a burst's last requests
        // end one by one.
        for (int i = 0; i < perRound; ++i) {
            const int delayMs = 5 + (i * 7) % 40;
            const ScriptedReply picture{200, "image/jpeg", "\xff\xd8jpeg", delayMs, false};
            m_portal->replyPath("/upload/p" + QString::number(i) + ".jpg", picture);
            for (const auto &other : others)
                other->replyPath("/upload/p" + QString::number(i) + ".jpg", picture);
            m_portal->replyWhere("news", "list", "i", QString::number(i),
                                 ScriptedReply{200, "text/html", R"({"result_code":1})", delayMs, false});
        }
        for (int round = 0; round < rounds; ++round) {
            auto ended = std::make_shared<int>(0);
            for (int i = 0; i < perRound; ++i) {
                const QString n = QString::number(i);
                if (pictures) {
                    HttpClient::getRaw(bases.at(i % hosts) + "/upload/p" + n + ".jpg",
                                       [ended](const HttpAnswer &) { ++*ended; });
                } else {
                    HttpClient::get(
                        address("news", "list") + "&i=" + n, [ended](const auto &) { ++*ended; },
                        [ended](const auto &) { ++*ended; });
                }
            }
            QTRY_COMPARE_WITH_TIMEOUT(*ended, perRound, 20000);
            QTest::qWait(100); // a page later
        }
        QList<PortalStub *> stubs{m_portal.get()};
        for (const auto &other : others)
            stubs.append(other.get());
        qsizetype connections = 0;
        qsizetype requests = 0;
        for (PortalStub *stub : stubs) {
            QSet<quint64> ofHost;
            for (const RecordedRequest &request : stub->requests())
                ofHost.insert(request.connection);
            connections += ofHost.size();
            requests += stub->requestCount();
        }
        QCOMPARE(requests, qsizetype(rounds * perRound));
        qInfo("%lld connections for %d requests", qint64(connections), rounds * perRound);
        const int bound = pictures ? HttpClient::MaxPicturesPerHost : HttpClient::MaxInFlight;
        QVERIFY2(connections <= bound * hosts, qPrintable(QString::number(connections)));
    }
};

QTEST_GUILESS_MAIN(TestTransport)
#include "tst_transport.moc"
