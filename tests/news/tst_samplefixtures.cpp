// The sample portal's answers for news, channels, sliders, users, favourites and search: each
// one reads through our own records, and what one answer points at another one answers.
#include "PortalStub.h"
#include "SampleAnswers.h"
#include "ChannelCollections.h"
#include "DocumentNewsCollections.h"
#include "PicSliderCollections.h"
#include "SearchResultCollections.h"
#include "UserFavoriteCollections.h"
#include "UserInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSet>
#include <QTest>

namespace {
using SampleAnswers::fixtures;

// Reads the sample answer that fetching this document id would get. It returns true only when that
// answer reports code 1, carries the same id and has non-empty content, so a pointer to a missing
// or empty document fails the caller.
bool hasDocument(quint64 id)
{
    DocumentNews document;
    return document.ParseJsonForOne(SampleAnswers::file("document_news", QString("get_one@document_news_id=%1").arg(id))) == 1
           && document.DocumentNewsId == id && !document.DocumentNewsContent.isEmpty();
}
}

// Checks the sample answers against each other. Every list parses through the app's own records,
// and whatever a list points at (a document, a page, a file) has an answer of its own.
class TestSampleFixtures : public QObject
{
    Q_OBJECT

private slots:
    void everyAnswerIsAnObjectWithACode()
    {
        // The helper returns an empty string when every answer in these folders passes. Otherwise
        // it names the first one that fails, and that name then shows in the failure.
        QCOMPARE(SampleAnswers::firstBadAnswer({"document_news", "channel", "pic_slider", "user", "user_favorite", "search"}), QString());
    }

    void newsListsOpenRealDocuments_data()
    {
        QTest::addColumn<QString>("name");
        const QDir dir(fixtures() + "/document_news");
        // One row is made for each list file and for relative.json. completeBaseName drops only
        // the ".json", so "list_of_site@p=4.json" becomes the row name "list_of_site@p=4" that is
        // compared below.
        for (const QString &file : dir.entryList({"list_of_*.json", "relative.json"}, QDir::Files))
            QTest::newRow(qPrintable(file)) << QFileInfo(file).completeBaseName();
    }

    void newsListsOpenRealDocuments()
    {
        QFETCH(QString, name);
        DocumentNewsCollections list;
        // Every list answer must report code 1, whether empty or not.
        QCOMPARE(list.ParseJson(SampleAnswers::file("document_news", name)), 1);
        if (name == "list_of_site@p=4" || name == "list_of_channel@channel_id=100046") { // past the last page; a district without news
            QVERIFY(list.ArrayList.isEmpty());
            return;
        }
        QVERIFY(!list.ArrayList.isEmpty());
        for (const DocumentNewsPtr &d : list.ArrayList) {
            QVERIFY(!d->DocumentNewsTitle.isEmpty());
            QVERIFY(d->ShowFullDate.isValid() && d->PublishDate.isValid());
            QVERIFY(!d->ChannelName.isEmpty());
            // The pictures each row layout shows are there.
            if (d->ShowMutiPicInClientList != 3)
                QVERIFY(d->TitlePic1UploadFileMobilePath.startsWith("/upload/"));
            // Layouts 1 and 2 need a second picture, and layout 1 needs a third as well. Layout 3
            // needs none of the title pictures checked here, and every other layout needs the
            // first.
            if (d->ShowMutiPicInClientList == 1 || d->ShowMutiPicInClientList == 2)
                QVERIFY(d->TitlePic2UploadFilePath.startsWith("/upload/"));
            if (d->ShowMutiPicInClientList == 1)
                QVERIFY(d->TitlePic3UploadFilePath.startsWith("/upload/"));
            // The message names the id, so a failure points at the document answer that is
            // missing.
            QVERIFY2(hasDocument(d->DocumentNewsId), qPrintable(QString::number(d->DocumentNewsId)));
        }
    }

    void channelsHaveNews()
    {
        ChannelCollections menu;
        QCOMPARE(menu.ParseJson(SampleAnswers::file("channel", "list_by_site_id")), 1);
        QSet<quint64> ids;
        for (const ChannelPtr &c : menu.ArrayList) {
            ids.insert(c->ChannelId);
            QVERIFY(!c->ChannelName.isEmpty());
            if (c->ChannelId == 100076 || c->ChannelId == 154)
                continue; // the district grid and the special topics show no list of their own
            DocumentNewsCollections news;
            // The code isn't checked here. An empty list fails with the channel's name as the
            // message.
            news.ParseJson(SampleAnswers::file("document_news", QString("list_of_channel@channel_id=%1").arg(c->ChannelId)));
            QVERIFY2(!news.ArrayList.isEmpty(), qPrintable(c->ChannelName));
        }
        // The district grid must be in the menu even though its news list is skipped above.
        QVERIFY(ids.contains(100076));

        ChannelCollections topics;
        // Each special topic needs a web address and a title picture.
        QCOMPARE(topics.ParseJson(SampleAnswers::file("channel", "all_child_list_by_parent_id")), 1);
        QVERIFY(!topics.ArrayList.isEmpty());
        for (const ChannelPtr &c : topics.ArrayList)
            QVERIFY(c->DirectUrl.startsWith("http://") && c->TitlePic1UploadFilePath.startsWith("/upload/"));
    }

    void slidersLeadSomewhere_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("allKinds");
        // Only the unfiltered list must show all three kinds. The channel lists in the other rows
        // need only be well formed.
        QTest::newRow("any channel") << "list" << true;
        QTest::newRow("morning splash") << "list@channel_id=203" << false;
        QTest::newRow("afternoon splash") << "list@channel_id=100444" << false;
        QTest::newRow("evening splash") << "list@channel_id=100445" << false;
        QTest::newRow("local column") << "list@channel_id=100021" << false;
    }

    void slidersLeadSomewhere()
    {
        QFETCH(QString, name);
        QFETCH(bool, allKinds);
        PicSliderCollections list;
        QCOMPARE(list.ParseJson(SampleAnswers::file("pic_slider", name)), 1);
        QVERIFY(!list.ArrayList.isEmpty());
        QSet<quint64> kinds;
        for (const PicSliderPtr &item : list.ArrayList) {
            kinds.insert(item->TableType);
            QVERIFY(item->UploadFilePath.startsWith("/upload/"));
            QVERIFY(!item->PicSliderTitle.isEmpty());
            // Kind 101 must open a real news document and kind 103 needs a non-zero table id. Any
            // other item must be kind 0 with a web address.
            if (item->TableType == 101)
                QVERIFY(hasDocument(item->TableId));
            else if (item->TableType == 103)
                QVERIFY(item->TableId != 0);
            else
                QVERIFY(item->TableType == 0 && item->DirectUrl.startsWith("http://"));
        }
        if (allKinds)
            QCOMPARE(kinds, (QSet<quint64>{101, 103, 0}));
    }

    void usersAndFavourites()
    {
        UserInfo user;
        // Login with this password answers code 1 with a filled user. An unknown account and any
        // other password both answer -1.
        QCOMPARE(user.ParseJsonForOne(SampleAnswers::file("user", "login@UserPass=b2bcb42ce543982b21fc11a4ad8c7734")), 1);
        QVERIFY(user.UserId != 0 && !user.GetUserAccount().isNull() && !user.UserPass.isEmpty());
        QCOMPARE(UserInfo().ParseJsonForOne(SampleAnswers::file("user", "login@UserAccount=nobody")), -1);
        QCOMPARE(UserInfo().ParseJsonForOne(SampleAnswers::file("user", "login")), -1); // any other password
        for (const char *f : {"register_with_user_mobile", "register_with_user_name", "register_with_user_email"}) {
            UserInfo registered;
            QCOMPARE(registered.ParseJsonForOne(SampleAnswers::file("user", f)), 1);
            QVERIFY(registered.UserId != 0 && !registered.GetUserAccount().isNull());
        }
        // The registration answer for the mobile number in this file name gives -3, which is
        // passed on as it stands.
        QCOMPARE(UserInfo().ParseJsonForOne(SampleAnswers::file("user", "register_with_user_mobile@UserMobile=13800138000")), -3);
        // Codes such as 200 and 468 come back unchanged, so ParseJsonForOne returns the answer's
        // own code, not just success or failure.
        QCOMPARE(UserInfo().ParseJsonForOne(SampleAnswers::file("user", "modify_user_pass_with_sms_code")), 200);
        QCOMPARE(UserInfo().ParseJsonForOne(SampleAnswers::file("user", "modify_user_pass_with_sms_code@SmsCode=000000")), 468);

        // Each favourite list is filtered by table type. Every record must carry the type asked
        // for, and type 2 favourites must open a real document.
        for (int type : {2, 3, 4, 6}) {
            UserFavoriteCollections list;
            QCOMPARE(list.ParseJson(SampleAnswers::file("user_favorite", QString("list@table_type=%1").arg(type))), 1);
            QVERIFY(!list.ArrayList.isEmpty());
            for (const UserFavoritePtr &f : list.ArrayList) {
                QCOMPARE(f->TableType, quint64(type));
                QVERIFY(!f->UserFavoriteTitle.isEmpty());
                if (type == 2)
                    QVERIFY(hasDocument(f->TableId));
            }
        }
        UserFavorite created;
        // Creating a favourite answers the new record with a non-zero id. Deleting one answers
        // code 1.
        QCOMPARE(created.ParseJsonForOne(SampleAnswers::file("user_favorite", "create")), 1);
        QVERIFY(created.UserFavoriteId != 0);
        QCOMPARE(UserFavorite().ParseJsonForOne(SampleAnswers::file("user_favorite", "delete")), 1);
    }

    // Every hit the search can give opens something: its web page, its news document, or a
    // printed-newspaper article.
    void searchHitsLeadSomewhere()
    {
        SearchResultCollections hits;
        QCOMPARE(hits.ParseJson(SampleAnswers::file("search", "hits")), 1);
        QVERIFY(hits.ArrayList.size() > 20); // a common word fills more than one page
        const QString base = "http://127.0.0.1:8080";
        QSet<quint64> kinds;
        QSet<quint64> ids;
        int pages = 0;
        for (const SearchResultPtr &hit : hits.ArrayList) {
            // Hit ids must be unique across the whole list.
            QVERIFY(!ids.contains(hit->Id));
            ids.insert(hit->Id);
            kinds.insert(hit->ChannelType);
            QVERIFY(!hit->Title.isEmpty() && hit->ShowDate.isValid());
            // A hit with a web address must lie under the base followed by "/h/". Its path after
            // the base must exist under the static fixtures: base followed by "/h/a.html" must be
            // the file "static/h/a.html".
            if (!hit->DirectUrl.isEmpty()) {
                ++pages;
                QVERIFY2(hit->DirectUrl.startsWith(base + "/h/"), qPrintable(hit->DirectUrl));
                QVERIFY(QFileInfo(fixtures() + "/static" + hit->DirectUrl.mid(base.size())).isFile());
            } else if (hit->ChannelType == 1) {
                QVERIFY2(hasDocument(hit->Id), qPrintable(QString::number(hit->Id)));
            } else {
                // A hit with no address that is not kind 1 must be kind 15.
                QCOMPARE(hit->ChannelType, 15u);
            }
        }
        QVERIFY(pages > 0);
        // Both kinds must occur, and no other kind.
        QCOMPARE(kinds, (QSet<quint64>{1, 15}));
    }
};

QTEST_GUILESS_MAIN(TestSampleFixtures)
#include "tst_samplefixtures.moc"
