#include "PictureLibraryView.h"

#include "Fonts.h"
#include "Screen.h"

#include <QDir>
#include <QFileSystemModel>
#include <QImageReader>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScroller>
#include <QStandardPaths>

const QString PictureLibraryView::Title = QStringLiteral("选择图片");
const QString PictureLibraryView::CancelTitle = QStringLiteral("取消");
const QString PictureLibraryView::UpTitle = QStringLiteral("上一级");

namespace {
QString &startFolderForTesting()
{
    static QString folder;
    return folder;
}

QPushButton *barButton(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setFlat(true);
    button->setFont(Fonts::system(16));
    button->setStyleSheet(QStringLiteral("QPushButton { color: #333333; border: none; }"
                                         "QPushButton:disabled { color: #cccccc; }"));
    return button;
}
}

QString PictureLibraryView::startFolder()
{
    if (!startFolderForTesting().isEmpty())
        return startFolderForTesting();
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

void PictureLibraryView::setStartFolderForTesting(const QString &folder)
{
    startFolderForTesting() = folder;
}

PictureLibraryView::PictureLibraryView(const QString &folder, QWidget *window)
    : QWidget(window)
{
    setObjectName(QStringLiteral("pictureLibrary"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    // Below the status bar, over the rest of the phone's screen.
    const QRect screen = window ? window->rect() : QRect(0, 0, int(Screen::width()), int(Screen::height()));
    const int status = int(Screen::statusBarHeight());
    setGeometry(screen.adjusted(0, status, 0, 0));

    const int top = 0;
    const int bar = int(Screen::titleBarHeight());
    const int W = screen.width();

    auto *title = new QLabel(Title, this);
    title->setObjectName(QStringLiteral("labelOfTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(Fonts::boldSystem(18));
    title->setGeometry(70, top, W - 140, bar);

    m_up = barButton(UpTitle, this);
    m_up->setObjectName(QStringLiteral("btnUp"));
    m_up->setGeometry(0, top, 70, bar);
    connect(m_up, &QPushButton::clicked, this, [this] {
        QDir up(m_folder);
        if (up.cdUp())
            openFolder(up.absolutePath());
    });

    auto *cancel = barButton(CancelTitle, this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setGeometry(W - 70, top, 70, bar);
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (cancelled)
            cancelled();
    });

    // Where the list stands: the folder's own name.
    m_path = new QLabel(this);
    m_path->setObjectName(QStringLiteral("labelOfFolder"));
    m_path->setFont(Fonts::system(13));
    m_path->setStyleSheet(QStringLiteral("QLabel { color: #999999; background: #f1f1f1; padding-left: 10px; "
                                         "border-top: 1px solid #dddddd; }"));
    m_path->setGeometry(0, top + bar, W, 24);

    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(format));
    m_model = new QFileSystemModel(this);
    m_model->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    m_model->setNameFilters(patterns);
    m_model->setNameFilterDisables(false); // other files are left out, not greyed
    m_model->setReadOnly(true);

    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("listOfPictures"));
    m_list->setModel(m_model);
    m_list->setFont(Fonts::system(16));
    m_list->setIconSize(QSize(28, 28));
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setStyleSheet(QStringLiteral("QListView::item { height: 44px; padding-left: 10px; "
                                         "border-bottom: 1px solid #eeeeee; color: #333333; }"));
    m_list->setGeometry(0, top + bar + 24, W, height() - top - bar - 24);
    // A finger drags the list as on the phone; a tap without moving still taps.
    QScroller::grabGesture(m_list->viewport(), QScroller::LeftMouseButtonGesture);
    connect(m_list, &QListView::clicked, this, &PictureLibraryView::tapped);

    openFolder(folder);
}

void PictureLibraryView::openFolder(const QString &path)
{
    m_folder = QDir(path).absolutePath();
    m_list->setRootIndex(m_model->setRootPath(m_folder));
    m_model->sort(0);
    const QString name = QDir(m_folder).dirName();
    m_path->setText(name.isEmpty() ? m_folder : name);
    m_up->setEnabled(!QDir(m_folder).isRoot());
}

QStringList PictureLibraryView::shownNames() const
{
    QStringList names;
    const QModelIndex root = m_list->rootIndex();
    for (int row = 0; row < m_model->rowCount(root); ++row)
        names.append(m_model->fileName(m_model->index(row, 0, root)));
    return names;
}

bool PictureLibraryView::tapName(const QString &name)
{
    const QModelIndex root = m_list->rootIndex();
    for (int row = 0; row < m_model->rowCount(root); ++row) {
        const QModelIndex index = m_model->index(row, 0, root);
        if (m_model->fileName(index) == name) {
            tapped(index);
            return true;
        }
    }
    return false;
}

void PictureLibraryView::tapped(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const QString path = m_model->filePath(index);
    if (m_model->isDir(index)) {
        openFolder(path);
        return;
    }
    if (chosen)
        chosen(path);
}
