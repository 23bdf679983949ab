#pragma once

#include "Activity.h"
#include "ActivityDataDelegate.h"
#include "ActivityUserDataDelegate.h"
#include "CommentDataDelegate.h"
#include "ReadingPage.h"
#include "UserInfo.h"

#include <QImage>
#include <QPointer>

class Button;
class Label;
class ScrollView;
class TesseraAttributedLabel;
class View;

// The page of one activity. Opened with the record, or with its id alone (read cache first).
// An activity with its own web address opens that page in this one's place, with the
// activity's and the user's ids enciphered in the address; any other is shown here: title, date
// and text, the sign-up or e-ticket button (the e-ticket opens over this page), and a bottom bar
// with back, comment, comment list, share and favourite.
class ActivityDetailGen : public ReadingPage,
                          public ActivityDataDelegate,
                          public ActivityUserDataDelegate,
                          public CommentDataDelegate
{
    Q_OBJECT
public:
    explicit ActivityDetailGen(QWidget *parent = nullptr);
    ~ActivityDetailGen() override;

    // Set by the opener.
    ActivityPtr currentActivity;
    quint64 currentActivityId = 0;

    // The page's own state.
    ActivityPtr activity;
    QPointer<View> viewOfBot;
    QPointer<Button> btnOfActivityUserCreate;
    QPointer<Button> btnOfActivityTicketCreate;
    QPointer<ScrollView> scrollView;
    QPointer<Label> labelActivityTitle;
    QPointer<Label> labelShowDate;
    QPointer<TesseraAttributedLabel> labelActivityContent;
    // The thumbnail of the WeChat link messages; not shown on the page.
    QImage titlePic;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void initView();

    // Loader and label answers.
    void ReturnActivityOfGetOne(qint64 resultCode, const ActivityPtr &activity) override;
    // Without its activity the page says it could not load it.
    void RequestFailed(const BaseData *loader) override;
    void ReturnCommentCreateResult(int resultCode, const CommentPtr &comment) override;
    void ReturnActivityUserCreateResult(int resultCode, const ActivityPtr &activity,
                                        const UserInfoPtr &userInfo) override;
    void tesseraAttributedLabel(TesseraAttributedLabel *label, const QVariant &clickedOnLink) override;
    void tesseraAttributedLabelFinishLoadHtml() override;

    // Controls.
    void btnClickOfbtnOfShare(Button *sender);
    void btnClickOfActivityUserCreate(Button *sender);
    void btnClickOfActivityTicketCreate(Button *sender);
    // Not wired to any control: the WeChat link (chat, timeline) and closing its panel.
    void btnClickOfbtnWx1(Button *sender);
    void btnClickOfbtnWx2(Button *sender);
    void showShareActionSheet(QWidget *sender);

    // An id as the activity's web pages take it: the decimal text enciphered with the
    // application's key (base64), and its MD5; both percent-escaped so that "+", "/" and "="
    // reach the portal as they are. Empty texts when the cipher fails.
    struct EncipheredId
    {
        QString cipher;
        QString md5;
    };
    static EncipheredId encipherId(quint64 id, const QString &key);
    // The activity's own web page: DirectUrl with the enciphered activity and user ids (a user id
    // of 0: nobody, empty values), then the device fields for the portal's own pages.
    static QString directAddress(const QString &directUrl, quint64 activityId, quint64 userId, const QString &key);
    // The e-ticket page of the activity for the user.
    static QString ticketAddress(const QString &siteUrl, quint64 siteId, quint64 activityId, quint64 userId,
                                 const QString &key);
    // SiteUrl + "/default.php?mod=activity&a=detail&activity_id=<id>.html".
    static QString shareAddress(const QString &siteUrl, quint64 activityId);
    // SiteUrl + "/h/<channel>/<yyyyMMdd>/<id>_m.html".
    static QString wxLinkAddress(const QString &siteUrl, const Activity &activity);
    // The content's HTML: portal picture paths made absolute, breaks and paragraphs as line breaks.
    static QString prepareHtml(const QString &content, const QString &siteUrl);
    // The prepared HTML with its line breaks as the label keeps them, none before the first text.
    static QString keepLineBreaks(const QString &html);
    // The alert texts of a sign-up answer.
    static QString signUpResultText(int resultCode);

private:
    void layoutContent();
    // Where a web page goes: the activity's own one takes this page's place, the e-ticket is
    // pushed over it.
    enum class WebPlace { InsteadOfThisPage, OverThisPage };
    void openWeb(const QString &address, WebPlace place);
    void wxShare(int scene);

    bool m_built = false;
};
