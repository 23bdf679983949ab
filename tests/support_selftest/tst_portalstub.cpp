/*
 * Self-tests for the PortalStub local HTTP server. Each test that talks to a stub creates its own,
 * scripts answers by mod and f pair, by path or by one query value, then sends requests through
 * the shared QNetworkAccessManager or a raw blocking QTcpSocket. It then checks both the answer
 * and what the stub recorded. The helpers wait for a reply and hand over its ownership, build URLs
 * from already encoded text, and read raw socket data until a predicate holds.
 */
#include "PortalStub.h"

#include <QElapsedTimer>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTest>
#include <memory>

using Pairs = QList<QPair<QString, QString>>;

namespace {

// Sends one request and waits for its answer; the reply is owned by the caller.
std::unique_ptr<QNetworkReply> finished(QNetworkReply *reply, int timeoutMs = 5000)
{
    // qWaitFor spins the event loop so the reply can progress. On timeout only a warning is
    // printed and the unfinished reply is still returned, so the test's own comparisons report the
    // failure.
    if (!QTest::qWaitFor([reply]() { return reply->isFinished(); }, timeoutMs))
        qWarning("no answer within %d ms", timeoutMs);
    // Ownership moves to the caller, so the reply is deleted when the pointer leaves scope, as a
    // discarded temporary or once per loop pass, together with anything parented to it.
    return std::unique_ptr<QNetworkReply>(reply);
}

// Built with fromEncoded, so percent escapes and '+' go out as written and the test can compare
// the stub's recorded target byte for byte with its own string.
QNetworkRequest requestTo(const QString &address)
{
    // Encoded as given, the way the client builds its addresses.
    return QNetworkRequest(QUrl::fromEncoded(address.toUtf8(), QUrl::TolerantMode));
}

// Reads from a blocking socket until `done` says the data is complete or nothing more comes.
QByteArray readUntil(QTcpSocket &socket, const std::function<bool(const QByteArray &)> &done)
{
    QByteArray data;
    // Stops when the predicate holds or when no data arrives within 3 s, which also covers the
    // peer closing the connection.
    while (!done(data) && socket.waitForReadyRead(3000))
        data += socket.readAll();
    return data;
}

}

// QTest runs the private slots in declaration order. Each `_data` slot feeds rows to the slot of
// the same name without that suffix.
class TestPortalStub : public QObject
{
    Q_OBJECT

private slots:
    void recordsGetTargetAndQueryInOrder();
    void recordsFormFieldsInOrder();
    void recordsMultipartPartsExactly();
    void choosesScriptedReplies();
    void recordsBeforeADelayedAnswer();
    void hangingRequestEndsWithTheStub();
    void answersPipelinedRequestsInOrderWhileCallerBlocks();
    void rejectsBrokenRequests_data();
    void rejectsBrokenRequests();
    void unusedPortRefusesConnections();

private:
    // Shared by all slots; each reply it creates is owned through finished().
    QNetworkAccessManager m_nam;
};

void TestPortalStub::recordsGetTargetAndQueryInOrder()
{
    PortalStub stub;
    stub.replyJson("news", "list", R"({"result_code":"1"})");
    const QByteArray target =
        "/default.php?client=iphone&mod=news&f=list&site_id=1&kw=%E5%9F%8E%E5%B8%82%20a+b&empty=&z=%2B";

    auto reply = finished(m_nam.get(requestTo(stub.baseUrl() + QString::fromLatin1(target))));
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    // The stub sends this content type for replyJson scripts too, not a JSON type.
    QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), "text/html; charset=utf-8");
    QCOMPARE(reply->readAll(), R"({"result_code":"1"})");

    QCOMPARE(stub.requestCount(), 1);
    const RecordedRequest request = stub.requests().first();
    QCOMPARE(request.method, "GET");
    QCOMPARE(request.target, target);
    QCOMPARE(request.path, "/default.php");
    // Both '+' and %20 decode to a space ("a+b" gives "a b"), %2B decodes to a literal '+', and
    // "empty=" gives an empty value that is still present.
    const Pairs expected{{"client", "iphone"}, {"mod", "news"}, {"f", "list"}, {"site_id", "1"},
                         {"kw", QStringLiteral("城市 a b")}, {"empty", ""}, {"z", "+"}};
    QCOMPARE(request.query, expected);
    QCOMPARE(request.mod(), "news");
    QCOMPARE(request.f(), "list");
    // An empty value is non-null, while a missing key gives a null QString.
    QVERIFY(!request.queryValue("empty").isNull());
    QVERIFY(request.queryValue("absent").isNull());
    QVERIFY(request.body.isEmpty());
}

void TestPortalStub::recordsFormFieldsInOrder()
{
    PortalStub stub;
    // Holds a duplicate key plus "%2B%20", so both order and duplicates are kept and this decodes
    // to "+ ".
    const QByteArray body = "site_id=1&name=%E6%96%B0+x&memo=&name=second&plus=%2B%20";
    QNetworkRequest request = requestTo(stub.baseUrl() + "/default.php?client=iphone&mod=user&f=login");
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded; charset=utf-8");
    // The temporary unique_ptr deletes the reply right after the wait; only the stub's record
    // matters here.
    finished(m_nam.post(request, body));

    QCOMPARE(stub.requestCount(), 1);
    const RecordedRequest recorded = stub.requests().first();
    QCOMPARE(recorded.method, "POST");
    QCOMPARE(recorded.contentType, "application/x-www-form-urlencoded; charset=utf-8");
    QCOMPARE(recorded.body, body);
    const Pairs expected{{"site_id", "1"}, {"name", QStringLiteral("新 x")}, {"memo", ""}, {"name", "second"},
                         {"plus", "+ "}};
    QCOMPARE(recorded.form, expected);
    QCOMPARE(recorded.formNames(), QStringList({"site_id", "name", "memo", "name", "plus"}));
    // With a duplicate key, formValue gives the first occurrence ("新 x"), not "second".
    QCOMPARE(recorded.formValue("name"), QStringLiteral("新 x"));
    QVERIFY(!recorded.formValue("memo").isNull());
    QVERIFY(recorded.formValue("absent").isNull());
    // A urlencoded body fills form only; a multipart body fills only parts, as checked in the next
    // test.
    QVERIFY(recorded.parts.isEmpty());
}

void TestPortalStub::recordsMultipartPartsExactly()
{
    PortalStub stub;
    stub.replyJson("forum", "post", R"({"result_code":"1"})");

    // Picture bytes that look like delimiters and hold NULs must come through untouched.
    const QByteArray picture0 = QByteArray("\xFF\xD8\r\n--\r\n\0\0--boundary\r\n\r\n\xFF\xD9", 24);
    // 70000 bytes followed by CRLF, so a line break right before the boundary must stay part of
    // the data.
    const QByteArray picture1 = QByteArray(70000, '\x5A') + "\r\n";
    // Created without a parent; it must outlive the upload, hence it is parented to the reply
    // below.
    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    auto addPart = [multipart](const QString &disposition, const QByteArray &type, const QByteArray &data) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
        // Parts without a type send no Content-Type, and the stub records an empty contentType for
        // them.
        if (!type.isEmpty())
            part.setHeader(QNetworkRequest::ContentTypeHeader, type);
        part.setBody(data);
        multipart->append(part);
    };
    addPart(R"(form-data; name="site_id")", {}, "1");
    addPart(R"(form-data; name="content")", {}, QStringLiteral("第一行\r\n第二行").toUtf8());
    addPart(R"(form-data; name="img0"; filename="img0.jpg")", "image/jpeg", picture0);
    addPart(R"(form-data; name="img1"; filename="img1.jpg")", "image/jpeg", picture1);

    QNetworkRequest request = requestTo(stub.baseUrl() + "/default.php?client=iphone&mod=forum&f=post");
    QNetworkReply *pending = m_nam.post(request, multipart);
    // Deleting the reply through finished() now also frees the multipart body.
    multipart->setParent(pending);
    auto reply = finished(pending);
    QCOMPARE(reply->error(), QNetworkReply::NoError);

    const RecordedRequest recorded = stub.requests().first();
    QVERIFY(recorded.contentType.startsWith("multipart/form-data; boundary="));
    QVERIFY(recorded.form.isEmpty());
    QCOMPARE(recorded.parts.size(), 4);
    const QStringList names{"site_id", "content", "img0", "img1"};
    const QStringList fileNames{"", "", "img0.jpg", "img1.jpg"};
    const QList<QByteArray> types{"", "", "image/jpeg", "image/jpeg"};
    const QList<QByteArray> data{"1", QStringLiteral("第一行\r\n第二行").toUtf8(), picture0, picture1};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(recorded.parts[i].name, names[i]);
        QCOMPARE(recorded.parts[i].fileName, fileNames[i]);
        QCOMPARE(recorded.parts[i].contentType, types[i]);
        QCOMPARE(recorded.parts[i].data, data[i]);
    }
}

void TestPortalStub::choosesScriptedReplies()
{
    PortalStub stub;
    stub.replyJson("news", "list", "first");
    // A second script for the same mod and f replaces the first, so "first" is never served.
    stub.replyJson("news", "list", "replaced");
    // The last two fields are a delay in milliseconds and whether to hang, as the slow and stalled
    // tests use them.
    stub.reply("news", "broken", {500, "text/html; charset=utf-8", "oops", 0, false});
    stub.replyPath("/upload/a.jpg", {200, "image/jpeg", "JPEG", 0, false});
    // One channel's answer apart from the function's; a second script of it replaces the first.
    stub.replyWhere("news", "list", "channel_id", "7", {200, "text/html; charset=utf-8", "seven", 0, false});
    stub.replyWhere("news", "list", "channel_id", "7", {200, "text/html; charset=utf-8", "seven again", 0, false});

    struct Case
    {
        const char *target;
        int status;
        QByteArray contentType;
        QByteArray body;  // empty: not compared
    };
    const Case cases[] = {
        {"/default.php?client=iphone&mod=news&f=list", 200, "text/html; charset=utf-8", "replaced"},
        {"/default.php?client=iphone&mod=news&f=list&channel_id=7", 200, "text/html; charset=utf-8", "seven again"},
        {"/default.php?client=iphone&mod=news&f=list&channel_id=77", 200, "text/html; charset=utf-8", "replaced"},
        {"/default.php?client=iphone&mod=news&f=other&channel_id=7", 404, "text/plain; charset=utf-8", {}},
        {"/default.php?client=iphone&mod=news&f=broken", 500, "text/html; charset=utf-8", "oops"},
        {"/default.php?client=iphone&mod=news&f=other", 404, "text/plain; charset=utf-8", {}},
        {"/default.php?client=iphone&f=list", 404, "text/plain; charset=utf-8", {}},
        {"/upload/a.jpg", 200, "image/jpeg", "JPEG"},
        {"/upload/b.jpg", 404, "text/plain; charset=utf-8", {}},
    };
    for (const Case &c : cases) {
        auto reply = finished(m_nam.get(requestTo(stub.baseUrl() + QString::fromLatin1(c.target))));
        const QByteArray body = reply->readAll();
        // The target is the failure message, so a failing case names its row.
        QVERIFY2(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == c.status, c.target);
        QVERIFY2(reply->header(QNetworkRequest::ContentTypeHeader).toByteArray() == c.contentType, c.target);
        if (!c.body.isEmpty())
            QVERIFY2(body == c.body, c.target);
    }
    // Unscripted requests are recorded too.
    QCOMPARE(stub.requestCount(), int(std::size(cases)));
    stub.clearRequests();
    QCOMPARE(stub.requestCount(), 0);
}

void TestPortalStub::recordsBeforeADelayedAnswer()
{
    PortalStub stub;
    stub.reply("news", "slow", {200, "text/html; charset=utf-8", "late", 600, false});
    stub.replyJson("news", "fast", "soon");
    QElapsedTimer clock;
    clock.start();
    QNetworkReply *pending = m_nam.get(requestTo(stub.baseUrl() + "/default.php?mod=news&f=slow"));

    // Returns once the stub has recorded the request, which happens before the delayed answer is
    // sent.
    QVERIFY(stub.waitForRequests(1, 2000));
    QVERIFY(!pending->isFinished());
    // The delay holds back one answer, not the server: another connection is answered meanwhile.
    auto fast = finished(m_nam.get(requestTo(stub.baseUrl() + "/default.php?mod=news&f=fast")));
    QCOMPARE(fast->readAll(), "soon");
    QVERIFY(!pending->isFinished());

    auto reply = finished(pending);
    // 550 rather than 600 leaves slack for timer granularity.
    QVERIFY(clock.elapsed() >= 550);
    QCOMPARE(reply->readAll(), "late");
}

void TestPortalStub::hangingRequestEndsWithTheStub()
{
    // Held in a unique_ptr so the stub can be destroyed in the middle of the test.
    auto stub = std::make_unique<PortalStub>();
    stub->reply("news", "stalled", {200, "text/html; charset=utf-8", "never", 0, true});
    QNetworkReply *pending = m_nam.get(requestTo(stub->baseUrl() + "/default.php?mod=news&f=stalled"));
    QVERIFY(stub->waitForRequests(1, 2000));
    // Waiting shows the hanging answer doesn't end by itself.
    QTest::qWait(300);
    QVERIFY(!pending->isFinished());

    QElapsedTimer clock;
    clock.start();
    // Destroying the stub must drop the hung connection rather than wait for it; the 2 s bound
    // checks this.
    stub.reset();
    QVERIFY(clock.elapsed() < 2000);
    auto reply = finished(pending);
    QVERIFY(reply->isFinished());
    // The connection closes with no answer, so the client sees an error.
    QVERIFY(reply->error() != QNetworkReply::NoError);
}

void TestPortalStub::answersPipelinedRequestsInOrderWhileCallerBlocks()
{
    // Only blocking socket calls here: the caller's event loop never runs, as in a blocking
    // picture fetch on the main thread.
    PortalStub stub;
    stub.reply("a", "slow", {200, "text/html; charset=utf-8", "one", 200, false});
    stub.replyJson("a", "fast", "two");
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, stub.port());
    QVERIFY(socket.waitForConnected(3000));
    // Two pipelined requests in one write; the POST's Content-Length of 3 covers exactly "k=v".
    socket.write("GET /default.php?mod=a&f=slow HTTP/1.1\r\nHost: x\r\n\r\n"
                 "POST /default.php?mod=a&f=fast HTTP/1.1\r\nHost: x\r\n"
                 "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 3\r\n\r\nk=v");
    QVERIFY(socket.waitForBytesWritten(3000));

    // Reading ends once the second answer's body has arrived.
    const QByteArray answers = readUntil(socket, [](const QByteArray &data) { return data.endsWith("two"); });
    QCOMPARE(answers.count("HTTP/1.1 200 OK"), 2);
    // The first answer, though delayed 200 ms, still precedes the second.
    QVERIFY(answers.indexOf("one") < answers.indexOf("two"));
    // Keep-alive: unlike the rejected requests, neither answer closes the connection.
    QVERIFY(!answers.contains("Connection: close"));
    QCOMPARE(stub.requestCount(), 2);
    QCOMPARE(stub.requests().at(1).form, Pairs({{"k", "v"}}));
    QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);
}

void TestPortalStub::rejectsBrokenRequests_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QByteArray>("statusLine");
    // Each row pairs a malformed raw request with the status line prefix the stub must answer
    // before closing.
    QTest::newRow("request line") << QByteArray("NONSENSE\r\n\r\n") << QByteArray("HTTP/1.1 400 ");
    QTest::newRow("header line") << QByteArray("GET / HTTP/1.1\r\nno colon\r\n\r\n") << QByteArray("HTTP/1.1 400 ");
    QTest::newRow("negative length") << QByteArray("POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n")
                                     << QByteArray("HTTP/1.1 400 ");
    QTest::newRow("too large") << QByteArray("POST / HTTP/1.1\r\nContent-Length: 999999999999\r\n\r\n")
                               << QByteArray("HTTP/1.1 413 ");
    QTest::newRow("chunked") << QByteArray("POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n")
                             << QByteArray("HTTP/1.1 501 ");
    QTest::newRow("endless head") << QByteArray("GET / HTTP/1.1\r\nX: " + QByteArray(70 * 1024, 'a'))
                                  << QByteArray("HTTP/1.1 431 ");
}

void TestPortalStub::rejectsBrokenRequests()
{
    QFETCH(QByteArray, raw);
    QFETCH(QByteArray, statusLine);
    PortalStub stub;
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, stub.port());
    QVERIFY(socket.waitForConnected(3000));
    socket.write(raw);
    socket.waitForBytesWritten(3000);

    // The predicate is never true, so reading goes on until the stub closes or 3 s pass in
    // silence.
    const QByteArray answer = readUntil(socket, [](const QByteArray &) { return false; });
    QVERIFY2(answer.startsWith(statusLine), answer.constData());
    QVERIFY(answer.contains("Connection: close"));
    // The stub closed the connection after answering.
    QCOMPARE(socket.state(), QAbstractSocket::UnconnectedState);
    // Rejected requests are not recorded.
    QCOMPARE(stub.requestCount(), 0);
}

void TestPortalStub::unusedPortRefusesConnections()
{
    // Expected to be a port with no listener; 0 would mean none was found.
    const quint16 port = PortalStub::unusedPort();
    QVERIFY(port != 0);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(!socket.waitForConnected(3000));
    QCOMPARE(socket.error(), QAbstractSocket::ConnectionRefusedError);
}

// Runs the tests with a QCoreApplication, without GUI support; the moc include is needed because
// Q_OBJECT sits in this .cpp file.
QTEST_GUILESS_MAIN(TestPortalStub)
#include "tst_portalstub.moc"
