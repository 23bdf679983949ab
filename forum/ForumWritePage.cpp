/*
 * Holds what the reply and new-topic pages share, and the order they build it in. buildPage reads
 * the site and user, then calls the subclass's three init methods, which place the content view,
 * the buttons beneath it and the picture area. A picture runs from the source sheet through the
 * picker into a saved file and into arrayOfImage, which feeds the grid. sendPost sends through a
 * new loader; while initLoading's overlay is shown the page counts as waiting, and postAccepted or
 * RequestFailed ends the wait.
 */
#include "ForumWritePage.h"

#include "AccountForm.h"
#include "ActivityIndicatorView.h"
#include "AlertMessage.h"
#include "BaseGen.h"
#include "Button.h"
#include "CollectionViewWrappingLayout.h"
#include "CustomNavigationController.h"
#include "FileWriter.h"
#include "Folders.h"
#include "Fonts.h"
#include "Format.h"
#include "ForumPost.h"
#include "ForumTopicCreateImageCell.h"
#include "Geometry.h"
#include "ImageObject.h"
#include "ImageView.h"
#include "Images.h"
#include "Label.h"
#include "Log.h"
#include "MainQueue.h"
#include "NavigationController.h"
#include "Screen.h"
#include "ScrollView.h"
#include "TextView.h"
#include "UserData.h"
#include "UserCentreLogin.h"
#include "View.h"

#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QMouseEvent>

const QString ForumWritePage::PictureFileName = QStringLiteral("currentImage.png");
const QString ForumWritePage::FailureMessage = QStringLiteral("发布失败，请等待技术人员处理！");
// A reference to the account form's message, so both kinds of page show the same text.
const QString &ForumWritePage::NoAnswerMessage = AccountForm::NoAnswerMessage;
const QString ForumWritePage::SuccessMessage = QStringLiteral("发布成功");
const QString ForumWritePage::CloseTitle = QStringLiteral("关闭");

namespace {
// The reuse identifier under which the grid registers and dequeues ForumTopicCreateImageCell.
const QString CellIdentifier = QStringLiteral("Cell");
}

ForumWritePage::ForumWritePage(QWidget *parent)
    : ListPage(parent)
{
}

ForumWritePage::~ForumWritePage()
{
    // Undoes the application-wide filter that buildPage installed; a picker still shown is closed
    // without animation.
    if (qApp)
        qApp->removeEventFilter(this);
    if (imagePicker)
        imagePicker->dismiss(false);
}

// m_built stays false until buildPage has finished, so an appearance before the build leaves
// userInfo alone.
void ForumWritePage::viewWillAppear(bool animated)
{
    ListPage::viewWillAppear(animated);
    // Back from the login page: the user it stored is the one to write as.
    if (m_built)
        userInfo = UserData().getUserInfo();
}

void ForumWritePage::buildPage(const QString &title)
{
    // The site is read first and kept in the field; readyToSend later refuses to send when it has
    // no portal address.
    site = Site::fromConfig();
    buildTitleBar(title);
    readUserAtLoad();
    arrayOfImage.clear();
    // The text view has to exist before the buttons, because makeButtons places them by its frame;
    // arrayOfImage is emptied before any grid can read it.
    initTextView();
    initButton();
    initScrollViewOfImage();
    m_built = true;
    // The filter goes in last, once the text inputs it spares exist.
    if (qApp)
        qApp->installEventFilter(this);
}

void ForumWritePage::buildTitleBar(const QString &title)
{
    // With no bar returned, the page keeps its title bar uncoloured.
    if (View *bar = ListPage::buildTitleBar(title, customNavigationController).bar)
        bar->setBackgroundColor(Format::GetColorWithHex(0xE03E3C));
}

void ForumWritePage::readUserAtLoad()
{
    userInfo = UserData().getUserInfo();
    if (userInfo)
        return;
    // Pushed once this page's own push has finished, so that the login page ends on top.
    QPointer<ForumWritePage> self(this);
    // The queued call holds a QPointer, so a page destroyed before it runs does nothing. The user
    // is checked again there, so a login finished in between opens no login page.
    MainQueue::post(
        [self]() {
            if (self && !UserData().getUserInfo())
                self->openLogin();
        },
        this);
}

void ForumWritePage::openLogin()
{
    UserCentreLogin::openUserLoginGen(this, LoginReference);
}

bool ForumWritePage::readyToSend()
{
    // The store is read again here, not the userInfo read at load.
    userInfo = UserData().getUserInfo();
    if (!UserInfo::HasAccount(userInfo)) {
        openLogin();
        return false;
    }
    if (!BaseData::HasSiteUrl(site)) {
        Log::write(QStringLiteral("No portal address: nothing to publish to"));
        showAlert(NoAnswerMessage);
        return false;
    }
    return true;
}

void ForumWritePage::makeContentView(const QRectF &frame)
{
    // Made once: a second call keeps the first view and ignores the new frame.
    if (textForumPostContent)
        return;
    textForumPostContent = new TextView(this);
    textForumPostContent->setObjectName(QStringLiteral("textForumPostContent"));
    setFrame(textForumPostContent, frame);
    textForumPostContent->setFont(Fonts::named(QStringLiteral("HelveticaNeue-Bold"), 15));
    textForumPostContent->setFrameShape(QFrame::NoFrame);
    QPalette palette = textForumPostContent->palette();
    palette.setColor(QPalette::Text, Format::GetColorWithHex(0x888888));
    palette.setColor(QPalette::Base, Format::GetColorWithHex(0xF5F5F5));
    textForumPostContent->setPalette(palette);
    textForumPostContent->show();
}

void ForumWritePage::makeButtons(double chooseX)
{
    // Placed by the content view's bottom edge. With a text view ending at 200, both buttons sit
    // at y 220 and are 20 high. The submit button is 40 wide and starts 50 from the screen's right
    // edge.
    const double top = frameOf(textForumPostContent).bottom() + 20;
    if (!btnChooseImage) {
        btnChooseImage = makeButton(QStringLiteral("btnChooseImage"), QStringLiteral("选择图片"),
                                    QStringLiteral("HelveticaNeue"), QRectF(chooseX, top, 80, 20));
        // Each button is made only once, so its action is added only once.
        btnChooseImage->addAction(Button::Event::TouchUpInside, [this](Button *sender) { btnClickOfChooseImage(sender); });
    }
    if (!btnSubmit) {
        btnSubmit = makeButton(QStringLiteral("btnSubmit"), QStringLiteral("提交"), QStringLiteral("HelveticaNeue-Bold"),
                               QRectF(Screen::width() - 50, top, 40, 20));
        btnSubmit->addAction(Button::Event::TouchUpInside, [this](Button *sender) { btnClickOfSubmit(sender); });
    }
}

Button *ForumWritePage::makeButton(const QString &name, const QString &title, const QString &font,
                                   const QRectF &frame)
{
    auto *button = new Button(this);
    button->setObjectName(name);
    setFrame(button, frame);
    button->setTitle(title);
    button->setTitleColor(Format::GetColorWithHex(0x333333));
    button->setFont(Fonts::named(font, 17));
    button->setAdjustsImageWhenHighlighted(false);
    button->show();
    return button;
}

void ForumWritePage::buildPictureArea(const QRectF &area)
{
    // Kept for initCollectionView, which lays the grid over this same rectangle.
    m_pictureArea = area;
    if (!imageViewLine2) {
        imageViewLine2 = new ImageView(this);
        imageViewLine2->setObjectName(QStringLiteral("imageViewLine2"));
        imageViewLine2->setImage(Images::named(QStringLiteral("line2")));
        // A one-pixel separator just above the area: with the area's top at 300, the line lies at
        // y 299.
        setFrame(imageViewLine2, QRectF(0, area.top() - 1, Screen::width(), 1));
        imageViewLine2->show();
    }
    if (!scrollViewOfImage) {
        scrollViewOfImage = new ScrollView(this);
        scrollViewOfImage->setObjectName(QStringLiteral("scrollViewOfImage"));
        setFrame(scrollViewOfImage, area);
        scrollViewOfImage->show();
    }
}

void ForumWritePage::initCollectionView()
{
    if (collectionViewOfImage)
        return;
    auto *layout = new CollectionViewWrappingLayout;
    // The tile size and inset come from the delegate methods, which ignore the view argument. On a
    // 360-wide screen the tiles are 60 by 60, with 5 on each side of the section.
    layout->setItemSize(collectionViewSizeForItemAtIndexPath(nullptr, IndexPath{0, 0}));
    layout->setSectionInset(collectionViewInsetForSectionAtIndex(nullptr, 0));
    // Lies over the picture area, below the buttons, whatever the screen.
    collectionViewOfImage = new CollectionView(m_pictureArea, layout, this);
    collectionViewOfImage->setObjectName(QStringLiteral("collectionViewOfImage"));
    collectionViewOfImage->setBackgroundColor(Format::GetColorWithHex(0xEFEFEF));
    collectionViewOfImage->registerCellClass(CellIdentifier, [](const QRectF &frame) -> CollectionViewCell * {
        return new ForumTopicCreateImageCell(frame);
    });
    collectionViewOfImage->setDataSource(this);
    collectionViewOfImage->setCollectionDelegate(this);
    collectionViewOfImage->show();
    // The grid is raised over the scroll view, then the overlay is raised again, so a grid made
    // during a wait does not cover it.
    collectionViewOfImage->raise();
    collectionViewOfImage->reloadData();
    if (viewOfLoading)
        viewOfLoading->raise();
}

void ForumWritePage::initLoading()
{
    // Made once. Every call shows the overlay again, puts it on top and restarts the indicator. On
    // a 360 by 640 screen the 50 by 50 indicator sits at (155, 220), 100 above the vertical
    // centre.
    if (!viewOfLoading) {
        viewOfLoading = new View(Screen::bounds(), this);
        viewOfLoading->setObjectName(QStringLiteral("viewOfLoading"));
        viewOfLoading->setBackgroundColor(Qt::white);
        indicator = new ActivityIndicatorView(ActivityIndicatorView::Style::White, viewOfLoading);
        indicator->setObjectName(QStringLiteral("indicator"));
        setFrame(indicator, QRectF(Screen::width() / 2 - 25, Screen::height() / 2 - 100, 50, 50));
        indicator->setBackgroundColor(Qt::gray);
        indicator->setCornerRadius(6);
        indicator->setAlpha(0.5);
        indicator->show();
    }
    viewOfLoading->show();
    viewOfLoading->raise();
    indicator->startAnimating();
}

void ForumWritePage::finishLoaded()
{
    if (indicator)
        indicator->stopAnimating();
    if (viewOfLoading)
        viewOfLoading->hide();
}

bool ForumWritePage::isWaiting() const
{
    // The overlay's visibility is the waiting state; no separate flag is kept.
    return viewOfLoading && !viewOfLoading->isHidden();
}

QList<QWidget *> ForumWritePage::textInputs() const
{
    // Subclasses may add inputs. An entry is null once the view is gone, and callers skip nulls.
    return {textForumPostContent.data()};
}

void ForumWritePage::viewTapped()
{
    for (QWidget *input : textInputs())
        if (input)
            input->clearFocus();
}

bool ForumWritePage::eventFilter(QObject *watched, QEvent *event)
{
    // The page's tap recognizer: a tap anywhere on the page ends editing, and the tap still
    // reaches the control under it. Taps into the text inputs keep the keyboard.
    if (event->type() == QEvent::MouseButtonRelease && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        // The filter watches the whole application, so only releases on this page or its
        // descendants count.
        if (widget == this || isAncestorOf(widget)) {
            bool inInput = false;
            for (QWidget *input : textInputs())
                if (input && (input == widget || input->isAncestorOf(widget)))
                    inInput = true;
            if (!inInput)
                viewTapped();
        }
    }
    return ListPage::eventFilter(watched, event);
}

void ForumWritePage::btnClickOfChooseImage(Button *)
{
    // The indexes follow the order of appending. Cancel is always 0. With a camera, 1 is the
    // camera and 2 the library; without one, 1 is the saved album.
    QStringList buttons{QStringLiteral("取消")};
    if (ImagePicker::isSourceTypeAvailable(ImagePicker::SourceType::Camera))
        buttons.append(QStringLiteral("拍照"));
    buttons.append(QStringLiteral("从相册选择"));
    // The callback is built before the sheet exists, so it reads the sheet through a shared
    // pointer that is filled in just after. The page's own QPointer makes a callback after the
    // page is gone do nothing.
    auto shown = std::make_shared<QPointer<ActionSheet>>();
    QPointer<ForumWritePage> self(this);
    auto *sheet = new ActionSheet(QStringLiteral("选择"), buttons, QString(), [self, shown](int index) {
        if (self && *shown)
            self->actionSheetClickedButtonAtIndex(*shown, index);
    });
    *shown = sheet;
    sheet->setTag(SheetTag);
    sheet->setDestructiveButtonIndex(0);
    sheet->show();
}

void ForumWritePage::actionSheetClickedButtonAtIndex(ActionSheet *actionSheet, int buttonIndex)
{
    // A sheet of another tag, a missing sheet and the cancel button are all ignored.
    if (!actionSheet || actionSheet->tag() != SheetTag || buttonIndex == 0)
        return;
    ImagePicker::SourceType source;
    // Camera availability decides the index mapping, the same way it decided which buttons
    // btnClickOfChooseImage added.
    if (ImagePicker::isSourceTypeAvailable(ImagePicker::SourceType::Camera)) {
        if (buttonIndex == 1)
            source = ImagePicker::SourceType::Camera;
        else if (buttonIndex == 2)
            source = ImagePicker::SourceType::PhotoLibrary;
        else
            return;
    } else if (buttonIndex == 1) {
        source = ImagePicker::SourceType::SavedPhotosAlbum;
    } else {
        return;
    }
    // An earlier picker still open is closed before the pointer takes the new one.
    if (imagePicker)
        imagePicker->dismiss(false);
    imagePicker = new ImagePicker(source, this);
    imagePicker->setAllowsEditing(false);
    imagePicker->setDelegate(this);
    imagePicker->present(this, true);
}

void ForumWritePage::imagePickerDidFinishPickingImage(ImagePicker *picker, const QImage &originalImage)
{
    if (picker) {
        picker->dismiss(true);
        // The picker is deleted later rather than at once, because this runs inside its own
        // callback.
        picker->deleteLater();
    }
    // A null image still closes the picker, but adds nothing.
    if (originalImage.isNull())
        return;
    // Every pick is written under the same file name, so the file holds only the latest picture,
    // while arrayOfImage keeps all picks in order.
    saveImage(originalImage, PictureFileName);
    arrayOfImage.append(originalImage);
    // The first picture creates the grid; later ones reload it.
    if (collectionViewOfImage)
        collectionViewOfImage->reloadData();
    else
        initCollectionView();
}

void ForumWritePage::imagePickerDidCancel(ImagePicker *picker)
{
    if (picker) {
        picker->dismiss(true);
        picker->deleteLater();
    }
}

bool ForumWritePage::saveImage(const QImage &image, const QString &imageName)
{
    // Only the last path part is kept, so "a/b.png" becomes "b.png". Empty names, "." and ".." are
    // refused before anything is encoded.
    const QString name = QFileInfo(imageName).fileName();
    if (image.isNull() || name.isEmpty() || name == QLatin1String("..") || name == QLatin1String("."))
        return false;
    // Encoded in memory first: the encoder does not notice a write to the file that falls short.
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(SavedQuality);
    if (!writer.write(image)) {
        Log::write(QStringLiteral("Cannot write the picked picture: %1").arg(writer.errorString()));
        return false;
    }
    QString error;
    // The bytes go straight into the documents folder under that bare name; a failure is logged
    // and reported as false.
    if (!FileWriter::write(Folders::documents() + QLatin1Char('/') + name, data, FileWriter::Access::Private, &error)) {
        Log::write(QStringLiteral("Cannot write the picked picture: %1").arg(error));
        return false;
    }
    return true;
}

int ForumWritePage::numberOfSectionsInCollectionView(CollectionView *)
{
    return 1;
}

int ForumWritePage::collectionViewNumberOfItemsInSection(CollectionView *, int)
{
    return int(arrayOfImage.size());
}

CollectionViewCell *ForumWritePage::collectionViewCellForItemAtIndexPath(CollectionView *collectionView,
                                                                          const IndexPath &indexPath)
{
    auto *cell = qobject_cast<ForumTopicCreateImageCell *>(
        collectionView->dequeueReusableCellWithReuseIdentifier(CellIdentifier, indexPath));
    if (!cell)
        return nullptr;
    // A reused cell may carry an old frame, so its image view is fitted to the cell's current size
    // each time.
    if (cell->imageView())
        setFrame(cell->imageView(), QRectF(QPointF(0, 0), frameOf(cell).size()));
    // The image is set only for rows inside arrayOfImage; otherwise the cell keeps whatever image
    // it had.
    if (indexPath.row >= 0 && indexPath.row < arrayOfImage.size() && cell->imageView())
        cell->imageView()->setImage(arrayOfImage.at(indexPath.row));
    return cell;
}

void ForumWritePage::collectionViewDidSelectItemAtIndexPath(CollectionView *, const IndexPath &)
{
}

QSizeF ForumWritePage::collectionViewSizeForItemAtIndexPath(CollectionView *, const IndexPath &) const
{
    // A sixth of the screen width, square: on a 375-wide screen, 62.5 by 62.5.
    const double side = Screen::width() / 6;
    return QSizeF(side, side);
}

QMarginsF ForumWritePage::collectionViewInsetForSectionAtIndex(CollectionView *, int) const
{
    return QMarginsF(5, 5, 5, 5);
}

void ForumWritePage::RequestFailed(const BaseData *)
{
    // A failure arriving when no wait is shown, such as after the answer has already ended it,
    // changes nothing.
    if (!isWaiting())
        return;
    finishLoaded();
    showAlert(NoAnswerMessage);
}

QList<QByteArray> ForumWritePage::uploadDataOf(const QList<QImage> &images)
{
    QList<QByteArray> out;
    // The pictures are encoded one after another in arrayOfImage's order.
    out.reserve(images.size());
    for (const QImage &image : images) {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(UploadQuality);
        // A picture that fails to encode is logged and still gets an entry, empty, so the list
        // keeps one entry per picture, in order.
        if (!writer.write(ImageObject::scaleImage(image, UploadScale)))
            Log::write(QStringLiteral("Cannot encode a picture for the upload: %1").arg(writer.errorString()));
        out.append(data);
    }
    return out;
}

void ForumWritePage::showAlert(const QString &message)
{
    AlertMessage::Show(QString(), message, CloseTitle);
}

void ForumWritePage::sendPost(const ForumTopicPtr &topic, const QString &title, const QString &content, quint64 isTopic)
{
    // The pictures are encoded from arrayOfImage as it stands at submission.
    const QList<QByteArray> imageDataArray = uploadDataOf(arrayOfImage);
    auto post = std::make_shared<ForumPost>();
    // The topic must be non-null: its id is read here.
    post->ForumTopicId = topic->ForumTopicId;
    post->ForumPostTitle = title;
    post->ForumPostContent = content;
    post->IsTopic = isTopic;
    // A new loader with this page as its delegate, so answers arrive in this page's delegate
    // methods.
    renewLoader(forumPostData, this);
    forumPostData->Create(site, userInfo, topic, post, imageDataArray);
}

bool ForumWritePage::postAccepted(int resultCode)
{
    finishLoaded();
    // Any code of 1 or more counts as accepted; 0 and negative codes show the failure alert. The
    // overlay comes down either way, and the texts and pictures stay.
    if (resultCode >= 1)
        return true;
    showAlert(FailureMessage);
    return false;
}

void ForumWritePage::popPage()
{
    // As the back button leaves.
    ListPage::btnClickOfbuttonOfBack(nullptr);
}
