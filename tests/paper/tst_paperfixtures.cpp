// The sample portal's printed-newspaper answers read through our own records, and what one
// answer points at another one answers: the issue, its pages, their articles and pictures.
#include "PortalStub.h"
#include "Newspaper.h"
#include "NewspaperArticleCollections.h"
#include "NewspaperArticlePicCollections.h"
#include "NewspaperPageCollections.h"
#include "SampleAnswers.h"
#include "SearchResultCollections.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {
using SampleAnswers::fixtures;

NewspaperArticlePtr article(quint64 id)
{
    auto one = std::make_shared<NewspaperArticle>();
    if (one->ParseJsonForOne(SampleAnswers::file("newspaper_article", QString("get_one@newspaper_article_id=%1").arg(id))) != 1)
        return nullptr;
    return one;
}
}

class TestPaperFixtures : public QObject
{
    Q_OBJECT

private slots:
    void everyAnswerIsAnObjectWithACode()
    {
        QCOMPARE(SampleAnswers::firstBadAnswer({"newspaper", "newspaper_page", "newspaper_article", "newspaper_article_pic"}), QString());
    }

    void issuePagesArticlesAndPicturesMeet()
    {
        Newspaper issue;
        QCOMPARE(issue.ParseJsonForOne(SampleAnswers::file("newspaper", "new")), 1);
        QVERIFY(issue.NewspaperId != 0);
        QVERIFY(!issue.NewspaperTitle.isEmpty());

        NewspaperPageCollections pages;
        QCOMPARE(pages.ParseJson(SampleAnswers::file("newspaper_page", QString("list_of_newspaper@newspaper_id=%1").arg(issue.NewspaperId))), 1);
        QVERIFY(pages.ArrayList.size() >= 4);
        // The sample portal draws a page picture at the size its path names.
        const QRegularExpression sized(QStringLiteral("^/upload/.*/\\d+x\\d+/.*\\.jpg$"));
        QSet<quint64> onPages;
        QStringList pagesWithoutArticles;
        int titlePictures = 0;
        for (const NewspaperPagePtr &page : pages.ArrayList) {
            QVERIFY(!page->NewspaperPageNo.isEmpty() && !page->NewspaperPageName.isEmpty());
            QVERIFY2(sized.match(page->PicUploadFileCompressPath1).hasMatch(), qPrintable(page->PicUploadFileCompressPath1));
            NewspaperArticleCollections articles;
            QCOMPARE(articles.ParseJson(SampleAnswers::file("newspaper_article", QString("list@newspaper_page_id=%1").arg(page->NewspaperPageId))), 1);
            if (articles.ArrayList.isEmpty())
                pagesWithoutArticles.append(page->NewspaperPageNo);
            for (const NewspaperArticlePtr &a : articles.ArrayList) {
                QCOMPARE(a->NewspaperPageId, page->NewspaperPageId);
                // The article lists show a title picture at its own proportions.
                if (!a->TitlePic1UploadFileWatermarkPath1.isEmpty()) {
                    QVERIFY2(sized.match(a->TitlePic1UploadFileWatermarkPath1).hasMatch(),
                             qPrintable(a->TitlePic1UploadFileWatermarkPath1));
                    ++titlePictures;
                }
                const NewspaperArticlePtr full = article(a->NewspaperArticleId);
                QVERIFY2(full, qPrintable(a->NewspaperArticleTitle));
                QCOMPARE(full->NewspaperArticleTitle, a->NewspaperArticleTitle);
                QVERIFY(!full->NewspaperArticleContent.isEmpty());
                onPages.insert(a->NewspaperArticleId);
            }
        }

        // The lists show rows with and without a title picture, and a page without articles.
        QVERIFY(titlePictures > 0 && titlePictures < onPages.size());
        QCOMPARE(pagesWithoutArticles, QStringList({"C04"}));

        // The table of contents holds exactly the pages' articles.
        NewspaperArticleCollections contents;
        QCOMPARE(contents.ParseJson(SampleAnswers::file("newspaper_article", QString("list_by_newspaper@newspaper_id=%1").arg(issue.NewspaperId))), 1);
        QSet<quint64> listed;
        for (const NewspaperArticlePtr &a : contents.ArrayList)
            listed.insert(a->NewspaperArticleId);
        QCOMPARE(listed, onPages);

        // Pictures belong to articles of the issue and are drawn at their sizes.
        const QDir picDir(fixtures() + "/newspaper_article_pic");
        int withPictures = 0;
        for (const QString &file : picDir.entryList({"list@newspaper_article_id=*.json"}, QDir::Files)) {
            NewspaperArticlePicCollections pics;
            QCOMPARE(pics.ParseJson(SampleAnswers::file("newspaper_article_pic", QFileInfo(file).completeBaseName())), 1);
            QVERIFY(!pics.ArrayList.isEmpty());
            for (const NewspaperArticlePicPtr &pic : pics.ArrayList) {
                QVERIFY(onPages.contains(pic->NewspaperArticleId));
                QVERIFY(sized.match(pic->UploadFileCompressPath1).hasMatch());
            }
            ++withPictures;
        }
        QVERIFY(withPictures > 0);
    }

    // Search hits of printed-newspaper articles, favourites and comments of articles open real ones.
    void articlesNamedElsewhereExist()
    {
        SearchResultCollections hits;
        QCOMPARE(hits.ParseJson(SampleAnswers::file("search", "hits")), 1);
        int papers = 0;
        for (const SearchResultPtr &hit : hits.ArrayList) {
            if (hit->ChannelType != 15)
                continue;
            QVERIFY2(article(hit->Id), qPrintable(QString::number(hit->Id)));
            ++papers;
        }
        QVERIFY(papers > 0);
        for (quint64 id : {8001u, 5103u})
            QVERIFY(article(id));
    }

    // The bought check as the page sends it (device fields first, the article last): "1" for
    // the articles the sample reader bought, "0" for the others.
    void boughtCheckAnswersByArticle_data()
    {
        QTest::addColumn<QString>("article");
        QTest::addColumn<bool>("bought");
        QTest::newRow("30101 bought") << "30101" << true;
        QTest::newRow("30102 bought") << "30102" << true;
        QTest::newRow("30104 not bought") << "30104" << false;
        QTest::newRow("30103 not bought") << "30103" << false;
    }
    void boughtCheckAnswersByArticle()
    {
        QFETCH(QString, article);
        QFETCH(bool, bought);
        NewspaperArticle answer;
        const int code = answer.ParseJsonForOne(SampleAnswers::ask(
            "/default.php?client=iphone&mod=newspaper_article&f=check_is_bought&site_id=7",
            "UserPhoneIdentifier=x&AppName=y&device_id=z&UserAccount=13800138000&UserPass=p&NewspaperArticleId="
                + article.toLatin1()));
        QCOMPARE(code >= 1, bought);
    }

    // Articles for the article page: no picture, one and several, each with long text whose
    // pictures have root-relative addresses in double quotes.
    void articlePageSamples_data()
    {
        QTest::addColumn<quint64>("id");
        QTest::addColumn<int>("pictures");
        QTest::newRow("no picture") << quint64(30103) << 0;
        QTest::newRow("one picture") << quint64(30104) << 1;
        QTest::newRow("two pictures") << quint64(30101) << 2;
    }
    void articlePageSamples()
    {
        QFETCH(quint64, id);
        QFETCH(int, pictures);
        const NewspaperArticlePtr one = article(id);
        QVERIFY(one);
        QVERIFY2(one->NewspaperArticleContent.size() > 450, qPrintable(QString::number(one->NewspaperArticleContent.size())));
        QVERIFY(one->NewspaperArticleContent.contains(QStringLiteral("src=\"/upload/")));
        NewspaperArticlePicCollections pics;
        const QString name = QString("list@newspaper_article_id=%1").arg(id);
        if (QFileInfo::exists(fixtures() + "/newspaper_article_pic/" + name + ".json"))
            QCOMPARE(pics.ParseJson(SampleAnswers::file("newspaper_article_pic", name)), 1);
        QCOMPARE(pics.ArrayList.size(), pictures);
        for (const NewspaperArticlePicPtr &pic : pics.ArrayList)
            QVERIFY(!pic->UploadFileWatermarkPath1.isEmpty() && !pic->UploadFileCompressPath1.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPaperFixtures)
#include "tst_paperfixtures.moc"
