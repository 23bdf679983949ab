// Requests through the send queues: how many are on the wire at once, in what order the rest
// go, and that a place is freed at its time limit whatever the network layer says.
#include "DeadlineGuard.h"
#include "HttpClient.h"
#include "PortalStub.h"
#include "SendQueue.h"
#include "TestEnvironment.h"

#include <QTest>

namespace {
constexpr int kRequests = 40;

// Whether the n-th item belongs to the n-th group of MaxInFlight: requests go, and come back,
// a bounded group at a time in the order they were asked for.
bool inGroupsOfTheBound(const QList<int> &order)
{
    for (qsizetype at = 0; at < order.size(); ++at) {
        if (order.at(at) / HttpClient::MaxInFlight != at / HttpClient::MaxInFlight)
            return false;
    }
    return true;
}

int liveReplies()
{
    return HttpClient::onTheWire();
}

// A network layer that takes requests and never reports on them, as one whose thread is held.
class SilentTransport : public Transport
{
public:
    QList<QString> started;
    QList<quint64> dropped;

    quint64 start(Outgoing request, double, qint64) override
    {
        started.append(request.address);
        m_held.append(std::move(request.done));
        return quint64(started.size());
    }
    void drop(quint64 transfer) override { dropped.append(transfer); }

private:
    QList<std::function<void(const HttpAnswer &)>> m_held;
};

qint64 anyLimit()
{
    return 1024;
}
}

class TestHttpQueue : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<PortalStub> m_portal;

    QString address(const QString &f, int i) const
    {
        return m_portal->baseUrl() + "/default.php?client=iphone&mod=queue&f=" + f + "&i=" + QString::number(i);
    }
    QList<int> arrivals() const
    {
        QList<int> order;
        for (const RecordedRequest &request : m_portal->requests())
            order.append(request.queryValue("i").toInt());
        return order;
    }

private slots:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_portal = std::make_unique<PortalStub>();
    }
    void cleanup()
    {
        HttpClient::setTimeoutSeconds(30);
        m_portal.reset();
        m_env.reset();
    }

    // A waiting request's time limit has not begun.
    void aStalledPortalHoldsTheRestBack()
    {
        // Long enough that the first group is still waiting when it is counted, even on a slow
        // (sanitized, busy) machine.
        HttpClient::setTimeoutSeconds(1.5);
        m_portal->reply("queue", "stall", ScriptedReply{200, "text/html", "{}", 0, true});
        // Shared with the callbacks: requests still waiting when a check fails answer later.
        struct Outcome
        {
            QList<int> failed;
            QStringList errors;
            int answered = 0;
        };
        const auto outcome = std::make_shared<Outcome>();
        for (int i = 0; i < kRequests; ++i) {
            const auto failure = [outcome, i](const QString &error) {
                outcome->failed.append(i);
                outcome->errors.append(error);
            };
            const auto success = [outcome](const HttpClient::JsonAnswer &) { ++outcome->answered; };
            if (i % 2 == 0)
                HttpClient::get(address("stall", i), success, failure);
            else
                HttpClient::postForm(address("stall", i), FormFields(), success, failure);
        }
        QVERIFY(liveReplies() <= HttpClient::MaxInFlight);
        QVERIFY(m_portal->waitForRequests(HttpClient::MaxInFlight));
        QTest::qWait(150);
        QCOMPARE(m_portal->requestCount(), HttpClient::MaxInFlight);
        QCOMPARE(outcome->failed.size(), 0);

        // Every request reaches the portal and gets its own full time limit there.
        QTRY_COMPARE_WITH_TIMEOUT(outcome->failed.size(), kRequests, 40000);
        QCOMPARE(m_portal->requestCount(), kRequests);
        QCOMPARE(outcome->answered, 0);
        QVERIFY2(inGroupsOfTheBound(arrivals()), qPrintable(QDebug::toString(arrivals())));
        QVERIFY2(inGroupsOfTheBound(outcome->failed), qPrintable(QDebug::toString(outcome->failed)));
        for (const QString &error : outcome->errors)
            QVERIFY2(error.contains("time limit"), qPrintable(error));
    }

    // Pictures have bounds of their own: a host that never answers them holds at most its share
    // on the wire, and a portal request asked after them goes at once.
    void stalledPicturesHoldNoPortalRequestBack()
    {
        HttpClient::setTimeoutSeconds(30);
        m_portal->reply("queue", "stall", ScriptedReply{200, "image/png", {}, 0, true});
        m_portal->reply("queue", "list", ScriptedReply{200, "text/html", R"({"result_code":1})", 0, false});
        const auto failedPictures = std::make_shared<int>(0);
        for (int i = 0; i < 3 * HttpClient::MaxPicturesInFlight; ++i)
            HttpClient::getRaw(address("stall", i), [failedPictures](const HttpAnswer &) { ++*failedPictures; });
        QVERIFY(m_portal->waitForRequests(HttpClient::MaxPicturesPerHost));
        const auto pictureReplies = [] { return HttpClient::picturesOnTheWire(); };
        QVERIFY(pictureReplies() <= HttpClient::MaxPicturesPerHost);

        bool answered = false;
        QString error;
        HttpClient::get(address("list", 100), [&answered](const HttpClient::JsonAnswer &) { answered = true; },
                        [&error](const QString &text) { error = text; });
        QTRY_VERIFY_WITH_TIMEOUT(answered || !error.isEmpty(), 10000);
        QVERIFY2(answered, qPrintable(error));
        QCOMPARE(*failedPictures, 0);
        QCOMPARE(m_portal->requestsOf("queue", "stall").size(), HttpClient::MaxPicturesPerHost);
        QVERIFY(pictureReplies() <= HttpClient::MaxPicturesPerHost);
    }

    void answersLetTheRestGoInOrder()
    {
        m_portal->reply("queue", "slow", ScriptedReply{200, "text/html", R"({"result_code":1})", 150, false});
        QList<int> answered;
        int failures = 0;
        for (int i = 0; i < kRequests; ++i) {
            HttpClient::postForm(address("slow", i), FormFields(),
                                 [&answered, i](const HttpClient::JsonAnswer &answer) {
                                     if (answer.object.value("result_code").toInt() == 1 && !answer.emptyBody)
                                         answered.append(i);
                                 },
                                 [&failures](const QString &) { ++failures; });
        }
        QVERIFY(liveReplies() <= HttpClient::MaxInFlight);
        QTRY_COMPARE_WITH_TIMEOUT(answered.size(), kRequests, 15000);
        QCOMPARE(failures, 0);
        QCOMPARE(m_portal->requestCount(), kRequests);
        QVERIFY2(inGroupsOfTheBound(arrivals()), qPrintable(QDebug::toString(arrivals())));
        QVERIFY2(inGroupsOfTheBound(answered), qPrintable(QDebug::toString(answered)));
    }

    // A network layer that never reports still gives the place back at the time limit (and a
    // little after): the request fails with the time-limit error, is dropped below, and the next
    // one goes out.
    void aPlaceIsFreedAtTheTimeLimitWhateverTheLayerBelowSays()
    {
        HttpClient::setTimeoutSeconds(0.2);
        SilentTransport silent;
        DeadlineGuard guard(silent, 0.1);
        SendQueue queue(guard, 1, 1, &anyLimit);
        QStringList errors;
        for (const QString address : {"http://127.0.0.1:9/a", "http://127.0.0.1:9/b"}) {
            Outgoing request;
            request.address = address;
            request.verb = "GET";
            request.done = [&errors](const HttpAnswer &answer) { errors.append(answer.error); };
            queue.add(std::move(request));
        }
        QCOMPARE(silent.started, QList<QString>{"http://127.0.0.1:9/a"});
        QTRY_COMPARE_WITH_TIMEOUT(silent.started.size(), 2, 5000);
        QCOMPARE(errors, QStringList{"no answer within the time limit"});
        QCOMPARE(silent.dropped, QList<quint64>{1});
        QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 2, 5000);
        QCOMPARE(silent.dropped, (QList<quint64>{1, 2}));

        // One answered or dropped in time leaves no guard behind to fail it later.
        Outgoing cancelled;
        cancelled.address = "http://127.0.0.1:9/c";
        cancelled.verb = "GET";
        cancelled.done = [&errors](const HttpAnswer &answer) { errors.append(answer.error); };
        queue.cancel(queue.add(std::move(cancelled)));
        QCOMPARE(silent.dropped.size(), 3);
        QTest::qWait(600);
        QCOMPARE(errors.size(), 2);
        QCOMPARE(silent.dropped.size(), 3);
    }

    // An empty body and "{}" both decode to an empty object; only the first is an empty body.
    void emptyBodyIsToldApart_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("emptyBody");
        QTest::newRow("nothing") << QByteArray() << true;
        QTest::newRow("white space") << QByteArray(" \r\n\t") << true;
        QTest::newRow("empty object") << QByteArray("{}") << false;
        QTest::newRow("empty object in white space") << QByteArray(" {} \n") << false;
    }
    void emptyBodyIsToldApart()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, emptyBody);
        bool empty = !emptyBody;
        QString error;
        const auto answer = HttpClient::decodeAnswer(200, "text/html", body, &error, &empty);
        QVERIFY2(answer.has_value(), qPrintable(error));
        QVERIFY(answer->isEmpty());
        QCOMPARE(empty, emptyBody);
    }
};

QTEST_GUILESS_MAIN(TestHttpQueue)
#include "tst_httpqueue.moc"
