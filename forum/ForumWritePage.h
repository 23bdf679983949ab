#pragma once

#include "ActionSheet.h"
#include "AlertView.h"
#include "CollectionView.h"
#include "Forum.h"
#include "ForumPostData.h"
#include "ForumPostDataDelegate.h"
#include "ForumTopic.h"
#include "ForumTopicData.h"
#include "ForumTopicDataDelegate.h"
#include "ImagePicker.h"
#include "ListPage.h"
#include "Site.h"
#include "UserInfo.h"

#include <QImage>
#include <QList>
#include <QPointer>

#include "ActivityIndicatorView.h"
#include "Button.h"
#include "CustomNavigationController.h"
#include "ImageView.h"
#include "ScrollView.h"
#include "TextView.h"
#include "View.h"

// What the forum's two writing pages (a reply, a new topic) share: the content text, the
// "选择图片" and "提交" buttons, the picture area with its grid of chosen pictures, the picture
// source sheet and the picker, the waiting overlay, and the alerts of an answer.
//
// A request that brings no answer (the portal failing, a transport error, the time-out) ends
// the waiting with its own alert; the texts and pictures stay for another try.
class ForumWritePage : public ListPage,
                       public ImagePickerDelegate,
                       public CollectionViewDataSource,
                       public CollectionViewDelegate,
                       public ForumTopicDataDelegate,
                       public ForumPostDataDelegate,
                       public AlertViewDelegate
{
    Q_OBJECT
public:
    explicit ForumWritePage(QWidget *parent = nullptr);
    ~ForumWritePage() override;

    SitePtr site;
    UserInfoPtr userInfo;
    ForumTopicPtr currentForumTopic;
    ForumPtr currentForum;
    QList<QImage> arrayOfImage;
    QPointer<TextView> textForumPostContent;
    QPointer<Button> btnChooseImage;
    QPointer<Button> btnSubmit;
    QPointer<ScrollView> scrollViewOfImage;
    QPointer<CollectionView> collectionViewOfImage;
    QPointer<ImageView> imageViewLine2;
    QPointer<ImageView> imageViewLine;
    ForumPostDataPtr forumPostData;
    QPointer<View> viewOfLoading;
    QPointer<ActivityIndicatorView> indicator;
    QPointer<CustomNavigationController> customNavigationController;
    QPointer<ImagePicker> imagePicker;

    static constexpr int LoginReference = 5;
    static constexpr qint64 SheetTag = 255;
    static const QString PictureFileName;   // "currentImage.png"
    static const QString FailureMessage;    // "发布失败，请等待技术人员处理！"
    // The account pages' message of a request that brought no usable answer.
    static const QString &NoAnswerMessage;  // "网络或服务器异常，请稍后重试！"
    static const QString SuccessMessage;    // "发布成功"
    static const QString CloseTitle;        // "关闭"

    void viewWillAppear(bool animated) override;

    virtual void initTextView() = 0;
    virtual void initButton() = 0;
    virtual void initScrollViewOfImage() = 0;
    void initCollectionView();
    void initLoading();
    void finishLoaded();
    bool isWaiting() const;
    virtual void viewTapped();
    void btnClickOfChooseImage(Button *sender);
    void actionSheetClickedButtonAtIndex(ActionSheet *actionSheet, int buttonIndex);
    void imagePickerDidFinishPickingImage(ImagePicker *picker, const QImage &originalImage) override;
    void imagePickerDidCancel(ImagePicker *picker) override;
    // The picture as JPEG of quality 0.5 under that name in the documents folder, readable by
    // the owner only. A name is a file name: any folder part is dropped.
    bool saveImage(const QImage &image, const QString &imageName);
    virtual void btnClickOfSubmit(Button *sender) = 0;

    int numberOfSectionsInCollectionView(CollectionView *collectionView) override;
    int collectionViewNumberOfItemsInSection(CollectionView *collectionView, int section) override;
    CollectionViewCell *collectionViewCellForItemAtIndexPath(CollectionView *collectionView,
                                                             const IndexPath &indexPath) override;
    void collectionViewDidSelectItemAtIndexPath(CollectionView *collectionView, const IndexPath &indexPath) override;
    QSizeF collectionViewSizeForItemAtIndexPath(CollectionView *collectionView, const IndexPath &indexPath) const;
    QMarginsF collectionViewInsetForSectionAtIndex(CollectionView *collectionView, int section) const;

    void RequestFailed(const BaseData *loader) override;

    // The upload data of the pictures, in order: each scaled to 0.3 of its width and height and
    // encoded as JPEG of quality 0.9.
    static QList<QByteArray> uploadDataOf(const QList<QImage> &images);
    static constexpr float UploadScale = 0.3f;
    static constexpr int UploadQuality = 90;
    static constexpr int SavedQuality = 50;

protected:
    // The building both pages share once they have what they write to: the title bar in the
    // page's colour, the user (the login page goes over the page when nobody is logged in, and
    // the page builds on beneath it), the text, the buttons and the picture area. The page then
    // reads the user again when shown, and its taps end editing.
    void buildPage(const QString &title);
    void buildTitleBar(const QString &title);
    void readUserAtLoad();
    // Before a submission: the user as stored now (a login may have happened meanwhile). False,
    // with the login page opened, when nobody is logged in; false with an alert when the site
    // cannot be asked. Nothing is sent then.
    bool readyToSend();
    void openLogin();
    // The button look both pages share.
    Button *makeButton(const QString &name, const QString &title, const QString &font, const QRectF &frame);
    // The content's text view at that frame, made once.
    void makeContentView(const QRectF &frame);
    // "选择图片" at `chooseX` and "提交" at the right, 20 below the content's text view, made once.
    void makeButtons(double chooseX);
    // The picture area and its separator at that frame; the grid takes the same frame.
    void buildPictureArea(const QRectF &area);
    void showAlert(const QString &message);
    // Sends the post with the chosen pictures under the topic, through a new loader.
    void sendPost(const ForumTopicPtr &topic, const QString &title, const QString &content, quint64 isTopic);
    // The end of the wait for a post: false, with the failure alert, when the portal refused it.
    bool postAccepted(int resultCode);
    // The success of a publication: the page leaves.
    void popPage();
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The text inputs a tap on them keeps the keyboard for.
    virtual QList<QWidget *> textInputs() const;

    bool m_built = false;
    QRectF m_pictureArea;
};
