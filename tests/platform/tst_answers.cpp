// How requests go and answers are read: with the headers they always had, against their size
// limit as they arrive, whatever the transfer or content encoding, failing when they do not
// unpack, cut off when their header section never ends, and with damaged texts read as a
// browser reads them.
#include "CurlTransport.h"
#include "HttpCalls.h"
#include "HttpClient.h"
#include "MiniHttpServer.h"
#include "PortalStub.h"
#include "TestEnvironment.h"
#include "TestTls.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QCoreApplication>
#include <algorithm>

namespace {
// What loopback connections hold between the stub and the client beyond what the client has
// read: the sockets' buffers on both ends.
const qint64 kInFlightBytes = 12 * 1024 * 1024;
// The opening of an answer whose padding never ends.
const QByteArray kEndlessOpening = "{\"result_code\":\"1\",\"pad\":\"";

QByteArray listAnswer(const QList<QByteArray> &titles)
{
    QByteArray rows;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        if (i > 0)
            rows += ',';
        rows += "{\"DocumentNewsId\":\"" + QByteArray::number(i + 1) + "\",\"DocumentNewsTitle\":\"" + titles.at(i)
                + "\"}";
    }
    return "{\"result_code\":\"1\",\"document_news\":{\"document_news_list\":[" + rows + "]}}";
}

// Holds up every call handed to the main thread from another one.
class SlowCalls : public QObject
{
protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MetaCall)
            QThread::usleep(500);
        return false;
    }
};

// Qt's network layer sent the system locale's language, and English after any other.
QByteArray expectedAcceptLanguage()
{
    const QString locale = QLocale::system().name().replace('_', '-');
    if (locale == "C")
        return "en,*";
    return locale.toLatin1() + (locale.startsWith("en-") ? ",*" : ",en,*");
}

QStringList titlesOf(const QJsonObject &answer)
{
    QStringList titles;
    const QJsonArray rows = answer.value("document_news").toObject().value("document_news_list").toArray();
    for (const QJsonValue &row : rows)
        titles.append(row.toObject().value("DocumentNewsTitle").toString());
    return titles;
}
}

class TestAnswers : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<PortalStub> m_portal;

private slots:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_portal = std::make_unique<PortalStub>();
    }
    void cleanup()
    {
        m_portal.reset();
        HttpClient::setTimeoutSeconds(30);
        HttpClient::setMaxAnswerBytes(0);
        m_env.reset();
    }

    // Answers that never end fail with the size error long before their time limit, on every
    // kind of request (a picture at its own, lower limit).
    void endlessAnswersFailAtTheirLimit()
    {
        HttpClient::setTimeoutSeconds(60);
        m_portal->reply("endless", "list", ScriptedReply{200, "text/html", kEndlessOpening, 0, false, true});
        m_portal->replyPath("/upload/endless.jpg", ScriptedReply{200, "image/jpeg", "\xff\xd8\xff", 0, false, true});
        const QString address = m_portal->baseUrl() + "/default.php?client=iphone&mod=endless&f=list";
        QVERIFY(HttpClient::maxPictureBytes() < HttpClient::maxAnswerBytes());

        struct Outcome
        {
            QString kind;
            qint64 limit = 0;
            std::optional<QString> error;
        };
        auto outcomes = std::make_shared<QList<Outcome>>();
        const auto expect = [outcomes](const QString &kind, qint64 limit) {
            outcomes->append({kind, limit, std::nullopt});
            const qsizetype at = outcomes->size() - 1;
            return [outcomes, at](const QString &error) { (*outcomes)[at].error = error; };
        };
        const auto answered = [](const auto &failure) {
            return [failure](const HttpClient::JsonAnswer &) { failure(QStringLiteral("answered")); };
        };
        const auto form = expect("form POST", HttpClient::maxAnswerBytes());
        HttpClient::postForm(address, FormFields(), answered(form), form);
        const auto get = expect("GET", HttpClient::maxAnswerBytes());
        HttpClient::get(address, answered(get), get);
        const auto multipart = expect("multipart POST", HttpClient::maxAnswerBytes());
        HttpClient::postMultipart(address, FormFields(), {{"img0", "img0.jpg", "image/jpeg", "jpeg"}},
                                  answered(multipart), multipart);
        const auto picture = expect("picture", HttpClient::maxPictureBytes());
        HttpClient::getRaw(m_portal->baseUrl() + "/upload/endless.jpg",
                           [picture](const HttpAnswer &answer) { picture(answer.error); });

        // The main thread slower at taking what the network thread hands it than that thread is
        // at reading, as on a busy phone: it must not fall behind what the answers bring.
        SlowCalls slow;
        QCoreApplication::instance()->installEventFilter(&slow);
        const auto allFailed = [outcomes] {
            return std::all_of(outcomes->cbegin(), outcomes->cend(), [](const Outcome &o) { return o.error; });
        };
        // A fraction of the time limit.
        QTRY_VERIFY_WITH_TIMEOUT(allFailed(), 20000);
        QCoreApplication::instance()->removeEventFilter(&slow);
        for (const Outcome &outcome : std::as_const(*outcomes))
            QVERIFY2(outcome.error->contains(QStringLiteral("larger than %1 bytes").arg(outcome.limit)),
                     qPrintable(outcome.kind + ": " + *outcome.error));
        // The client read no further than its limit and what the connection holds on its way:
        // it did not drain the socket faster than it checked what came.
        const QList<RecordedRequest> requests = m_portal->requests();
        QCOMPARE(requests.size(), 4);
        for (const RecordedRequest &request : requests) {
            const qint64 limit = request.path.endsWith(".jpg") ? HttpClient::maxPictureBytes()
                                                               : HttpClient::maxAnswerBytes();
            QVERIFY2(request.endlessBytesWritten() < limit + kInFlightBytes,
                     qPrintable(QStringLiteral("%1 %2: %3 bytes written")
                                    .arg(request.method, request.target)
                                    .arg(request.endlessBytesWritten())));
        }
    }

    // A compressed answer is held to its limit as it is inflated, not by what came on the wire.
    void compressedAnswersAreHeldToTheirLimit_data()
    {
        QTest::addColumn<int>("padBytes");
        QTest::addColumn<bool>("fits");
        QTest::newRow("within the limit") << 100 * 1024 << true;
        QTest::newRow("past the limit once inflated") << 3 * 512 * 1024 << false;
    }
    void compressedAnswersAreHeldToTheirLimit()
    {
        QFETCH(int, padBytes);
        QFETCH(bool, fits);
        const qint64 limit = 1024 * 1024;
        HttpClient::setMaxAnswerBytes(limit);
        // Hex digits of a random stream: they shrink to about half, well under the limit.
        QRandomGenerator random(11);
        QByteArray pad;
        while (pad.size() < padBytes)
            pad += QByteArray::number(random.generate64(), 16);
        const QByteArray json = "{\"result_code\":\"1\",\"pad\":\"" + pad + "\"}";
        const QByteArray deflated = qCompress(json, 9).mid(4); // the zlib stream without Qt's length
        QVERIFY(deflated.size() < limit);
        ScriptedReply compressed{200, "text/html", deflated, 0, false, false};
        compressed.headers = {{"Content-Encoding", "deflate"}};
        m_portal->reply("compressed", "list", compressed);

        std::optional<QString> error;
        std::optional<QJsonObject> answer;
        HttpClient::get(m_portal->baseUrl() + "/default.php?client=iphone&mod=compressed&f=list",
                        [&answer](const HttpClient::JsonAnswer &got) { answer = got.object; },
                        [&error](const QString &text) { error = text; });
        QTRY_VERIFY_WITH_TIMEOUT(answer || error, 20000);
        if (fits) {
            QVERIFY2(answer, qPrintable(error.value_or(QString())));
            QCOMPARE(answer->value("pad").toString().size(), pad.size());
        } else {
            QVERIFY2(error && error->contains(QStringLiteral("larger than %1 bytes").arg(limit)),
                     qPrintable(error.value_or(QStringLiteral("answered"))));
        }
    }

    // Every request carries the header lines it carried over Qt's network layer, and no others.
    void requestsCarryTheHeadersTheyAlwaysHad_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("extra"); // beyond those of every request
        QTest::newRow("GET") << "GET" << QStringList{};
        QTest::newRow("form POST") << "form"
                                   << QStringList{"Content-Type: application/x-www-form-urlencoded", "Content-Length: 7"};
        QTest::newRow("multipart POST") << "multipart" << QStringList{"Content-Type", "MIME-Version: 1.0", "Content-Length"};
        QTest::newRow("picture") << "picture" << QStringList{};
    }
    void requestsCarryTheHeadersTheyAlwaysHad()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, extra);
        m_portal->replyJson("headers", "list", R"({"result_code":1})");
        const QString address = m_portal->baseUrl() + "/default.php?client=iphone&mod=headers&f=list";
        const auto ignore = [](const auto &...) {};
        FormFields form;
        form.set("a", "1");
        form.set("b", "2");
        if (kind == "GET")
            HttpClient::get(address, ignore, ignore);
        else if (kind == "form")
            HttpClient::postForm(address, form, ignore, ignore);
        else if (kind == "multipart")
            HttpClient::postMultipart(address, form, {{"img0", "img0.jpg", "image/jpeg", "jpeg"}}, ignore, ignore);
        else
            HttpClient::getRaw(address, ignore);
        QVERIFY(m_portal->waitForRequests(1));

        QStringList expected{"Host: 127.0.0.1:" + QString::number(m_portal->port()), "Connection: Keep-Alive",
                             "Accept-Encoding: zstd, br, gzip, deflate",
                             "Accept-Language: " + expectedAcceptLanguage(), "User-Agent: Mozilla/5.0"};
        expected += extra;
        QStringList sent;
        const RecordedRequest request = m_portal->requests().at(0);
        for (const auto &header : request.headers) {
            const QString line = QString::fromLatin1(header.first + ": " + header.second);
            // Where the value differs by request only the name is compared.
            sent.append(expected.contains(line) ? line : QString::fromLatin1(header.first));
        }
        expected.sort();
        sent.sort();
        QCOMPARE(sent, expected);
    }

    // A multipart body is framed as before: each part opened by the boundary line, its headers,
    // an empty line, the body untouched; the closing boundary last.
    void multipartBodiesAreFramedAsBefore()
    {
        m_portal->replyJson("forum_post", "create", R"({"result_code":1})");
        FormFields form;
        form.set("Title", "标题 & \"引号\"");
        form.set("UserAccount", "13800138000");
        const QByteArray jpeg("\xff\xd8\xff\xe0\r\n--not a boundary\r\n\x00\xff\xd9", 24);
        HttpClient::postMultipart(m_portal->baseUrl() + "/default.php?client=iphone&mod=forum_post&f=create", form,
                                  {{"img0", "img0.jpg", "image/jpeg", jpeg}, {"img1", "图.jpg", "image/jpeg", "x"}},
                                  [](const auto &) {}, [](const auto &) {});
        QVERIFY(m_portal->waitForRequests(1));
        const RecordedRequest request = m_portal->requests().at(0);
        const QRegularExpressionMatch type =
            QRegularExpression("^multipart/form-data; boundary=(boundary_\\.oOo\\._[A-Za-z0-9+/]{32})$")
                .match(QString::fromLatin1(request.contentType));
        QVERIFY2(type.hasMatch(), request.contentType.constData());
        const QByteArray boundary = type.captured(1).toLatin1();
        const QByteArray expected = "--" + boundary + "\r\n"
                                    "Content-Disposition: form-data; name=\"Title\"\r\n\r\n"
                                    + QString("标题 & \"引号\"").toUtf8() + "\r\n"
                                    "--" + boundary + "\r\n"
                                    "Content-Disposition: form-data; name=\"UserAccount\"\r\n\r\n"
                                    "13800138000\r\n"
                                    "--" + boundary + "\r\n"
                                    "Content-Disposition: form-data; name=\"img0\"; filename=\"img0.jpg\"\r\n"
                                    "Content-Type: image/jpeg\r\n\r\n"
                                    + jpeg + "\r\n"
                                    "--" + boundary + "\r\n"
                                    "Content-Disposition: form-data; name=\"img1\"; filename=\""
                                    + QString("图.jpg").toUtf8() + "\"\r\n"
                                    "Content-Type: image/jpeg\r\n\r\n"
                                    "x\r\n"
                                    "--" + boundary + "--\r\n";
        QCOMPARE(request.body, expected);
        QCOMPARE(request.header("Content-Length"), QByteArray::number(expected.size()));
    }

    // Cookies the portal sets are kept and sent back, as the network layer's cookie jar did.
    void cookiesAreKeptAndSentBack()
    {
        ScriptedReply login{200, "text/html", R"({"result_code":1})", 0, false};
        login.headers = {{"Set-Cookie", "sid=abc123; Path=/"}};
        m_portal->reply("user", "login", login);
        m_portal->replyJson("user", "info", R"({"result_code":1})");
        const QString base = m_portal->baseUrl() + "/default.php?client=iphone&mod=user&f=";
        const auto first = getJson(base + "login");
        QTRY_VERIFY(first->ended());
        const auto second = getJson(base + "info");
        QTRY_VERIFY(second->ended());
        const auto infos = m_portal->requestsOf("user", "info");
        QCOMPARE(infos.size(), 1);
        QCOMPARE(infos.at(0).header("Cookie"), QByteArray("sid=abc123"));
    }

    // Answers that set many large cookies do not make every later request too large for the
    // portal: what is sent back stays within a browser's bound, and the request goes out.
    void manyLargeCookiesStayWithinABound()
    {
        const QByteArray value(4000, 'v');
        for (const QString f : {"first", "second"}) {
            ScriptedReply setting{200, "text/html", R"({"result_code":1})", 0, false};
            for (int i = 0; i < 60; ++i)
                setting.headers.append({"Set-Cookie", f.toLatin1() + QByteArray::number(i) + "=" + value + "; Path=/"});
            m_portal->reply("cookies", f, setting);
        }
        m_portal->replyJson("cookies", "after", R"({"result_code":1})");
        // By another name, so that the cookies stay away from the other tests' requests.
        const QString base =
            m_portal->baseUrl().replace("127.0.0.1", "localhost") + "/default.php?client=iphone&mod=cookies&f=";
        for (const QString f : {"first", "second"}) {
            const auto setting = getJson(base + f);
            QTRY_VERIFY_WITH_TIMEOUT(setting->ended(), 10000);
        }
        const auto after = getJson(base + "after");
        QTRY_VERIFY_WITH_TIMEOUT(after->ended(), 10000);
        QVERIFY2(after->answered, qPrintable(after->error));
        const auto sent = m_portal->requestsOf("cookies", "after");
        QCOMPARE(sent.size(), 1);
        const QByteArray cookies = sent.at(0).header("Cookie");
        QVERIFY2(cookies.size() <= 8 * 1024, qPrintable(QString::number(cookies.size())));
    }

    // A host keeps no more cookies than a browser keeps for it: past the bound the oldest go,
    // and those that stay are sent back.
    void aHostsCookiesAreBoundedOldestFirst()
    {
        const int answers = 4;
        const int perAnswer = 50;
        QVERIFY(answers * perAnswer > CurlTransport::MaxCookiesPerHost);
        for (int a = 0; a < answers; ++a) {
            ScriptedReply setting{200, "text/html", R"({"result_code":1})", 0, false};
            for (int i = a * perAnswer; i < (a + 1) * perAnswer; ++i)
                setting.headers.append({"Set-Cookie", QByteArray("k%1=1; Path=/bound").replace("%1", QByteArray::number(1000 + i))});
            m_portal->replyPath("/bound/set" + QString::number(a), setting);
        }
        m_portal->replyPath("/bound/after", ScriptedReply{200, "text/html", R"({"result_code":1})", 0, false});
        // By another name and path, so that the cookies stay away from the other tests' requests.
        const QString base = m_portal->baseUrl().replace("127.0.0.1", "localhost") + "/bound/";
        for (int a = 0; a < answers; ++a) {
            const auto setting = getJson(base + "set" + QString::number(a));
            QTRY_VERIFY_WITH_TIMEOUT(setting->ended(), 10000);
            QVERIFY2(setting->answered, qPrintable(setting->error));
        }
        const auto after = getJson(base + "after");
        QTRY_VERIFY_WITH_TIMEOUT(after->ended(), 10000);
        QVERIFY2(after->answered, qPrintable(after->error));
        const QByteArray cookies = m_portal->requests().last().header("Cookie");
        const int gone = answers * perAnswer - CurlTransport::MaxCookiesPerHost;
        for (int i = 0; i < gone; ++i)
            QVERIFY2(!cookies.contains("k" + QByteArray::number(1000 + i) + "="), cookies.constData());
        QVERIFY2(cookies.contains("k" + QByteArray::number(1000 + gone) + "="), cookies.constData());
    }

    // The environment's proxy is used, as the network layer used it, but never for this machine.
    void theEnvironmentsProxyIsUsedButNotForThisMachine()
    {
        PortalStub proxy;
        proxy.replyPath("/default.php", ScriptedReply{200, "text/html", R"({"result_code":2})", 0, false});
        m_portal->replyJson("direct", "list", R"({"result_code":1})");
        qputenv("http_proxy", proxy.baseUrl().toLatin1());
        const auto remote = getJson("http://portal.example/default.php?client=iphone&mod=remote&f=list");
        const auto local = getJson(m_portal->baseUrl() + "/default.php?client=iphone&mod=direct&f=list");
        QTRY_VERIFY(remote->ended() && local->ended());
        qunsetenv("http_proxy");
        QVERIFY2(remote->answered, qPrintable(remote->error));
        QVERIFY2(local->answered, qPrintable(local->error));
        QCOMPARE(local->object.value("result_code").toInt(), 1);
        QCOMPARE(proxy.requestCount(), 1);
        QCOMPARE(proxy.requests().at(0).target,
                 QByteArray("http://portal.example/default.php?client=iphone&mod=remote&f=list"));
        QCOMPARE(m_portal->requestCount(), 1);
    }

    // Redirects are followed, as far as the network layer followed them.
    void redirectsAreFollowedToAnEnd()
    {
        ScriptedReply redirect{302, "text/html", "", 0, false};
        redirect.headers = {{"Location", "/default.php?client=iphone&mod=news&f=here"}};
        m_portal->reply("news", "moved", redirect);
        m_portal->replyJson("news", "here", R"({"result_code":1})");
        ScriptedReply loop{302, "text/html", "", 0, false};
        loop.headers = {{"Location", "/default.php?client=iphone&mod=news&f=loop"}};
        m_portal->reply("news", "loop", loop);
        const QString base = m_portal->baseUrl() + "/default.php?client=iphone&mod=news&f=";
        const auto moved = getJson(base + "moved");
        const auto looping = getJson(base + "loop");
        QTRY_VERIFY_WITH_TIMEOUT(moved->ended() && looping->ended(), 20000);
        QVERIFY2(moved->answered, qPrintable(moved->error));
        QCOMPARE(moved->object.value("result_code").toInt(), 1);
        QVERIFY(!looping->answered);
        QCOMPARE(m_portal->requestsOf("news", "loop").size(), 51);
    }

    // HTTPS: a host whose certificate a trusted authority signed for its name is answered; one
    // whose certificate names another host, or that no trusted authority signed, is refused and
    // never sees the request. A test authority stands in for the system's.
    void certificatesAreChecked_data()
    {
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("answered");
        QTest::newRow("signed for its name") << true << "IP:127.0.0.1" << true;
        QTest::newRow("signed for another name") << true << "DNS:other.example" << false;
        QTest::newRow("signed by nobody trusted") << false << "IP:127.0.0.1" << false;
    }
    void certificatesAreChecked()
    {
        QFETCH(bool, trusted);
        QFETCH(QString, name);
        QFETCH(bool, answered);
        TestAuthority authority;
        if (!authority.make())
            QSKIP("openssl cannot make a certificate here");
        QSslCertificate certificate;
        QSslKey key;
        QVERIFY(authority.makeHost(name, trusted, &certificate, &key));
        TlsHost host(certificate, key);
        QVERIFY(host.isListening());

        CurlTransport::setAuthoritiesForTests(authority.file().toLocal8Bit());
        const auto answer = getJson(host.baseUrl() + "/default.php?client=iphone&mod=news&f=list");
        CurlTransport::setAuthoritiesForTests({});
        QTRY_VERIFY_WITH_TIMEOUT(answer->ended(), 20000);
        QVERIFY2(answer->answered == answered, qPrintable(answer->error));
        QCOMPARE(host.targets.size(), answered ? 1 : 0);
        if (answered)
            QCOMPARE(answer->object.value("result_code").toInt(), 1);
        else
            QVERIFY2(answer->error.contains("certificate", Qt::CaseInsensitive), qPrintable(answer->error));
    }

    // A body labelled packed that does not unpack is a failure, never an empty answer; one that
    // unpacks is read.
    void answersThatDoNotUnpackFail_data()
    {
        QTest::addColumn<int>("packing");
        QTest::addColumn<bool>("answered");
        QTest::newRow("packed") << int(ScriptedReply::Packing::Gzip) << true;
        QTest::newRow("labelled packed, sent plain") << int(ScriptedReply::Packing::GzipLabelOnly) << false;
        QTest::newRow("packed, one byte changed") << int(ScriptedReply::Packing::GzipDamaged) << false;
    }
    void answersThatDoNotUnpackFail()
    {
        QFETCH(int, packing);
        QFETCH(bool, answered);
        ScriptedReply reply{200, "text/html", listAnswer({"滨海大道通车", "第二条"}), 0, false};
        reply.packing = ScriptedReply::Packing(packing);
        m_portal->reply("packed", "list", reply);
        m_portal->replyPath("/upload/packed.jpg", reply);
        const auto json = getJson(m_portal->baseUrl() + "/default.php?client=iphone&mod=packed&f=list");
        bool pictureEnded = false;
        const auto picture = getPicture(m_portal->baseUrl() + "/upload/packed.jpg", &pictureEnded);
        QTRY_VERIFY_WITH_TIMEOUT(json->ended() && pictureEnded, 10000);
        QCOMPARE(json->answered, answered);
        QCOMPARE(picture->error.isEmpty(), answered);
        if (answered) {
            QCOMPARE(titlesOf(json->object), (QStringList{"滨海大道通车", "第二条"}));
            QCOMPARE(picture->body, reply.body);
        } else {
            QVERIFY2(json->error.contains("unpack"), qPrintable(json->error));
            QVERIFY2(picture->body.isEmpty(), picture->body.constData());
        }
    }

    // A small stream that unpacks into far more than the limit fails at the limit, at once, not
    // at the time limit.
    void aPackedBombFailsAtItsLimitAtOnce_data()
    {
        QTest::addColumn<bool>("picture");
        QTest::newRow("portal answer") << false;
        QTest::newRow("picture") << true;
    }
    void aPackedBombFailsAtItsLimitAtOnce()
    {
        QFETCH(bool, picture);
        const double timeLimit = 10;
        HttpClient::setTimeoutSeconds(timeLimit);
        ScriptedReply bomb{200, "text/html", PortalStub::gzipOfZeros(64 * 1024 * 1024), 0, false};
        bomb.headers = {{"Content-Encoding", "gzip"}};
        QVERIFY(bomb.body.size() < 1024 * 1024);
        m_portal->reply("bomb", "list", bomb);
        m_portal->replyPath("/upload/bomb.jpg", bomb);

        QElapsedTimer clock;
        clock.start();
        QString error;
        qint64 limit = 0;
        if (picture) {
            bool ended = false;
            const auto answer = getPicture(m_portal->baseUrl() + "/upload/bomb.jpg", &ended);
            QTRY_VERIFY_WITH_TIMEOUT(ended, 20000);
            error = answer->error;
            limit = HttpClient::maxPictureBytes();
        } else {
            const auto answer = getJson(m_portal->baseUrl() + "/default.php?client=iphone&mod=bomb&f=list");
            QTRY_VERIFY_WITH_TIMEOUT(answer->ended(), 20000);
            error = answer->error;
            limit = HttpClient::maxAnswerBytes();
        }
        QVERIFY2(error.contains(QStringLiteral("larger than %1 bytes").arg(limit)), qPrintable(error));
        QVERIFY2(clock.elapsed() < timeLimit * 1000 / 4, qPrintable(QString::number(clock.elapsed())));
    }

    // A picture host that sends header lines without end holds nothing but its own requests:
    // the portal and another host answer meanwhile, the flooding requests end (cut off at the
    // header limit, or by their time limit when the lines come slowly), and the next request to
    // that host goes out.
    void aHostThatFloodsHeadersHoldsNothingElseBack_data()
    {
        QTest::addColumn<int>("floodEveryMs");
        QTest::addColumn<double>("timeLimit");
        QTest::addColumn<QString>("error");
        QTest::newRow("as fast as read") << 0 << 30.0 << "header section is larger than 65536 bytes";
        QTest::newRow("a line every 20 ms") << 20 << 2.0 << "no answer within the time limit";
    }
    void aHostThatFloodsHeadersHoldsNothingElseBack()
    {
        QFETCH(int, floodEveryMs);
        QFETCH(double, timeLimit);
        QFETCH(QString, error);
        HttpClient::setTimeoutSeconds(timeLimit);
        PortalStub flooder;
        ScriptedReply flood{200, "image/jpeg", {}, 0, false};
        flood.floodHeaders = true;
        flood.floodEveryMs = floodEveryMs;
        flooder.replyPath("/upload/flood.jpg", flood);
        m_portal->replyPath("/upload/calm.jpg", ScriptedReply{200, "image/jpeg", "\xff\xd8" "calm", 0, false});
        m_portal->replyJson("news", "list", R"({"result_code":1})");

        const int floods = HttpClient::MaxPicturesPerHost + 1;
        QList<std::shared_ptr<HttpAnswer>> flooded;
        auto ended = std::make_shared<int>(0);
        for (int i = 0; i < floods; ++i) {
            auto answer = std::make_shared<HttpAnswer>();
            flooded.append(answer);
            HttpClient::getRaw(flooder.baseUrl() + "/upload/flood.jpg?i=" + QString::number(i),
                               [answer, ended](const HttpAnswer &got) {
                                   *answer = got;
                                   ++*ended;
                               });
        }
        QVERIFY(flooder.waitForRequests(HttpClient::MaxPicturesPerHost));
        QTRY_VERIFY(flooder.requests().at(0).floodBytesWritten() > 0);

        // Meanwhile the portal and another host answer.
        const auto portal = getJson(m_portal->baseUrl() + "/default.php?client=iphone&mod=news&f=list");
        bool calmEnded = false;
        const auto calm = getPicture(m_portal->baseUrl() + "/upload/calm.jpg", &calmEnded);
        QTRY_VERIFY_WITH_TIMEOUT(portal->ended() && calmEnded, 10000);
        QVERIFY2(portal->answered, qPrintable(portal->error));
        QVERIFY2(calm->error.isEmpty(), qPrintable(calm->error));
        QCOMPARE(calm->body, QByteArray("\xff\xd8" "calm"));

        // The floods end as they should, and the one that waited for their host goes out and
        // ends too.
        QTRY_COMPARE_WITH_TIMEOUT(*ended, floods, int(timeLimit * 3000) + 10000);
        QCOMPARE(flooder.requestCount(), floods);
        for (const auto &answer : std::as_const(flooded))
            QVERIFY2(answer->error.contains(error), qPrintable(answer->error));
        // Read no further than the limit and what the connection holds on its way.
        for (const RecordedRequest &request : flooder.requests())
            QVERIFY2(request.floodBytesWritten() < kInFlightBytes,
                     qPrintable(QString::number(request.floodBytesWritten())));
    }

    // One title with bytes that are not UTF-8 costs only those bytes: the answer decodes, the
    // other rows are whole, and the bad bytes read as U+FFFD.
    void damagedTextsReadAsReplacementCharacters_data()
    {
        QTest::addColumn<QByteArray>("bad");
        QTest::addColumn<QString>("expected");
        const QString r(QChar(0xFFFD));
        QTest::newRow("a byte no UTF-8 has") << QByteArray("坏\xff了") << QStringLiteral("坏%1了").arg(r);
        QTest::newRow("a lone continuation byte") << QByteArray("a\x80z") << QStringLiteral("a%1z").arg(r);
        // One replacement for the whole broken part of a sequence, as browsers do.
        QTest::newRow("a character cut short") << QByteArray("标题\xe4\xb8") << QStringLiteral("标题") + r;
        QTest::newRow("an emoji cut short") << QByteArray("笑\xf0\x9f\x98!") << QStringLiteral("笑") + r + "!";
        QTest::newRow("an encoded surrogate") << QByteArray("\xed\xa0\x80") << r + r + r;
        QTest::newRow("GBK bytes") << QByteArray("\xb1\xea\xcc\xe2") << r + r + r + r;
    }
    void damagedTextsReadAsReplacementCharacters()
    {
        QFETCH(QByteArray, bad);
        QFETCH(QString, expected);
        const QByteArray body = listAnswer({"滨海大道通车", bad, "第三条 ☀ 𝄞"});
        QString error;
        const auto answer = HttpClient::decodeAnswer(200, "text/html; charset=utf-8", body, &error);
        QVERIFY2(answer.has_value(), qPrintable(error));
        QCOMPARE(answer->value("result_code").toString(), QStringLiteral("1"));
        const QStringList titles = titlesOf(*answer);
        QCOMPARE(titles.size(), 3);
        QCOMPARE(titles.at(0), QStringLiteral("滨海大道通车"));
        QCOMPARE(titles.at(1), expected);
        QCOMPARE(titles.at(2), QStringLiteral("第三条 ☀ 𝄞"));
    }

    // Valid answers decode exactly as the JSON reader reads them, and broken JSON stays an error.
    void validAnswersAreReadAsTheyAre()
    {
        const QByteArray body = listAnswer({"滨海大道通车", "引号\\\"与\\\\u0041转义\\u00e9", "𝄞"});
        QString error;
        const auto answer = HttpClient::decodeAnswer(200, "text/html", body, &error);
        QVERIFY2(answer.has_value(), qPrintable(error));
        QCOMPARE(*answer, QJsonDocument::fromJson(body).object());

        QVERIFY(!HttpClient::decodeAnswer(200, "text/html", "{\"result_code\":\"1\",\"t\":\"坏\xff", &error));
        QVERIFY(error.contains("not JSON"));
    }
};

QTEST_GUILESS_MAIN(TestAnswers)
#include "tst_answers.moc"
