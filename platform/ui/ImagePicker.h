#pragma once

#include "DecodeCancel.h"
#include "WeakRef.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class ImagePicker;
class QWidget;

class ImagePickerDelegate : public Referable
{
public:
    // The picture as picked, upright and at full size (within the picker's limits).
    virtual void imagePickerDidFinishPickingImage(ImagePicker *picker, const QImage &originalImage)
    {
        Q_UNUSED(picker);
        Q_UNUSED(originalImage);
    }
    // The person closed the picker, or what was picked could not be used (the picker has said
    // why). The picker stays on screen until the delegate dismisses it.
    virtual void imagePickerDidCancel(ImagePicker *picker) { Q_UNUSED(picker); }
};

// Picks one picture: from the picture files (photo library and saved photos both show the
// picture library inside the phone's window, on the pictures folder) or from a camera through
// Qt Multimedia. The opener presents it and dismisses it when its delegate hears the outcome.
//
// A picked file is read with limits: pictures of more than MaxPixels are decoded scaled down to
// that size (a camera's JPEG straight at a fraction of its size, a PNG a row at a time), so no
// picked file can exhaust memory. Files that are empty or not pictures (a JPEG of more scans
// than PictureDecoding::MaxJpegScans among them) are refused as no picture; larger than
// MaxFileBytes, or pictures whose reading would still take more than the downloader's largest
// picture (ImageDownloader::MaxDecodedBytes: a GIF or BMP of more than 24 megapixels,
// decoded whole; an interlaced PNG of more than 24 megapixels, gathered whole; a progressive JPEG
// whose decoder would store coefficients of more than that), as too large.
//
// Tests drive the library through its view, or pick a file or cancel on the picker that
// presentedPickers() returns; setSystemDialogsEnabled(false) keeps the camera's window shut.
class ImagePicker : public QObject
{
    Q_OBJECT
public:
    enum class SourceType { PhotoLibrary, Camera, SavedPhotosAlbum };

    static constexpr qint64 MaxFileBytes = 64ll * 1024 * 1024;
    static constexpr qint64 MaxPixels = 4096ll * 4096;

    static const QString NotAPictureMessage;  // "所选文件不是可用的图片"
    static const QString TooLargeMessage;     // "图片太大，无法使用"
    static const QString NoCameraMessage;     // "此设备没有可用的相机"
    static const QString CameraFailedMessage; // "相机无法使用"
    static const QString CloseTitle;          // "关闭"

    // Whether the source can be used here; the camera only when one is connected.
    static bool isSourceTypeAvailable(SourceType type);

    explicit ImagePicker(SourceType sourceType = SourceType::PhotoLibrary, QObject *parent = nullptr);
    ~ImagePicker() override;

    SourceType sourceType() const { return m_sourceType; }
    void setSourceType(SourceType type) { m_sourceType = type; }
    // Cropping is not offered; the flag is kept for openers that set it.
    void setAllowsEditing(bool allows) { m_allowsEditing = allows; }
    bool allowsEditing() const { return m_allowsEditing; }
    void setDelegate(ImagePickerDelegate *delegate) { m_delegate.reset(delegate); }

    // Shows the picker over the window of `over`. A camera picker with no camera says so and
    // reports a cancel.
    void present(QWidget *over, bool animated);
    // Closes the dialog or the camera and lets the picker go.
    void dismiss(bool animated);
    bool isPresented() const { return m_presented; }
    static QList<ImagePicker *> presentedPickers();

    // What the library does when a file is chosen, and what tests call: reads the file within
    // the limits off the main thread, then reports the picture, or shows why it cannot and
    // reports a cancel. The outcome comes on the main thread, and only while this picker is
    // there, has reported nothing yet and the file is the last one chosen: a read that can no
    // longer be reported is let go of.
    void pickFile(const QString &path);
    // A chosen file is being read.
    bool isReading() const { return m_reading; }
    // What the camera does with a captured picture.
    void pickImage(const QImage &image);
    void cancel();

    // Reads a picture file within the limits; a null picture and the message when it cannot.
    // Safe on any thread.
    static QImage readPicture(const QString &path, QString *message);

    // Tests: no camera window is opened; the camera counts as present or not as set (unset asks
    // the system).
    static void setSystemDialogsEnabled(bool enabled);
    static void setCameraAvailableForTesting(std::optional<bool> available);

private:
    void showMessage(const QString &message);
    void openLibrary(QWidget *over);
    void openCamera(QWidget *over);
    void fileRead(const QImage &image, const QString &message);
    // Lets go of the chosen file's read: its outcome is wanted no more.
    void stopReading();

    SourceType m_sourceType;
    bool m_allowsEditing = false;
    bool m_presented = false;
    bool m_done = false;
    bool m_reading = false;
    quint64 m_chosen = 0; // files chosen so far; a read that finds a later one is dropped
    DecodeCancel::Token m_read; // the read of the last file chosen
    WeakRef<ImagePickerDelegate> m_delegate;
    QPointer<QWidget> m_window; // the picture library or the camera view
};
