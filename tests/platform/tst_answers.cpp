// How answers are read: with damaged texts read as a browser reads them.
#include "HttpClient.h"
#include "PortalStub.h"
#include "TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {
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
        m_env.reset();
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
