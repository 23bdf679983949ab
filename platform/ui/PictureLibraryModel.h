#pragma once

#include "DecodeCancel.h"

#include <QCache>
#include <QCollator>
#include <QPixmap>
#include <QSortFilterProxyModel>
#include <QSet>

class QFileSystemModel;

// The rows of the picture library: the folders and picture files of one folder, as the file
// system model reads them on its own thread (told apart by what the folder's listing says of
// them: the window's thread opens no file), each with a small picture at its head: a folder's
// sign for a folder, a thumbnail for a picture file. A thumbnail is decoded on a picture decoder
// pool the first time its row is painted, so a large folder costs only the rows seen and the
// window never waits for a decode; until it comes, and for a file that does not decode or is too
// large to read (as the picker would refuse it: its mark says which), the row shows a plain
// tile. Folders come first, then pictures, each in the order a file manager gives names: numbers
// by their value (img2 before img10), letters without regard to case.
class PictureLibraryModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    // The side of the small pictures, in points.
    static constexpr int IconSide = 36;
    // Thumbnails kept at once; scrolled far away, the oldest are decoded again when seen.
    static constexpr int KeptThumbnails = 300;

    enum class Mark { None, Folder, Waiting, Thumbnail, NoPicture, TooLarge };

    explicit PictureLibraryModel(QObject *parent = nullptr);
    ~PictureLibraryModel() override;

    QFileSystemModel *files() const { return m_files; }
    // Lists that folder (its index in this model); thumbnails on their way for another folder
    // are dropped: those not yet begun are not decoded at all, those under way stop.
    QModelIndex openFolder(const QString &path);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // What a row shows at its head now (asks for nothing).
    Mark markOf(const QModelIndex &index) const;
    // The thumbnail of a picture file, once decoded.
    QPixmap thumbnail(const QString &path) const;
    // Thumbnails asked of the decoders since the folder was opened.
    int thumbnailsAsked() const { return m_asked; }

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    void askThumbnail(const QString &path) const;
    void thumbnailDecoded(const QString &path, const QImage &image, bool tooLarge);

    QFileSystemModel *m_files = nullptr;
    QCollator m_names;
    // The thumbnails of the folder open; let go of with the folder.
    DecodeCancel::Token m_folder;
    // Asking happens while the list paints, through the const data().
    mutable QSet<QString> m_decoding;
    mutable int m_asked = 0;
    QCache<QString, QPixmap> m_thumbnails;
    QSet<QString> m_undecodable;
    QSet<QString> m_tooLarge;
};
