/*
 * Runs one pick of a picture. present opens the picture library or a camera view over a window,
 * and the outcome reaches the delegate once, as a picture or a cancel, with m_done barring any
 * later report. Chosen files are read on a worker pool. m_chosen counts choices, so a read that
 * finishes after a newer choice or a new showing is dropped, and stopReading cancels the read's
 * token. The camera view shows live frames in a label and passes a captured picture to pickImage.
 * presented() lists the pickers that are shown, for presentedPickers.
 */
#include "ImagePicker.h"

#include "AlertView.h"
#include "ImageDownloader.h"
#include "Log.h"
#include "MainQueue.h"
#include "PhoneWindow.h"
#include "PictureDecoderPool.h"
#include "PictureLibraryView.h"

#include <QCamera>
#include <QFile>
#include <QHBoxLayout>
#include <QImageCapture>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>
#include <cmath>

const QString ImagePicker::NotAPictureMessage = QStringLiteral("所选文件不是可用的图片");
const QString ImagePicker::TooLargeMessage = QStringLiteral("图片太大，无法使用");
const QString ImagePicker::NoCameraMessage = QStringLiteral("此设备没有可用的相机");
const QString ImagePicker::CameraFailedMessage = QStringLiteral("相机无法使用");
const QString ImagePicker::CloseTitle = QStringLiteral("关闭");

namespace {
// When false, a camera picker opens no window and waits for a pick or a cancel from outside.
bool g_systemDialogs = true;
// Left unset, the system is asked whether a camera is connected.
std::optional<bool> g_cameraForTesting;

// Reading a chosen file can take seconds for a large picture; the window goes on meanwhile.
PictureDecoderPool &fileReaders()
{
    static PictureDecoderPool pool(QStringLiteral("ImagePicker"));
    return pool;
}

QList<QPointer<ImagePicker>> &presented()
{
    // QPointers read null once a picker is deleted; the destructor and dismiss also remove their
    // entry.
    static QList<QPointer<ImagePicker>> list;
    return list;
}

// The camera's own window: the live picture, "拍照" and "取消".
class CameraView : public QWidget
{
public:
    CameraView(ImagePicker *picker, QWidget *parent)
        : QWidget(parent)
        , m_picker(picker)
    {
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, Qt::black);
        setPalette(palette);
        auto *column = new QVBoxLayout(this);
        m_preview = new QLabel(this);
        m_preview->setAlignment(Qt::AlignCenter);
        // Without this minimum the label would take the pixmap's size as its own, and scaled
        // frames could never let it shrink.
        m_preview->setMinimumSize(1, 1);
        column->addWidget(m_preview, 1);
        auto *row = new QHBoxLayout;
        auto *cancel = new QPushButton(QStringLiteral("取消"), this);
        auto *shoot = new QPushButton(QStringLiteral("拍照"), this);
        row->addWidget(cancel);
        row->addWidget(shoot);
        column->addLayout(row);

        m_camera = new QCamera(QMediaDevices::defaultVideoInput(), this);
        m_capture = new QImageCapture(this);
        m_sink = new QVideoSink(this);
        m_session.setCamera(m_camera);
        m_session.setImageCapture(m_capture);
        m_session.setVideoSink(m_sink);
        // Each frame is scaled to the label's present size; the fast transformation keeps the live
        // preview cheap.
        connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
            const QImage image = frame.toImage();
            if (!image.isNull())
                m_preview->setPixmap(QPixmap::fromImage(
                    image.scaled(m_preview->size(), Qt::KeepAspectRatio, Qt::FastTransformation)));
        });
        connect(m_capture, &QImageCapture::imageCaptured, this, [this](int, const QImage &image) {
            // The picker may be gone before the capture arrives, so the QPointer is checked.
            if (m_picker)
                m_picker->pickImage(image);
        });
        connect(m_capture, &QImageCapture::errorOccurred, this, [this](int, QImageCapture::Error, const QString &text) {
            fail(text);
        });
        connect(m_camera, &QCamera::errorOccurred, this, [this](QCamera::Error, const QString &text) { fail(text); });
        connect(cancel, &QPushButton::clicked, this, [this]() {
            if (m_picker)
                m_picker->cancel();
        });
        connect(shoot, &QPushButton::clicked, this, [this]() {
            // Presses made while the camera is not ready to capture are ignored.
            if (m_capture->isReadyForCapture())
                m_capture->capture();
        });
        m_camera->start();
    }

private:
    void fail(const QString &text)
    {
        Log::write(QStringLiteral("Camera: %1").arg(text));
        if (!m_picker)
            return;
        // The alert has no parent, so it stays up after the picker cancels and its window closes.
        auto *alert = new AlertView(QString(), ImagePicker::CameraFailedMessage, nullptr, ImagePicker::CloseTitle);
        alert->show();
        m_picker->cancel();
    }

    QPointer<ImagePicker> m_picker;
    QLabel *m_preview = nullptr;
    QCamera *m_camera = nullptr;
    QImageCapture *m_capture = nullptr;
    QVideoSink *m_sink = nullptr;
    QMediaCaptureSession m_session;
};
}

bool ImagePicker::isSourceTypeAvailable(SourceType type)
{
    // Both library sources read files, so they are always available.
    if (type != SourceType::Camera)
        return true;
    if (g_cameraForTesting)
        return *g_cameraForTesting;
    return !QMediaDevices::videoInputs().isEmpty();
}

ImagePicker::ImagePicker(SourceType sourceType, QObject *parent)
    : QObject(parent)
    , m_sourceType(sourceType)
{
}

ImagePicker::~ImagePicker()
{
    // Any read under way is cancelled first, so its result is not posted for a picker being
    // destroyed.
    stopReading();
    presented().removeAll(this);
    if (m_window)
        m_window->deleteLater();
}

void ImagePicker::present(QWidget *over, bool)
{
    // A second present while shown does nothing, so the window is not opened twice.
    if (m_presented)
        return;
    m_presented = true;
    // Cleared so that this showing can report an outcome even after an earlier showing reported
    // one.
    m_done = false;
    // A file still being read for an earlier showing is not this showing's pick.
    ++m_chosen;
    stopReading();
    presented().append(this);
    // With no camera the picker reports a cancel at once, but stays in the presented list until
    // the opener dismisses it.
    if (m_sourceType == SourceType::Camera && !isSourceTypeAvailable(SourceType::Camera)) {
        showMessage(NoCameraMessage);
        cancel();
        return;
    }
    // Photo library and saved photos both open the library. A camera picker with system dialogs
    // disabled opens nothing.
    if (m_sourceType != SourceType::Camera)
        openLibrary(over);
    else if (g_systemDialogs)
        openCamera(over);
}

void ImagePicker::dismiss(bool)
{
    // Only the window is closed. A read under way is left alone, and its outcome can still reach
    // the delegate.
    m_presented = false;
    presented().removeAll(this);
    if (m_window) {
        m_window->hide();
        m_window->deleteLater();
    }
    m_window = nullptr;
}

QList<ImagePicker *> ImagePicker::presentedPickers()
{
    QList<ImagePicker *> out;
    for (const auto &picker : presented())
        if (picker)
            out.append(picker);
    return out;
}

void ImagePicker::pickFile(const QString &path)
{
    // Once an outcome has been reported, later picks are ignored.
    if (m_done)
        return;
    // For example, a first pick takes 1 and a second takes 2. The first read then finds m_chosen
    // at 2 when it posts, and it is dropped.
    const quint64 chosen = ++m_chosen;
    stopReading();
    m_reading = true;
    m_read = DecodeCancel::newToken();
    QPointer<ImagePicker> self(this);
    // The outer lambda decides whether the read counts as heavy, and the pool is given that flag
    // together with the job.
    fileReaders().start(m_read, [self, chosen, path]() -> PictureDecoderPool::Work {
        const bool heavy = PictureDecoding::isHeavy(QByteArray(), path, MaxFileBytes, PictureDecoding::PathRule::AnyFile);
        return {[self, chosen, path] {
                    QString message;
                    const QImage image = readPicture(path, &message);
                    // A cancelled read posts nothing, so no stale result is queued.
                    if (DecodeCancel::requested())
                        return;
                    // The result is handed to the main thread. By then the picker may be gone or a
                    // newer file chosen, so both are checked there.
                    MainQueue::post([self, chosen, image, message] {
                        if (self && self->m_chosen == chosen)
                            self->fileRead(image, message);
                    });
                },
                heavy};
    });
}

void ImagePicker::stopReading()
{
    if (m_read)
        fileReaders().cancel(m_read);
    m_reading = false;
}

void ImagePicker::fileRead(const QImage &image, const QString &message)
{
    // Cleared even when the outcome is ignored because the picker has already reported.
    m_reading = false;
    if (m_done)
        return;
    // A null image means the file was refused: the reason is shown, then a cancel is reported.
    if (image.isNull()) {
        showMessage(message);
        cancel();
        return;
    }
    pickImage(image);
}

void ImagePicker::pickImage(const QImage &image)
{
    if (m_done)
        return;
    // Set before the delegate is called, so a pick or a cancel made from inside the callback is
    // ignored.
    m_done = true;
    if (ImagePickerDelegate *delegate = m_delegate.get())
        delegate->imagePickerDidFinishPickingImage(this, image);
}

void ImagePicker::cancel()
{
    if (m_done)
        return;
    // Set before the read is stopped and the delegate told, so a repeated cancel does nothing.
    m_done = true;
    stopReading();
    if (ImagePickerDelegate *delegate = m_delegate.get())
        delegate->imagePickerDidCancel(this);
}

QImage ImagePicker::readPicture(const QString &path, QString *message)
{
    auto refuse = [message](const QString &why) {
        if (message)
            *message = why;
        return QImage();
    };
    // Sizes are the opened file's: the path may lead elsewhere by now.
    QFile file;
    // A file that cannot be opened under the path rule, or that is empty, is refused as no
    // picture.
    if (!PictureDecoding::open(file, path, PictureDecoding::PathRule::AnyFile) || file.size() == 0)
        return refuse(NotAPictureMessage);
    // Checked against the opened file's size, before any decoding starts.
    if (file.size() > MaxFileBytes)
        return refuse(TooLargeMessage);
    // A picture of more pixels is read scaled down to that many.
    const PictureHeader header = PictureDecoding::look(&file);
    const QSize size = header.size;
    // A header without a valid size counts as 0 pixels, so no bound is set.
    const qint64 pixels = size.isValid() ? qint64(size.width()) * size.height() : 0;
    QSize bound;
    if (pixels > MaxPixels) {
        // The square root shrinks both sides alike. For example, 8192x8192 is four times
        // MaxPixels, so the factor is 0.5 and the bound becomes 4096x4096.
        const double factor = std::sqrt(double(MaxPixels) / double(pixels));
        // Truncation keeps the bounded area at or below MaxPixels. qMax keeps a very thin picture
        // from shrinking to zero rows or columns.
        bound = QSize(qMax(1, int(size.width() * factor)), qMax(1, int(size.height() * factor)));
    }
    // Upright, as a camera's picture is shown.
    const PictureRead read = PictureDecoding::read(&file, header, bound, ImageDownloader::MaxDecodedBytes, true);
    switch (read.outcome) {
    case PictureRead::Outcome::Read:
        break;
    case PictureRead::Outcome::TooLarge:
        return refuse(TooLargeMessage);
    case PictureRead::Outcome::NotAPicture:
        return refuse(NotAPictureMessage);
    }
    // On success the message is emptied, so a caller that reuses one string does not keep an old
    // reason.
    if (message)
        message->clear();
    return read.image;
}

void ImagePicker::setSystemDialogsEnabled(bool enabled)
{
    g_systemDialogs = enabled;
}

void ImagePicker::setCameraAvailableForTesting(std::optional<bool> available)
{
    g_cameraForTesting = available;
}

void ImagePicker::showMessage(const QString &message)
{
    auto *alert = new AlertView(QString(), message, nullptr, CloseTitle);
    alert->show();
}

void ImagePicker::openLibrary(QWidget *over)
{
    // Opens over the window holding `over`, or over the key window when none is given.
    QWidget *window = over ? over->window() : PhoneWindow::keyWindow();
    auto *library = new PictureLibraryView(PictureLibraryView::startFolder(), window);
    QPointer<ImagePicker> self(this);
    // The callbacks hold only a QPointer, so a library that outlives its picker does nothing when
    // used.
    library->chosen = [self](const QString &path) {
        if (self)
            self->pickFile(path);
    };
    library->cancelled = [self] {
        if (self)
            self->cancel();
    };
    m_window = library;
    library->show();
    library->raise();
}

void ImagePicker::openCamera(QWidget *over)
{
    QWidget *window = over ? over->window() : PhoneWindow::keyWindow();
    auto *view = new CameraView(this, window);
    // Covers the whole window; with no window, a fixed size is used instead.
    if (window)
        view->setGeometry(window->rect());
    else
        view->resize(320, 568);
    m_window = view;
    view->show();
    view->raise();
}
