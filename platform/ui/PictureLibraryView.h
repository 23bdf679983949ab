#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class PictureLibraryModel;
class QLabel;
class QListView;
class QPushButton;

// The picture library as a phone shows it: a page over the whole phone screen, inside the
// phone's window, titled by the folder it lists: its folders, each marked as one, and its
// picture files, each with its thumbnail (the user's pictures folder to begin with, else the
// home folder). A tap on a folder opens it, "上一级" goes up, a tap on a picture chooses it,
// "取消" gives up. Only pictures are listed.
class PictureLibraryView : public QWidget
{
    Q_OBJECT
public:
    PictureLibraryView(const QString &folder, QWidget *window);

    std::function<void(const QString &path)> chosen;
    std::function<void()> cancelled;

    QString folder() const { return m_folder; }
    PictureLibraryModel *model() const { return m_model; }
    // Opens a folder (what a tap on it does).
    void openFolder(const QString &path);
    // The names listed now, folders first, once the folder has been read.
    QStringList shownNames() const;
    // Taps the entry of that name: opens a folder, chooses a picture.
    bool tapName(const QString &name);

    static const QString CancelTitle; // "取消"
    static const QString UpTitle;     // "上一级"

    // The folder the library opens on: the user's pictures folder, else the home folder.
    static QString startFolder();
    // Tests: the folder to open on instead (empty for the real one).
    static void setStartFolderForTesting(const QString &folder);

private:
    void tapped(const QModelIndex &index);

    QString m_folder;
    PictureLibraryModel *m_model = nullptr;
    QListView *m_list = nullptr;
    QLabel *m_title = nullptr;
    QPushButton *m_up = nullptr;
};
