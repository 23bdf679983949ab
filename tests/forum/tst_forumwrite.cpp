// The forum's two writing pages against the portal stub: the multipart creates as the portal
// receives them (fields in order, the picture parts with their names, file names, type and
// bytes), the login page at load and the user read after it, every answer's alert, bad inputs
// and bad picture files, the picture sheet and picker, and the layout at both screen classes.
#include "AlertView.h"
#include "AppDelegate.h"
#include "Bundle.h"
#include "Button.h"
#include "Clock.h"
#include "CollectionView.h"
#include "CustomNavigationController.h"
#include "FileCache.h"
#include "Folders.h"
#include "Fonts.h"
#include "Forum.h"
#include "ForumPostCreateGen.h"
#include "ForumTopic.h"
#include "ForumTopicCreateGen.h"
#include "ForumTopicCreateImageCell.h"
#include "HttpClient.h"
#include "ImageObject.h"
#include "ImagePicker.h"
#include "Label.h"
#include "MainQueue.h"
#include "NoParts.h"
#include "NotificationCenter.h"
#include "NotificationRecorder.h"
#include "PageDriver.h"
#include "PageTestKit.h"
#include "PhoneWindow.h"
#include "PictureLibraryModel.h"
#include "PictureLibraryView.h"
#include "PortalStub.h"
#include "Screen.h"
#include "TestEnvironment.h"
#include "TextView.h"
#include "UserData.h"
#include "UserInfo.h"
#include "UserLoginGen.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using PageTestKit::frame;
Q_DECLARE_METATYPE(ScriptedReply)

namespace {
// The stored user's password, which the writing pages must send back unchanged as the UserPass
// field, as replySent and topicSent check.
const QString kPass = QStringLiteral("4bbfebd3b3e739f5df7c96bcfdbb41da");

// Computes the reflected CRC-32 that PNG chunks carry, one bit at a time. badFiles uses it to
// re-sign a header it has edited, because a PNG reader checks each chunk's CRC.
quint32 crc32(const QByteArray &data)
{
    // CRC-32 starts from all ones and inverts the result at the end.
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : data) {
        crc ^= quint8(c);
        // For each bit, the value shifts right and the reflected polynomial is XORed in only when
        // the low bit was set. The expression 0u - (crc & 1u) is either all ones or zero, so it
        // picks the polynomial or nothing without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Encodes an image as JPEG in memory at a quality on Qt's 0 to 100 scale, so 90 stands for the
// pages' 0.9 and 50 for their 0.5. The tests compare these bytes exactly, so any change to the
// writer's settings changes every expected upload.
QByteArray jpegOf(const QImage &image, int quality)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(image);
    return data;
}

// A picture with a colour band, so that two pictures differ and scaling shows.
QImage pictureOf(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    // Only the top third gets the gradient, so for 400 x 300 that is rows 0 to 99 and the rest
    // stays the flat colour. The pictures therefore differ in more than colour, and scaling or
    // rotation changes the bytes.
    for (int y = 0; y < size.height() / 3; ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, 40));
    return image;
}

// A part in one line: name, file name, type, and the data (as text for fields, hex for files).
QString partText(const RecordedRequest::Part &part)
{
    // An empty file name marks a plain field, shown as text; anything else is a picture, shown as
    // hex. A comparison failure therefore prints readable fields and exact picture bytes.
    const QString data = part.fileName.isEmpty() ? QString::fromUtf8(part.data) : QString::fromLatin1(part.data.toHex());
    return part.name + '|' + part.fileName + '|' + QString::fromLatin1(part.contentType) + '|' + data;
}
// Builds the expected line of a plain field, equal to partText for a part with no file name and no
// content type: field("IsTopic", "0") gives "IsTopic|||0".
QString field(const QString &name, const QString &value)
{
    return name + "||" + '|' + value;
}
// Builds the expected line of the n-th picture. file(1, bytes) gives "img1|img1.jpg|image/jpeg|"
// followed by the bytes in hex, so pictures are numbered from img0 in pick order.
QString file(int n, const QByteArray &data)
{
    return QStringLiteral("img%1|img%1.jpg|image/jpeg|").arg(n) + QString::fromLatin1(data.toHex());
}
// Returns the parts after the leading device fields, one line each. When the first names are not
// kDeviceFields in order, it returns a single line naming every part, so the QCOMPARE that follows
// fails and shows what was sent.
QStringList partsAfterDevice(const RecordedRequest &request)
{
    QStringList names, out;
    for (const auto &part : request.parts) {
        names.append(part.name);
        out.append(partText(part));
    }
    // mid stops at the list's end, so a body with fewer parts than kDeviceFields also fails this
    // comparison instead of reading past the end.
    if (names.mid(0, kDeviceFields.size()) != kDeviceFields)
        return {"device fields missing: " + names.join(',')};
    return out.mid(kDeviceFields.size());
}
// The end of a publication as it happens: the success alert coming up and the list told to
// reload, each noted with whether the writing page was still on top of the stack then.
class PublicationEnd : public QObject
{
public:
    // Remembers the page on top when constructed, which must be the writing page. It then listens
    // both for alerts shown anywhere in the application and for the given notification.
    PublicationEnd(PageDriver *driver, const QString &notification)
        : m_driver(driver)
        , m_page(driver->topPage())
    {
        // An application-wide filter sees the Show event of every AlertView, wherever it is
        // parented, without any hook in the page itself.
        qApp->installEventFilter(this);
        NotificationCenter::defaultCenter().addObserver(this, notification,
                                                        [this, notification](const QVariantMap &) { note(notification); });
    }
    // The moments seen, in order. Each is the alert's message or the notification's name, followed
    // by where the writing page was at that moment.
    QStringList steps;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only alerts are noted. Returning false lets every event continue unchanged, so the
        // filter never alters what the page does.
        if (event->type() == QEvent::Show)
            if (auto *alert = qobject_cast<AlertView *>(watched))
                note(alert->message());
        return false;
    }

private:
    void note(const QString &what)
    {
        // m_page reads null once the page is destroyed, so a deleted page and a page covered by
        // another both give "after it left".
        steps.append(what + (m_page && m_driver->topPage() == m_page ? " on the page" : " after it left"));
    }
    PageDriver *m_driver;
    // A guarded pointer, so note() can tell a destroyed page from a live one.
    QPointer<Page> m_page;
};
}

// Drives the two writing pages through PageDriver against a fresh PortalStub per test. init sets
// up the environment, the app and its selected board and topic; cleanup tears them down in
// reverse.
class TestForumWrite : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    // A fresh stub per test, so the answers set and the requests recorded in one test never reach
    // the next.
    std::unique_ptr<PortalStub> portal;
    // Handed to each AppDelegate in init. As a member it outlives every app, which cleanup resets.
    NoParts parts;
    std::unique_ptr<AppDelegate> app;
    std::unique_ptr<PageDriver> driver;
    // Holds the three source pictures and badFiles' files for the whole run; it is removed with
    // the test object.
    QTemporaryDir files;
    // Paths of the source pictures written in initTestCase: red at 400 x 300 and green at 640 x
    // 480 as JPEG, blue at 300 x 400 as PNG. Uploads thus cover both formats and both
    // orientations.
    QString red, blue, green;

    // Stores user 10001, "reader", as the logged-in user. Its name and pass are what the pages
    // must send as UserAccount and UserPass, and its id is part of the user cache key that
    // replySent expects to survive.
    static UserInfoPtr storeUser()
    {
        auto user = std::make_shared<UserInfo>();
        user->UserId = 10001;
        user->UserName = QStringLiteral("reader");
        user->UserPass = kPass;
        UserData().setUser(user);
        return user;
    }
    // Builds a topic with the given id and board. init uses topic 9 on board 11, and replySent
    // swaps in topic 21 on board 12 to see which one a reply goes to.
    static ForumTopicPtr topicOf(quint64 id, quint64 forumId)
    {
        auto topic = std::make_shared<ForumTopic>();
        topic->ForumTopicId = id;
        topic->ForumId = forumId;
        topic->ForumTopicTitle = QStringLiteral("滨江步道骑行攻略");
        return topic;
    }
    // Writes the picture into the temporary folder at quality 95 and returns its path, or an empty
    // string when writing fails; initTestCase checks for that.
    QString writeFile(const QString &name, const QImage &image, const char *format = "jpeg")
    {
        const QString path = files.path() + '/' + name;
        QImageWriter writer(path, format);
        writer.setQuality(95);
        return writer.write(image) ? path : QString();
    }
    // The upload bytes of a picked file as the pages should make them: the picture as read,
    // scaled to 0.3 and encoded as JPEG of quality 0.9.
    static QByteArray expectedUpload(const QString &path)
    {
        // Auto-transform applies any stored orientation before scaling by 0.3. Red's 400 x 300
        // becomes 120 x 90, and blue's 300 x 400 becomes 90 x 120.
        QImageReader reader(path);
        reader.setAutoTransform(true);
        return jpegOf(ImageObject::scaleImage(reader.read(), 0.3f), 90);
    }

    // Destroys the old driver before making the new one, so the earlier stack is gone before
    // another is built. Returns whether the page was pushed.
    bool open(ForumWritePage *page, const ScreenClass &screen = PageDriver::Narrow)
    {
        driver.reset();
        driver = std::make_unique<PageDriver>(screen, portal.get());
        return driver->openPushed(page);
    }
    // Null when the top page is not a writing page, for example while the login page is over it.
    ForumWritePage *page() const { return qobject_cast<ForumWritePage *>(driver->topPage()); }
    bool openReply(const ScreenClass &screen = PageDriver::Narrow) { return open(new ForumPostCreateGen, screen); }
    bool openTopic(const ScreenClass &screen = PageDriver::Narrow) { return open(new ForumTopicCreateGen, screen); }

    // Through the sheet and the picker, as a person picks a file.
    bool pick(const QString &path)
    {
        ForumWritePage *p = page();
        // The picture count before the pick, compared at the end so that a pick never loses
        // pictures already chosen.
        const qsizetype before = p ? p->arrayOfImage.size() : -1;
        // Fails early when the button is missing or no sheet came up, rather than pressing buttons
        // that are not there.
        if (!driver->tap("btnChooseImage") || !driver->sheet())
            return false;
        if (!driver->pressSheetButton(QStringLiteral("从相册选择")))
            return false;
        const QList<ImagePicker *> pickers = ImagePicker::presentedPickers();
        // Exactly one picker must be up. None, or a leftover from an earlier pick, means the sheet
        // did not open the picker as a person would see it.
        if (pickers.size() != 1)
            return false;
        pickers.first()->pickFile(path);
        // Waits for the picker to close. The count only has to not shrink, so a refused file also
        // passes here; badFiles checks the refusal alert itself.
        return driver->waitFor([&] { return ImagePicker::presentedPickers().isEmpty(); })
               && (path.isEmpty() || p->arrayOfImage.size() >= before);
    }
    // Waits for any alert, then requires no title, exactly the given message and a single close
    // button. A mismatch is logged with all three parts so the failing QVERIFY can be read.
    bool alertIs(const QString &message)
    {
        if (!driver->waitFor([&] { return driver->alert() != nullptr; }))
            return false;
        AlertView *alert = driver->alert();
        const bool same = alert->title().isEmpty() && alert->message() == message
                          && alert->buttonTitles() == QStringList{QStringLiteral("关闭")};
        if (!same)
            qWarning() << "alert" << alert->title() << alert->message() << alert->buttonTitles();
        return same;
    }
    void closeAlerts()
    {
        // Presses the first button of every visible alert, the close button alertIs requires, so a
        // retry starts with nothing over the page.
        for (AlertView *alert : AlertView::visibleAlerts())
            alert->clickButtonAtIndex(0);
    }
    // Also false when no writing page is on top, so after the page has left it reads as not
    // waiting.
    bool waiting() const { return page() && page()->isWaiting(); }
    // After the page left: its success alert is over the page returned to, above everything
    // there, and closing it changes nothing more.
    bool successStaysOverThePageReturnedTo()
    {
        // The stack must have settled on RootPage before the alert is inspected.
        if (!driver->waitForTopPage("RootPage") || !driver->waitForIdle())
            return false;
        AlertView *alert = driver->alert();
        if (!alert || alert->message() != ForumWritePage::SuccessMessage || !alert->isVisible())
            return false;
        // Hit-tests the alert's centre in the window. If another widget covers it there, childAt
        // returns that widget and the check fails, so the alert must be topmost.
        QWidget *hit = driver->window()->childAt(alert->geometry().center());
        if (hit != alert && !alert->isAncestorOf(hit))
            return false;
        if (!driver->pressAlertButton(QStringLiteral("关闭")) || !driver->waitForIdle())
            return false;
        // After closing, no alert remains and the stack is still only RootPage, so closing neither
        // popped nor pushed a page.
        return AlertView::visibleAlerts().isEmpty() && driver->stack() == QStringList{"RootPage"};
    }

private slots:
    void initTestCase()
    {
        // The temporary folder must exist before the pictures are written into it.
        QVERIFY(files.isValid());
        red = writeFile("red.jpg", pictureOf({400, 300}, QColor(200, 30, 30)));
        blue = writeFile("blue.png", pictureOf({300, 400}, QColor(30, 30, 200)), "png");
        green = writeFile("green.jpg", pictureOf({640, 480}, QColor(30, 160, 60)));
        QVERIFY(!red.isEmpty() && !blue.isEmpty() && !green.isEmpty());
        // Keeps pickers inside the test, so that pickFile can choose a file without a system
        // dialog.
        ImagePicker::setSystemDialogsEnabled(false);
    }

    void init()
    {
        // A fresh environment per test. cleanup destroys it last, after everything that may write
        // under its root.
        env = std::make_unique<TestEnvironment>();
        portal = std::make_unique<PortalStub>();
        app = std::make_unique<AppDelegate>(&parts);
        // Main-queue timing is scaled to 0.01 here; cleanup sets it back to 1.
        MainQueue::setTimeScale(0.01);
        // Site "3" is what the pages send as SiteId, and it is the first number in every cache key
        // the tests set.
        QVERIFY(env->usePortal(portal->baseUrl(), "3"));
        // No camera by default; pictureSheet turns it on for its camera rows.
        ImagePicker::setCameraAvailableForTesting(false);
        // The default target is topic 9 on board 11. Board 11 is also the selected forum, which is
        // where a new topic goes.
        app->currentSelectedForumTopicOfForumPostList = topicOf(9, 11);
        auto forum = std::make_shared<Forum>();
        forum->ForumId = 11;
        forum->ForumName = QStringLiteral("城市生活");
        app->currentSelectedForumOfForumList = forum;
    }
    void cleanup()
    {
        // The driver goes first, so its pages are gone before the app and portal they use.
        driver.reset();
        // Alerts left open by a failed check are deleted, so the next test's alertIs cannot find
        // them.
        for (AlertView *alert : AlertView::visibleAlerts())
            delete alert;
        for (ImagePicker *picker : ImagePicker::presentedPickers())
            picker->dismiss(false);
        app.reset();
        portal.reset();
        // failures lowers the timeout to half a second; it is put back to 30 here.
        HttpClient::setTimeoutSeconds(30);
        MainQueue::setTimeScale(1);
        // nullopt drops the testing override and leaves camera detection to ImagePicker.
        ImagePicker::setCameraAvailableForTesting(std::nullopt);
        env.reset();
    }

    // MARK: the reply

    // Three pictures picked (one of them twice), a reply sent: the multipart body in order, each
    // picture part the picked picture at 0.3 as JPEG 0.9, the topic read again at the submission;
    // the success alert, the replies page told, the post cache emptied and the page gone.
    void replySent()
    {
        storeUser();
        // The answer is set before the page opens, so it is in place for the submission.
        portal->replyJson("forum_post", "create", R"({"result_code":"1"})");
        QVERIFY(openReply());
        QCOMPARE(driver->find<Label>("labelOfTitle")->text(), QStringLiteral("回复"));
        QVERIFY(pick(red));
        QVERIFY(pick(blue));
        // Red is picked a second time. A repeated pick adds another picture rather than being
        // dropped, giving three.
        QVERIFY(pick(red));
        QCOMPARE(page()->arrayOfImage.size(), 3);
        // The cells appear after arrayOfImage grows, hence the retrying comparison.
        QTRY_COMPARE(page()->collectionViewOfImage->visibleCells().size(), 3);
        // Markup in the content must reach the portal unchanged, not escaped.
        QVERIFY(driver->type("textForumPostContent", QStringLiteral("周末一起去骑行 <b>吗</b>")));
        // The replies page moved on to another topic meanwhile: the reply goes there.
        app->currentSelectedForumTopicOfForumPostList = topicOf(21, 12);
        // Two cache entries are set. The replies of topic 9, set in init, must be emptied; the
        // user's topic list, keyed by id 10001, must stay.
        FileCache::SetWithNSDictionary("forum_post", "GetListOfForumTopic_3_9_1_10", QJsonObject{{"result_code", 1}});
        FileCache::SetWithNSDictionary("forum_topic", "GetListOfUser_3_10001_1_20", QJsonObject{{"result_code", 1}});
        // The recorder and PublicationEnd exist before the tap, so nothing the submission triggers
        // is missed.
        NotificationRecorder posted;
        PublicationEnd end(driver.get(), "ReloadForumPostListGen");

        QVERIFY(driver->tap("btnSubmit"));
        const auto request = driver->waitForRequest("forum_post", "create");
        QVERIFY(request);
        // The mod and function travel in the query string of one fixed path.
        QCOMPARE(request->target, QByteArray("/default.php?client=iphone&mod=forum_post&f=create"));
        QVERIFY(request->contentType.startsWith("multipart/form-data; boundary="));
        // The order is checked too. First the user and site, then the board and topic read at
        // submission (12 and 21, not init's 11 and 9). Then an empty title, the content, IsTopic
        // 0, and the three pictures in pick order.
        QCOMPARE(partsAfterDevice(*request),
                 QStringList({field("UserAccount", "reader"), field("UserPass", kPass), field("SiteId", "3"),
                              field("ForumId", "12"), field("ForumTopicId", "21"), field("ForumPostTitle", ""),
                              field("ForumPostContent", QStringLiteral("周末一起去骑行 <b>吗</b>")),
                              field("IsTopic", "0"), file(0, expectedUpload(red)), file(1, expectedUpload(blue)),
                              file(2, expectedUpload(red))}));
        // Part kDeviceFields.size() + 9 is file(1), which is blue. Its 300 x 400 at 0.3 decodes as
        // 90 x 120, so the upload is scaled, not cropped or turned.
        const QImage sent = QImage::fromData(request->parts.at(kDeviceFields.size() + 9).data, "JPEG");
        QCOMPARE(sent.size(), QSize(90, 120));

        QVERIFY(alertIs(QStringLiteral("发布成功")));
        QVERIFY(posted.names().contains("ReloadForumPostListGen"));
        // The alert, then the replies page told, then the page leaves.
        QVERIFY(driver->waitForTopPage("RootPage"));
        // For a reply, the alert comes first and the notification second, both while the page is
        // still on top.
        QCOMPARE(end.steps, QStringList({"发布成功 on the page", "ReloadForumPostListGen on the page"}));
        QVERIFY(successStaysOverThePageReturnedTo());
        QVERIFY(!FileCache::HasCached("forum_post", "GetListOfForumTopic_3_9_1_10"));
        QVERIFY(FileCache::HasCached("forum_topic", "GetListOfUser_3_10001_1_20"));
    }

    // A reply without pictures sends no file part; a content of spaces only and one of 100,000
    // characters go out as typed; an empty one is refused before anything is shown or sent.
    void replyContent_data()
    {
        // An empty alert means the content is expected to be sent.
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("alert");
        QTest::newRow("empty") << QString() << QStringLiteral("请输入内容");
        QTest::newRow("spaces only") << QStringLiteral("   ") << QString();
        // 100,000 copies of one character check that long content goes out whole.
        QTest::newRow("100,000 characters") << QString(100000, QChar(u'长')) << QString();
    }
    void replyContent()
    {
        QFETCH(QString, content);
        QFETCH(QString, alert);
        storeUser();
        portal->replyJson("forum_post", "create", R"({"result_code":"1"})");
        QVERIFY(openReply());
        page()->textForumPostContent->setText(content);
        QVERIFY(driver->tap("btnSubmit"));
        // A refused submission shows the alert and leaves no overlay. After 100 ms of idle, the
        // portal has still seen no request.
        if (!alert.isEmpty()) {
            QVERIFY(alertIs(alert));
            QVERIFY(!waiting());
            QVERIFY(driver->waitForIdle(100));
            QCOMPARE(portal->requestCount(), 0);
            return;
        }
        const auto request = driver->waitForRequest("forum_post", "create");
        QVERIFY(request);
        const QStringList sent = partsAfterDevice(*request);
        // Eight lines, the fields of replySent without pictures, so no file part is sent.
        QCOMPARE(sent.size(), 8);
        // Index 6 is ForumPostContent and must equal what was set, leading spaces included.
        QCOMPARE(sent.at(6), field("ForumPostContent", content));
        QCOMPARE(sent.at(7), field("IsTopic", "0"));
        QVERIFY(alertIs(QStringLiteral("发布成功")));
    }

    // MARK: the new topic

    // The topic first (board and title, no picture even with pictures picked), then its first
    // post under the topic the portal answered with: its board, its id, the title, the content,
    // IsTopic 1 and every picture; both caches emptied, the topic list told, the page gone.
    void topicSent()
    {
        storeUser();
        // The topic answer carries the created topic. Its board 12 and id 4001 differ from init's
        // board 11, so the post's fields show which source it used.
        portal->replyJson("forum_topic", "create",
                          R"({"result_code":"1","forum_topic":{"ForumTopicId":"4001","ForumId":"12","ForumTopicTitle":"x"}})");
        portal->replyJson("forum_post", "create", R"({"result_code":"1"})");
        QVERIFY(openTopic());
        QCOMPARE(driver->find<Label>("labelOfTitle")->text(), QStringLiteral("发布新内容"));
        QCOMPARE(driver->find<QLineEdit>("textForumTopicTitle")->placeholderText(), QStringLiteral("标题"));
        QVERIFY(pick(green));
        QVERIFY(pick(blue));
        QVERIFY(driver->type("textForumTopicTitle", QStringLiteral("江边夜跑")));
        QVERIFY(driver->type("textForumPostContent", QStringLiteral("每周三晚上七点")));
        FileCache::SetWithNSDictionary("forum_post", "GetListOfForumTopic_3_9_1_10", QJsonObject{{"result_code", 1}});
        FileCache::SetWithNSDictionary("forum_topic", "GetListOfForum_3_11_1_20", QJsonObject{{"result_code", 1}});
        NotificationRecorder posted;
        PublicationEnd end(driver.get(), "ReloadForumTopicListGen");

        QVERIFY(driver->tap("btnSubmit"));
        const auto topic = driver->waitForRequest("forum_topic", "create");
        QVERIFY(topic);
        QCOMPARE(topic->target, QByteArray("/default.php?client=iphone&mod=forum_topic&f=create"));
        // Board 11 from the selected forum and the title only; no content and no picture part,
        // although two pictures were picked.
        QCOMPARE(partsAfterDevice(*topic),
                 QStringList({field("UserAccount", "reader"), field("UserPass", kPass), field("SiteId", "3"),
                              field("ForumId", "11"), field("ForumTopicTitle", QStringLiteral("江边夜跑"))}));
        const auto post = driver->waitForRequest("forum_post", "create");
        QVERIFY(post);
        // Board 12 and topic 4001 come from the portal's answer. Then the title again as
        // ForumPostTitle, the content, IsTopic 1, and both pictures.
        QCOMPARE(partsAfterDevice(*post),
                 QStringList({field("UserAccount", "reader"), field("UserPass", kPass), field("SiteId", "3"),
                              field("ForumId", "12"), field("ForumTopicId", "4001"),
                              field("ForumPostTitle", QStringLiteral("江边夜跑")),
                              field("ForumPostContent", QStringLiteral("每周三晚上七点")), field("IsTopic", "1"),
                              file(0, expectedUpload(green)), file(1, expectedUpload(blue))}));
        // Part kDeviceFields.size() + 8 is file(0), which is green: 640 x 480 at 0.3 is 192 x 144.
        QCOMPARE(QImage::fromData(post->parts.at(kDeviceFields.size() + 8).data, "JPEG").size(), QSize(192, 144));

        QVERIFY(alertIs(QStringLiteral("发布成功")));
        QVERIFY(posted.names().contains("ReloadForumTopicListGen"));
        // The topic list told, then the alert, then the page leaves.
        QVERIFY(driver->waitForTopPage("RootPage"));
        // This is the opposite order to a reply: the topic list is told before the alert.
        QCOMPARE(end.steps, QStringList({"ReloadForumTopicListGen on the page", "发布成功 on the page"}));
        QVERIFY(successStaysOverThePageReturnedTo());
        // Both caches are emptied here, whereas a reply keeps the forum_topic one.
        QVERIFY(!FileCache::HasCached("forum_post", "GetListOfForumTopic_3_9_1_10"));
        QVERIFY(!FileCache::HasCached("forum_topic", "GetListOfForum_3_11_1_20"));
    }

    void topicInputs_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("alert");
        // The title is checked first, so with both fields empty only the title alert appears.
        QTest::newRow("both empty: the title first") << QString() << QString() << QStringLiteral("请输入标题");
        QTest::newRow("no title") << QString() << QStringLiteral("内容") << QStringLiteral("请输入标题");
        QTest::newRow("no content") << QStringLiteral("标题") << QString() << QStringLiteral("请输入内容");
    }
    void topicInputs()
    {
        QFETCH(QString, title);
        QFETCH(QString, content);
        QFETCH(QString, alert);
        storeUser();
        QVERIFY(openTopic());
        // setText on the widgets, instead of typing, so that empty values can be set.
        qobject_cast<ForumTopicCreateGen *>(page())->textForumTopicTitle->setText(title);
        page()->textForumPostContent->setText(content);
        QVERIFY(driver->tap("btnSubmit"));
        QVERIFY(alertIs(alert));
        QVERIFY(!waiting());
        QVERIFY(driver->waitForIdle(100));
        // Nothing reached the portal, checked after 100 ms of idle.
        QCOMPARE(portal->requestCount(), 0);
    }

    // MARK: answers

    // Every answer that is not a success: the overlay goes, the page says so and stays with its
    // texts and pictures; a new tap sends again.
    void failures_data()
    {
        QTest::addColumn<bool>("topicPage");
        QTest::addColumn<QString>("failingMod");
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<QString>("alert");
        // An answer that arrives without success gets the first message; an HTTP error or no
        // answer at all gets the second.
        const QString failed = QStringLiteral("发布失败，请等待技术人员处理！");
        const QString none = QStringLiteral("网络或服务器异常，请稍后重试！");
        ScriptedReply code0{200, "text/html", R"({"result_code":"0"})"};
        ScriptedReply minus{200, "text/html", R"({"result_code":"-1"})"};
        ScriptedReply noCode{200, "text/html", R"({"message":"ok"})"};
        ScriptedReply error500{500, "text/html", "<html>Internal Server Error</html>"};
        // A hanging reply is never answered, so the half-second timeout set in failures ends the
        // request.
        ScriptedReply hang;
        hang.hang = true;
        // The reply page can fail only at forum_post. The topic page can fail at forum_topic, or
        // at forum_post after a successful topic. That gives 5 + 10 = 15 rows.
        for (bool topicPage : {false, true}) {
            const QString name = topicPage ? "topic page, " : "reply page, ";
            QList<QString> mods{"forum_post"};
            if (topicPage)
                mods.prepend("forum_topic");
            for (const QString &mod : mods) {
                const QString step = name + mod + ": ";
                QTest::newRow(qPrintable(step + "code 0")) << topicPage << mod << code0 << failed;
                QTest::newRow(qPrintable(step + "code -1")) << topicPage << mod << minus << failed;
                QTest::newRow(qPrintable(step + "no code")) << topicPage << mod << noCode << failed;
                QTest::newRow(qPrintable(step + "500")) << topicPage << mod << error500 << none;
                QTest::newRow(qPrintable(step + "never")) << topicPage << mod << hang << none;
            }
        }
    }
    void failures()
    {
        QFETCH(bool, topicPage);
        QFETCH(QString, failingMod);
        QFETCH(ScriptedReply, reply);
        QFETCH(QString, alert);
        // A short timeout makes the "never" rows end in half a second.
        HttpClient::setTimeoutSeconds(0.5);
        storeUser();
        portal->replyJson("forum_topic", "create", R"({"result_code":"1","forum_topic":{"ForumTopicId":"4001","ForumId":"11"}})");
        portal->replyJson("forum_post", "create", R"({"result_code":"1"})");
        // Set after the two success answers, this replaces, for the failing mod only, the success
        // answer just set.
        portal->reply(failingMod, "create", reply);
        QVERIFY(topicPage ? openTopic() : openReply());
        QVERIFY(pick(red));
        if (topicPage)
            qobject_cast<ForumTopicCreateGen *>(page())->textForumTopicTitle->setText(QStringLiteral("标题"));
        page()->textForumPostContent->setText(QStringLiteral("内容"));
        QVERIFY(driver->tap("btnSubmit"));
        // Checked right after the tap, before any answer, so the overlay is seen while the request
        // runs.
        QVERIFY(waiting());
        QVERIFY(driver->find("viewOfLoading")->isVisible());
        QVERIFY(driver->waitForRequest(failingMod, "create"));
        QVERIFY(alertIs(alert));
        QVERIFY(!waiting());
        // The page stays on top, and the text and the picked picture survive.
        QCOMPARE(driver->topPage()->pageName(), page()->pageName());
        QCOMPARE(page()->textForumPostContent->text(), QStringLiteral("内容"));
        QCOMPARE(page()->arrayOfImage.size(), 1);
        // When the topic fails, the page stops there: after 100 ms of idle, no post has been sent.
        if (failingMod == "forum_topic") {
            QVERIFY(driver->waitForIdle(100));
            QVERIFY(portal->requestsOf("forum_post", "create").isEmpty());
        }
        // Tried again once the portal is back.
        closeAlerts();
        // The failing mod now answers with success. Its forum_topic object gives topic 4002 when
        // that mod is forum_topic.
        portal->replyJson(failingMod, "create",
                          R"({"result_code":"1","forum_topic":{"ForumTopicId":"4002","ForumId":"11"}})");
        // The same tap sends again without anything being re-entered.
        QVERIFY(driver->tap("btnSubmit"));
        QVERIFY(alertIs(QStringLiteral("发布成功")));
        QVERIFY(driver->waitForTopPage("RootPage"));
    }

    // MARK: login

    // Nobody logged in: the login page (reference 5) goes over the page, which is built beneath
    // it. Back from a login, the page writes as the user who logged in.
    void loginAtLoad_data()
    {
        QTest::addColumn<bool>("topicPage");
        QTest::newRow("reply") << false;
        QTest::newRow("new topic") << true;
    }
    void loginAtLoad()
    {
        QFETCH(bool, topicPage);
        portal->replyJson("forum_topic", "create", R"({"result_code":"1","forum_topic":{"ForumTopicId":"4001","ForumId":"11"}})");
        portal->replyJson("forum_post", "create", R"({"result_code":"1"})");
        const QString name = topicPage ? "ForumTopicCreateGen" : "ForumPostCreateGen";
        QVERIFY(topicPage ? openTopic() : openReply());
        // With no user stored, the login page is pushed while the writing page loads.
        QVERIFY(driver->waitForTopPage("UserLoginGen"));
        // The writing page sits beneath the login page, not replaced by it.
        QCOMPARE(driver->stack(), QStringList({"RootPage", name, "UserLoginGen"}));
        QCOMPARE(qobject_cast<UserLoginGen *>(driver->topPage())->UserLoginReference, 5);
        // Index 1 is the writing page. Its controls are built even though it has no user yet.
        auto *writing = qobject_cast<ForumWritePage *>(driver->navigation()->viewControllers().at(1));
        QVERIFY(writing->btnSubmit && writing->textForumPostContent);
        QVERIFY(!writing->userInfo);

        // The user is stored while the login page is on top, then that page is popped as a
        // finished login would be.
        storeUser();
        driver->navigation()->popViewControllerAnimated(false);
        QVERIFY(driver->waitForTopPage(name));
        // The page read the user again when it came back on top.
        QVERIFY(writing->userInfo);
        QCOMPARE(writing->userInfo->UserName, QStringLiteral("reader"));
        if (topicPage)
            QVERIFY(driver->type("textForumTopicTitle", QStringLiteral("标题")));
        QVERIFY(driver->type("textForumPostContent", QStringLiteral("内容")));
        QVERIFY(driver->tap("btnSubmit"));
        const auto request = driver->waitForRequest(topicPage ? "forum_topic" : "forum_post", "create");
        QVERIFY(request);
        // The first field after the device fields is the user who just logged in.
        QVERIFY(partsAfterDevice(*request).startsWith(field("UserAccount", "reader")));
        QVERIFY(alertIs(QStringLiteral("发布成功")));
    }

    // Logged out after the page loaded: the submission opens the login page and sends nothing.
    void loggedOutBeforeSubmit()
    {
        storeUser();
        QVERIFY(openReply());
        // With a user stored, 50 ms of idle passes with no login page pushed at load.
        QVERIFY(driver->waitForIdle(50));
        QCOMPARE(driver->stack(), QStringList({"RootPage", "ForumPostCreateGen"}));
        // Logging out after load means only the submission can notice it.
        UserData().Logout();
        QVERIFY(driver->type("textForumPostContent", QStringLiteral("内容")));
        QVERIFY(driver->tap("btnSubmit"));
        QVERIFY(driver->waitForTopPage("UserLoginGen"));
        QCOMPARE(qobject_cast<UserLoginGen *>(driver->topPage())->UserLoginReference, 5);
        QVERIFY(driver->waitForIdle(100));
        // Nothing is sent, checked after 100 ms of idle.
        QCOMPARE(portal->requestCount(), 0);
    }

    // Without its topic or board the page stays empty: no title bar, no control.
    void nothingToWriteTo()
    {
        // Both targets are cleared, so neither page has a topic or a board.
        app->currentSelectedForumTopicOfForumPostList = nullptr;
        app->currentSelectedForumOfForumList = nullptr;
        QVERIFY(openReply());
        QVERIFY(!driver->isShowing("labelOfTitle") && !driver->isShowing("btnSubmit"));
        // open resets the driver, so the topic page is checked on a stack of its own.
        QVERIFY(openTopic());
        QVERIFY(!driver->isShowing("labelOfTitle") && !driver->isShowing("btnSubmit"));
    }

    // MARK: pictures

    // The sheet: its title and tag, "取消" first and red, "拍照" only with a camera; each choice
    // opens the picker on its source, "取消" none.
    void pictureSheet_data()
    {
        QTest::addColumn<bool>("camera");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<int>("source"); // -1 no picker
        // With a camera, the library choice opens the PhotoLibrary source; without one, row 606
        // expects SavedPhotosAlbum.
        QTest::newRow("camera, 拍照") << true << "拍照" << int(ImagePicker::SourceType::Camera);
        QTest::newRow("camera, 相册") << true << "从相册选择" << int(ImagePicker::SourceType::PhotoLibrary);
        QTest::newRow("camera, 取消") << true << "取消" << -1;
        QTest::newRow("no camera, 相册") << false << "从相册选择" << int(ImagePicker::SourceType::SavedPhotosAlbum);
        QTest::newRow("no camera, 取消") << false << "取消" << -1;
    }
    void pictureSheet()
    {
        QFETCH(bool, camera);
        QFETCH(QString, choice);
        QFETCH(int, source);
        ImagePicker::setCameraAvailableForTesting(camera);
        storeUser();
        QVERIFY(openReply());
        QVERIFY(driver->tap("btnChooseImage"));
        ActionSheet *sheet = driver->sheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->title(), QStringLiteral("选择"));
        // The sheet carries tag 255.
        QCOMPARE(sheet->tag(), 255);
        // There is no cancel index. "取消" is the destructive button at index 0, listed first.
        QCOMPARE(sheet->cancelButtonIndex(), -1);
        QCOMPARE(sheet->destructiveButtonIndex(), 0);
        QCOMPARE(sheet->buttonTitles(), camera ? QStringList({"取消", "拍照", "从相册选择"})
                                               : QStringList({"取消", "从相册选择"}));
        QVERIFY(driver->pressSheetButton(choice));
        const QList<ImagePicker *> pickers = ImagePicker::presentedPickers();
        if (source < 0) {
            QVERIFY(pickers.isEmpty());
            return;
        }
        QCOMPARE(pickers.size(), 1);
        QCOMPARE(int(pickers.first()->sourceType()), source);
        QVERIFY(!pickers.first()->allowsEditing());
        // Cancelling closes the picker and changes nothing.
        pickers.first()->cancel();
        QVERIFY(driver->waitFor([] { return ImagePicker::presentedPickers().isEmpty(); }));
        QVERIFY(page()->arrayOfImage.isEmpty());
        // The grid still does not exist; the page creates it only once a picture is added.
        QVERIFY(!page()->collectionViewOfImage);
    }

    // "从相册选择" shows the picture library inside the phone's window, over its screen below the
    // status bar, in the program's language, on the pictures folder and titled by its name, with
    // pictures (their thumbnails shown) and folders only; a tap on a folder opens it, a tap on a
    // picture hands it to the page.
    void theLibraryIsShownInThePhone_data() { PageDriver::addScreenRows(); }
    void theLibraryIsShownInThePhone()
    {
        QFETCH(ScreenClass, screen);
        // A temporary root of its own, removed when the test ends.
        QTemporaryDir root;
        const QString album = root.path() + QStringLiteral("/照片");
        QVERIFY(QDir().mkpath(album + QStringLiteral("/旅行")));
        QVERIFY(QFile::copy(red, album + "/red.jpg"));
        QVERIFY(QFile::copy(blue, album + "/旅行/blue.png"));
        // A text file in the album, which the library must not list.
        QFile notes(album + "/notes.txt");
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("not a picture");
        notes.close();
        PictureLibraryView::setStartFolderForTesting(album);
        // The scope guard restores the default start folder even when a QVERIFY returns early.
        const auto restore = qScopeGuard([] { PictureLibraryView::setStartFolderForTesting(QString()); });

        storeUser();
        QVERIFY(openReply(screen));
        QVERIFY(driver->tap("btnChooseImage") && driver->sheet());
        QVERIFY(driver->pressSheetButton(QStringLiteral("从相册选择")));
        auto *library = page()->window()->findChild<PictureLibraryView *>(QStringLiteral("pictureLibrary"));
        // The library is a child inside the phone's window, not a top-level window of its own.
        QVERIFY(library && library->isVisible() && !library->isWindow());
        const double status = Screen::statusBarHeight();
        // Full width, from below the status bar to the bottom. With a 20-point bar on a screen 568
        // points tall, it would sit at y 20 and be 548 high.
        QCOMPARE(QRectF(library->geometry()), QRectF(0, status, screen.points.width(), screen.points.height() - status));
        QCOMPARE(library->findChild<QLabel *>(QStringLiteral("labelOfTitle"))->text(), QStringLiteral("照片"));
        QCOMPARE(library->findChild<QPushButton *>(QStringLiteral("btnCancel"))->text(), QStringLiteral("取消"));
        QCOMPARE(library->findChild<QPushButton *>(QStringLiteral("btnUp"))->text(), QStringLiteral("上一级"));
        QCOMPARE(library->folder(), QDir(album).absolutePath());
        // Either order is accepted; notes.txt must not appear.
        QVERIFY(driver->waitFor([library] { return library->shownNames() == QStringList({"red.jpg", "旅行"})
                                                   || library->shownNames() == QStringList({"旅行", "red.jpg"}); }));
        // The thumbnail may come later, hence waitFor.
        QVERIFY(driver->waitFor([library, &album] {
            return !library->model()->thumbnail(album + "/red.jpg").isNull();
        }));
        driver->screenshot(QStringLiteral("forum-picture-library-") + screen.size());

        // Into a folder and back up.
        QVERIFY(library->tapName(QStringLiteral("旅行")));
        QVERIFY(driver->waitFor([library] { return library->shownNames() == QStringList({"blue.png"}); }));
        QVERIFY(driver->tap(library->findChild<QPushButton *>(QStringLiteral("btnUp"))));
        QVERIFY(driver->waitFor([library] { return library->shownNames().contains("red.jpg"); }));

        // A tap on a picture's row chooses it.
        auto *list = library->findChild<QListView *>(QStringLiteral("listOfPictures"));
        QModelIndex row;
        // Rows are found by their display text, since the row order is not fixed.
        for (int r = 0; r < list->model()->rowCount(list->rootIndex()); ++r)
            if (list->model()->index(r, 0, list->rootIndex()).data().toString() == QLatin1String("red.jpg"))
                row = list->model()->index(r, 0, list->rootIndex());
        QVERIFY(row.isValid());
        // A real mouse click at the centre of the row's visual rectangle.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
        QVERIFY(driver->waitFor([] { return ImagePicker::presentedPickers().isEmpty(); }));
        QVERIFY(driver->waitFor([this] { return page()->arrayOfImage.size() == 1; }));
        // Choosing a picture also takes the library out of the window.
        QVERIFY(driver->waitFor([this] { return !page()->window()->findChild<PictureLibraryView *>(QStringLiteral("pictureLibrary")); }));

        // "取消" gives up: nothing more is added.
        QVERIFY(driver->tap("btnChooseImage") && driver->sheet());
        QVERIFY(driver->pressSheetButton(QStringLiteral("从相册选择")));
        library = nullptr;
        // Takes the last PictureLibraryView that findChildren returns for the name.
        for (auto *shown : page()->window()->findChildren<PictureLibraryView *>(QStringLiteral("pictureLibrary")))
            library = shown;
        QVERIFY(library);
        QVERIFY(driver->tap(library->findChild<QPushButton *>(QStringLiteral("btnCancel"))));
        QVERIFY(driver->waitFor([] { return ImagePicker::presentedPickers().isEmpty(); }));
        QCOMPARE(page()->arrayOfImage.size(), 1);
    }

    // A camera picker where no camera is there says so and reports a cancel.
    void noCamera()
    {
        // The delegate counts cancels and dismisses the picker, which takes it out of
        // presentedPickers.
        struct Listener : ImagePickerDelegate
        {
            int cancels = 0;
            void imagePickerDidCancel(ImagePicker *picker) override
            {
                ++cancels;
                picker->dismiss(false);
            }
        } listener;
        ImagePicker picker(ImagePicker::SourceType::Camera);
        picker.setDelegate(&listener);
        // Presented with no parent. The cancel must arrive during present, since it is counted
        // right after.
        picker.present(nullptr, true);
        QCOMPARE(listener.cancels, 1);
        QCOMPARE(AlertView::visibleAlerts().size(), 1);
        QCOMPARE(AlertView::visibleAlerts().first()->message(), QStringLiteral("此设备没有可用的相机"));
        QVERIFY(ImagePicker::presentedPickers().isEmpty());
    }

    // Every pick overwrites "currentImage.png" in the documents folder under the data root,
    // owner only, with the last picture as JPEG of quality 0.5.
    void savedPicture()
    {
        storeUser();
        QVERIFY(openReply());
        QVERIFY(pick(red));
        // A second pick replaces the file, so only green remains in it.
        QVERIFY(pick(green));
        const QString path = Folders::documents() + "/currentImage.png";
        // The documents folder lies under the environment's data root.
        QVERIFY(path.startsWith(env->root()));
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QImageReader reader(green);
        reader.setAutoTransform(true);
        // The saved bytes are green as read, unscaled, at quality 50, despite the .png name.
        QCOMPARE(saved.readAll(), jpegOf(reader.read(), 50));
        // No group or other read or write bit may be set.
        QCOMPARE(saved.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                        | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        // Files outside the documents folder stay untouched whatever name is asked for.
        QVERIFY(page()->saveImage(QImage(4, 4, QImage::Format_RGB32), "../escape.png"));
        QVERIFY(!QFile::exists(env->root() + "/escape.png"));
        QVERIFY(QFile::exists(Folders::documents() + "/escape.png"));
    }

    // Files that cannot be pictures are refused with a message, the page unchanged; a picture of
    // too many pixels is read scaled down within the limit.
    void badFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a picture") << "text" << QStringLiteral("所选文件不是可用的图片");
        QTest::newRow("0 bytes") << "empty" << QStringLiteral("所选文件不是可用的图片");
        QTest::newRow("missing") << "missing" << QStringLiteral("所选文件不是可用的图片");
        QTest::newRow("200 MB") << "huge file" << QStringLiteral("图片太大，无法使用");
        // A header claiming 100 megapixels over 10 x 10 pixels: a real one would be read scaled,
        // this one does not decode.
        QTest::newRow("100 megapixels") << "huge png" << QStringLiteral("所选文件不是可用的图片");
        QTest::newRow("20 megapixels") << "big jpeg" << QString();
    }
    void badFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        // Each kind gets its own path in the temporary folder.
        const QString path = files.path() + "/bad-" + kind;
        {
            QFile f(path);
            // The "missing" kind is never opened, so no file exists at its path.
            if (kind != "missing")
                QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            if (kind == "text") {
                f.write("这不是图片\n");
            } else if (kind == "huge file") {
                // resize lengthens the file without writing data. 200 MB must give the too-big
                // message, not a decoding attempt.
                QVERIFY(f.resize(200ll * 1024 * 1024)); // sparse: costs no disk
            } else if (kind == "huge png") {
                // A valid header claiming 10000 x 10000, and little else.
                QImage small(10, 10, QImage::Format_RGB32);
                small.fill(Qt::red);
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                small.save(&buffer, "PNG");
                // Overwrites the IHDR width and height: eight bytes at offset 16, after the 8-byte
                // signature and the chunk's length and type.
                png.replace(16, 8, QByteArray::fromHex("0000271000002710"));
                // The chunk CRC covers its 4-byte type and 13 data bytes, offsets 12 to 28. It is
                // written big-endian at offsets 29 to 32.
                const quint32 crc = crc32(png.mid(12, 17));
                for (int i = 0; i < 4; ++i)
                    png[29 + i] = char(crc >> (24 - 8 * i));
                f.write(png);
            } else if (kind == "big jpeg") {
                // 5000 x 4000 is 20 million pixels with a 1.25 ratio, which must survive the
                // scaling.
                QImage big(5000, 4000, QImage::Format_RGB32);
                big.fill(QColor(90, 90, 90));
                // f is closed first so that QImage::save writes the file at path itself.
                f.close();
                QVERIFY(big.save(path, "JPEG", 60));
            }
        }
        storeUser();
        QVERIFY(openReply());
        // pick returns true even for refused files; the outcome is checked below.
        QVERIFY(pick(path));
        if (message.isEmpty()) {
            QCOMPARE(page()->arrayOfImage.size(), 1);
            const QImage picked = page()->arrayOfImage.first();
            // The picture must fit within MaxPixels and keep the 1.25 ratio to within 0.01.
            QVERIFY(qint64(picked.width()) * picked.height() <= ImagePicker::MaxPixels);
            QVERIFY(qAbs(double(picked.width()) / picked.height() - 1.25) < 0.01);
            QVERIFY(driver->waitForIdle(50));
            QVERIFY(AlertView::visibleAlerts().isEmpty());
            return;
        }
        QVERIFY(alertIs(message));
        // A refused file leaves the page unchanged, with no picture and no grid.
        QVERIFY(page()->arrayOfImage.isEmpty());
        QVERIFY(!page()->collectionViewOfImage);
    }

    // A tap outside the text ends editing and still reaches the control under it.
    void tapEndsEditing()
    {
        storeUser();
        QVERIFY(openTopic());
        QVERIFY(driver->type("textForumPostContent", QStringLiteral("a")));
        QVERIFY(page()->textForumPostContent->hasFocus());
        // One tap both removes focus from the text and opens the sheet.
        QVERIFY(driver->tap("btnChooseImage"));
        QVERIFY(!page()->textForumPostContent->hasFocus());
        QVERIFY(driver->sheet());
        // Cancel closes the sheet so the test ends with nothing open.
        QVERIFY(driver->pressSheetButton(QStringLiteral("取消")));
    }

    // MARK: layout

    // The frames at both screen classes; with pictures picked every button stays reachable and
    // the grid lies below them. Screenshots of both pages with pictures, and of their success
    // alert over the page returned to.
    void layout_data()
    {
        QTest::addColumn<ScreenClass>("screen");
        QTest::addColumn<bool>("topicPage");
        // Four rows: each page at each screen class.
        for (const ScreenClass &screen : {PageDriver::Narrow, PageDriver::Wide}) {
            QTest::newRow(qPrintable("reply " + screen.size())) << screen << false;
            QTest::newRow(qPrintable("topic " + screen.size())) << screen << true;
        }
    }
    void layout()
    {
        QFETCH(ScreenClass, screen);
        QFETCH(bool, topicPage);
        storeUser();
        // Late enough for the waiting overlay to be seen.
        ScriptedReply created;
        // Both creates get this answer 300 ms late, so the overlay is on screen long enough for
        // its frame to be read.
        created.body = R"({"result_code":"1","forum_topic":{"ForumTopicId":"4001","ForumId":"11"}})";
        created.delayMs = 300;
        portal->reply("forum_topic", "create", created);
        portal->reply("forum_post", "create", created);
        QVERIFY(topicPage ? openTopic(screen) : openReply(screen));
        const double W = screen.points.width();
        const double H = screen.points.height();
        // b is 44 when the screen is wider than 320 points, otherwise 40. At a width of 375, the
        // title field starts at y 64.
        const double b = W > 320 ? 44 : 40;
        ForumWritePage *p = page();
        if (topicPage) {
            auto *t = qobject_cast<ForumTopicCreateGen *>(p);
            // The title field runs from x 10 to the right edge, 40 high and 20 below b. The line
            // sits directly under it, the content starts right after the line and is 200 high, and
            // the picture button is 20 below the content.
            QCOMPARE(frame(t->textForumTopicTitle), QRectF(10, b + 20, W - 10, 40));
            QCOMPARE(frame(t->imageViewLine), QRectF(0, b + 61, W, 1));
            QCOMPARE(frame(p->textForumPostContent), QRectF(0, b + 62, W, 200));
            QCOMPARE(frame(p->btnChooseImage), QRectF(10, b + 282, 80, 20));
        } else {
            // The reply's content is inset 5 on each side, 300 high and 30 below b. The picture
            // button is 20 below the content, and there is no first line.
            QCOMPARE(frame(p->textForumPostContent), QRectF(5, 30 + b, W - 10, 300));
            QCOMPARE(frame(p->btnChooseImage), QRectF(0, 30 + b + 320, 80, 20));
            QVERIFY(!p->imageViewLine);
        }
        // The submit frame is read first and then checked against its own bottom: 40 x 20, 10 from
        // the right edge.
        const double buttonsBottom = frame(p->btnSubmit).bottom();
        QCOMPARE(frame(p->btnSubmit), QRectF(W - 50, buttonsBottom - 20, 40, 20));
        // The picture area spans the full width, from 10 below the buttons to the screen's bottom.
        const QRectF area(0, buttonsBottom + 10, W, H - buttonsBottom - 10);
        QCOMPARE(frame(p->scrollViewOfImage), area);
        // The second separator line is one point above the area.
        QCOMPARE(frame(p->imageViewLine2), QRectF(0, area.top() - 1, W, 1));
        QCOMPARE(p->btnChooseImage->font(), Fonts::named("HelveticaNeue", 17));
        QCOMPARE(p->btnSubmit->titleColor(), QColor(0x33, 0x33, 0x33));

        // Seven picks, repeats included, are more than one row of six.
        for (const QString &path : {red, blue, green, red, blue, green, red})
            QVERIFY(pick(path));
        QCOMPARE(frame(p->collectionViewOfImage), area);
        QTRY_COMPARE(p->collectionViewOfImage->visibleCells().size(), 7);
        for (CollectionViewCell *cell : p->collectionViewOfImage->visibleCells()) {
            // Six cells per row: each is W / 6 square, so 60 points at a width of 360.
            QCOMPARE(frame(cell).size(), QSizeF(W / 6, W / 6));
            auto *imageCell = qobject_cast<ForumTopicCreateImageCell *>(cell);
            QVERIFY(imageCell && !imageCell->imageView()->image().isNull());
            QCOMPARE(frame(imageCell->imageView()), QRectF(QPointF(0, 0), QSizeF(W / 6, W / 6)));
        }
        if (topicPage)
            QVERIFY(driver->type("textForumTopicTitle", QStringLiteral("江边夜跑")));
        QVERIFY(driver->type("textForumPostContent", QStringLiteral("每周三晚上七点，滨江步道集合。")));
        driver->screenshot(QStringLiteral("forum-%1-%2").arg(topicPage ? "topic" : "reply", screen.size()));
        // The buttons are still there to tap.
        QVERIFY(driver->tap("btnChooseImage"));
        QVERIFY(driver->pressSheetButton(QStringLiteral("取消")));
        // Submit still reaches its handler after the pictures are shown.
        QVERIFY(driver->tap("btnSubmit"));
        QVERIFY(driver->waitFor([&] { return waiting(); }));
        const QRectF overlay = frame(p->viewOfLoading);
        // The overlay covers the whole screen. The indicator is 50 square, centred horizontally
        // and 100 above the middle.
        QCOMPARE(overlay, QRectF(0, 0, W, H));
        QCOMPARE(frame(p->indicator), QRectF(W / 2 - 25, H / 2 - 100, 50, 50));
        QVERIFY(driver->waitForTopPage("RootPage"));
        // The success alert, checked after the page has left, before the last screenshot.
        QVERIFY(alertIs(ForumWritePage::SuccessMessage));
        driver->screenshot(QStringLiteral("forum-%1-published-%2").arg(topicPage ? "topic" : "reply", screen.size()));
    }
};

// Creates the QApplication the widgets need and runs every private slot in order, with init and
// cleanup around each.
QTEST_MAIN(TestForumWrite)
#include "tst_forumwrite.moc"
