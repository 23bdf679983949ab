/*
 * Builds a page below the phone's status bar: a title bar with an up button and a cancel button
 * over a list view of a PictureLibraryModel. openFolder is the one path that changes folder: it
 * records the absolute path, stops any glide, roots the list at the model's index for that folder,
 * scrolls to the top, retitles the page and enables up only away from the root. List taps and
 * tapName both go through tapped, which maps the list's index into the model's files() model to
 * tell folders from pictures. The chosen and cancelled callbacks may be left empty and are checked
 * before each call.
 */
#include "PictureLibraryView.h"

#include "Fonts.h"
#include "PictureLibraryModel.h"
#include "Screen.h"

#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScroller>
#include <QStandardPaths>

const QString PictureLibraryView::CancelTitle = QStringLiteral("取消");
const QString PictureLibraryView::UpTitle = QStringLiteral("上一级");

namespace {
// A function-local static, so the override exists on first use; empty means no override.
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
    // Falls back to the home folder when the standard pictures location is not an existing folder.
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
    // Only the top edge moves down, so the height shrinks by the status bar: a 375x667 screen with
    // a 20 px bar gives (0, 20, 375, 647).
    setGeometry(screen.adjusted(0, status, 0, 0));

    const int top = 0;
    const int bar = int(Screen::titleBarHeight());
    const int W = screen.width();

    // Titled by the folder shown, as an album is by its name.
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("labelOfTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFont(Fonts::boldSystem(18));
    // The title fills the gap between the two 70 px buttons: with W = 375 it starts at 70 and is
    // 235 wide.
    m_title->setGeometry(70, top, W - 140, bar);

    m_up = barButton(UpTitle, this);
    m_up->setObjectName(QStringLiteral("btnUp"));
    m_up->setGeometry(0, top, 70, bar);
    connect(m_up, &QPushButton::clicked, this, [this] {
        QDir up(m_folder);
        // cdUp fails at the root, so a click there leaves the folder as it is.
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

    m_model = new PictureLibraryModel(this);

    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("listOfPictures"));
    m_list->setModel(m_model);
    m_list->setFont(Fonts::system(16));
    m_list->setIconSize(QSize(PictureLibraryModel::IconSide, PictureLibraryModel::IconSide));
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setStyleSheet(QStringLiteral("QListView { border: none; border-top: 1px solid #dddddd; }"
                                         "QListView::item { height: 44px; padding-left: 10px; "
                                         "border-bottom: 1px solid #eeeeee; color: #333333; }"));
    // height() is read after setGeometry above, so the list fills exactly what is left under the
    // bar.
    m_list->setGeometry(0, top + bar, W, height() - top - bar);
    // A finger drags the list as on the phone; a tap without moving still taps.
    QScroller::grabGesture(m_list->viewport(), QScroller::LeftMouseButtonGesture);
    connect(m_list, &QListView::clicked, this, &PictureLibraryView::tapped);

    // Called last, since openFolder uses the list, the title and the up button.
    openFolder(folder);
}

void PictureLibraryView::openFolder(const QString &path)
{
    // Made absolute so that cdUp, dirName and isRoot all work on the same full path.
    m_folder = QDir(path).absolutePath();
    // A glide belongs to the folder it was flicked in: left running it would scroll the next
    // folder on and take the next tap to stop itself.
    QScroller::scroller(m_list->viewport())->stop();
    // The list shows only the children of the index the model returns, so this switches the
    // listing.
    m_list->setRootIndex(m_model->openFolder(m_folder));
    m_list->scrollToTop();
    const QString name = QDir(m_folder).dirName();
    // dirName is empty for a root, so the full path is shown instead; long names lose their middle
    // to fit the title's width.
    m_title->setText(m_title->fontMetrics().elidedText(name.isEmpty() ? m_folder : name, Qt::ElideMiddle,
                                                       m_title->width()));
    m_up->setEnabled(!QDir(m_folder).isRoot());
}

QStringList PictureLibraryView::shownNames() const
{
    QStringList names;
    const QModelIndex root = m_list->rootIndex();
    // Reads column 0's display text of each row under the current root.
    for (int row = 0; row < m_model->rowCount(root); ++row)
        names.append(m_model->index(row, 0, root).data().toString());
    return names;
}

bool PictureLibraryView::tapName(const QString &name)
{
    const QModelIndex root = m_list->rootIndex();
    for (int row = 0; row < m_model->rowCount(root); ++row) {
        const QModelIndex index = m_model->index(row, 0, root);
        // The first row whose text matches is tapped; later rows with the same name are never
        // reached.
        if (index.data().toString() == name) {
            tapped(index);
            return true;
        }
    }
    // No row under the current root has that name.
    return false;
}

void PictureLibraryView::tapped(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // The list's index belongs to the model; mapped to source, it addresses the files() model that
    // knows paths and folders.
    const QModelIndex file = m_model->mapToSource(index);
    const QString path = m_model->files()->filePath(file);
    if (m_model->files()->isDir(file)) {
        openFolder(path);
        return;
    }
    if (chosen)
        chosen(path);
}
