#include "PictureLibraryModel.h"

#include "ImageDownloader.h"
#include "ImagePicker.h"
#include "MainQueue.h"
#include "PictureDecoderPool.h"

#include <QAbstractFileIconProvider>
#include <QDir>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <cmath>

namespace {
// One pool for every library opened: a library that closes, or leaves a folder, lets go of the
// folder's decodes without waiting for them.
PictureDecoderPool &thumbnailDecoders()
{
    static PictureDecoderPool pool(QStringLiteral("PictureLibrary"));
    return pool;
}

qreal pixelRatio()
{
    return qMax(ImageDownloader::leastPixelRatio(), qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
}

QPixmap blankSquare()
{
    const qreal ratio = pixelRatio();
    const int side = int(std::ceil(PictureLibraryModel::IconSide * ratio));
    QPixmap pixmap(side, side);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A square icon drawn smooth, without outlines, on a side of IconSide points.
template <class Draw>
QIcon drawnIcon(Draw draw)
{
    QPixmap pixmap = blankSquare();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    draw(painter, double(PictureLibraryModel::IconSide));
    painter.end();
    return QIcon(pixmap);
}

// A folder drawn as one: a tab on the back, the body in front.
const QIcon &folderIcon()
{
    static const QIcon icon = drawnIcon([](QPainter &painter, double s) {
        painter.setBrush(QColor(0x4a8fd6));
        painter.drawRoundedRect(QRectF(s * 0.06, s * 0.16, s * 0.4, s * 0.2), 2, 2);
        painter.drawRoundedRect(QRectF(s * 0.06, s * 0.24, s * 0.88, s * 0.62), 3, 3);
        painter.setBrush(QColor(0x6cb0f0));
        painter.drawRoundedRect(QRectF(s * 0.06, s * 0.34, s * 0.88, s * 0.52), 3, 3);
    });
    return icon;
}

// What the file model asks of each entry as it arrives, on the window's thread: told from what
// the listing's stat says alone. Qt's own provider sniffs a file's type from its content, and
// a pipe put in the file's place after the stat holds that open, and the window, for ever. The
// rows draw their own marks, so no icon is wanted.
class StatOnlyIcons : public QAbstractFileIconProvider
{
public:
    using QAbstractFileIconProvider::icon;
    QIcon icon(const QFileInfo &) const override { return QIcon(); }
    QString type(const QFileInfo &info) const override
    {
        return info.isDir() ? QStringLiteral("Folder") : QStringLiteral("File");
    }
};

// Shared by every library, and outliving each file model that asks it.
StatOnlyIcons &statOnlyIcons()
{
    static StatOnlyIcons icons;
    return icons;
}

// The place of a picture whose thumbnail has not come, or cannot.
const QIcon &tileIcon()
{
    static const QIcon icon = drawnIcon([](QPainter &painter, double s) {
        painter.setBrush(QColor(0xeeeeee));
        painter.drawRoundedRect(QRectF(0, 0, s, s), 3, 3);
    });
    return icon;
}
}

PictureLibraryModel::PictureLibraryModel(QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_files(new QFileSystemModel(this))
    // One language for every machine: the C locale a test or a service runs in would compare
    // names code by code and ignore the numeric mode.
    , m_names(QLocale(QLocale::Chinese, QLocale::China))
    , m_folder(DecodeCancel::newToken())
    , m_thumbnails(KeptThumbnails)
{
    m_names.setNumericMode(true);
    m_names.setCaseSensitivity(Qt::CaseInsensitive);
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(format));
    m_files->setIconProvider(&statOnlyIcons());
    m_files->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    m_files->setNameFilters(patterns);
    m_files->setNameFilterDisables(false); // other files are left out, not greyed
    m_files->setReadOnly(true);
    setSourceModel(m_files);
    // Rows come in as the file system model reads them; each goes to its place.
    setDynamicSortFilter(true);
    sort(0);
}

PictureLibraryModel::~PictureLibraryModel()
{
    thumbnailDecoders().cancel(m_folder);
}

QModelIndex PictureLibraryModel::openFolder(const QString &path)
{
    thumbnailDecoders().cancel(m_folder);
    m_folder = DecodeCancel::newToken();
    m_decoding.clear();
    m_asked = 0;
    m_thumbnails.clear();
    m_undecodable.clear();
    m_tooLarge.clear();
    return mapFromSource(m_files->setRootPath(path));
}

bool PictureLibraryModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const bool leftFolder = m_files->isDir(left);
    if (leftFolder != m_files->isDir(right))
        return leftFolder;
    const QString a = m_files->fileName(left);
    const QString b = m_files->fileName(right);
    const int order = m_names.compare(a, b);
    // Names the collator holds equal ("a.png" and "A.png") still keep one order.
    return order != 0 ? order < 0 : a < b;
}

PictureLibraryModel::Mark PictureLibraryModel::markOf(const QModelIndex &index) const
{
    const QModelIndex source = mapToSource(index);
    if (!source.isValid())
        return Mark::None;
    if (m_files->isDir(source))
        return Mark::Folder;
    const QString path = m_files->filePath(source);
    if (m_thumbnails.contains(path))
        return Mark::Thumbnail;
    if (m_tooLarge.contains(path))
        return Mark::TooLarge;
    return m_undecodable.contains(path) ? Mark::NoPicture : Mark::Waiting;
}

QPixmap PictureLibraryModel::thumbnail(const QString &path) const
{
    const QPixmap *kept = m_thumbnails.object(path);
    return kept ? *kept : QPixmap();
}

QVariant PictureLibraryModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DecorationRole)
        return QSortFilterProxyModel::data(index, role);
    switch (markOf(index)) {
    case Mark::None:
        return QVariant();
    case Mark::Folder:
        return folderIcon();
    case Mark::Thumbnail:
        return QIcon(thumbnail(m_files->filePath(mapToSource(index))));
    case Mark::Waiting:
        askThumbnail(m_files->filePath(mapToSource(index)));
        return tileIcon();
    case Mark::NoPicture:
    case Mark::TooLarge:
        return tileIcon();
    }
    return QVariant();
}

void PictureLibraryModel::askThumbnail(const QString &path) const
{
    if (m_decoding.contains(path))
        return;
    m_decoding.insert(path);
    ++m_asked;
    const qreal ratio = pixelRatio();
    const int side = int(std::ceil(IconSide * ratio));
    const DecodeCancel::Token folder = m_folder;
    QPointer<PictureLibraryModel> self(const_cast<PictureLibraryModel *>(this));
    thumbnailDecoders().decode(
        folder, QByteArray(), path, {QSize(side, side)}, ImagePicker::MaxFileBytes, PictureDecoding::PathRule::AnyFile,
        nullptr, [self, folder, path, ratio](const DecodedPicture &decoded) {
            QImage image = decoded.ok ? decoded.images.first().second : QImage();
            image.setDevicePixelRatio(ratio);
            const bool tooLarge = decoded.tooLarge;
            MainQueue::post([self, folder, path, image, tooLarge] {
                if (self && !*folder)
                    self->thumbnailDecoded(path, image, tooLarge);
            });
        });
}

void PictureLibraryModel::thumbnailDecoded(const QString &path, const QImage &image, bool tooLarge)
{
    m_decoding.remove(path);
    if (image.isNull()) {
        (tooLarge ? m_tooLarge : m_undecodable).insert(path);
    } else {
        // Centred on a square, so that every row's name starts at the same place.
        auto *square = new QPixmap(blankSquare());
        QPainter painter(square);
        const QSizeF size = QSizeF(image.size()) / image.devicePixelRatio();
        painter.drawImage(QRectF(QPointF((IconSide - size.width()) / 2, (IconSide - size.height()) / 2), size), image);
        painter.end();
        m_thumbnails.insert(path, square);
    }
    const QModelIndex row = mapFromSource(m_files->index(path));
    if (row.isValid())
        emit dataChanged(row, row, {Qt::DecorationRole});
}
