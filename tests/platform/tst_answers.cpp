// How answers are read: against their size limit as they arrive, whatever the transfer encoding,
// and with damaged texts read as a browser reads them.
#include "HttpClient.h"
#include "PortalStub.h"
#include "TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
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
