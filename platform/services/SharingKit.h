#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <functional>

// The social-sharing kit: registration with its key and share targets, per-target credentials
// asked of the application, a share sheet, direct sharing and a state callback. This stand-in
// really copies to the clipboard and hands mail to the desktop's mail program; the other
// targets are recorded and reported as shared.
class SharingKit
{
public:
    enum Target { SinaWeibo = 1, Mail = 18, Sms = 19, Copy = 21, WeChat = 997, QQ = 998 };
    enum State { Begin = 0, Success = 1, Fail = 2, Cancel = 3 };

    struct Content
    {
        QString text;
        QList<QImage> images;
        QString url;
        QString title;
        int contentType = 0; // automatic
    };

    // For a target, the name of the client library the application hands over (empty: none).
    using ImportHandler = std::function<QString(int target)>;
    // Fills the credentials of a target when the kit asks for them.
    using ConfigurationHandler = std::function<void(int target, QVariantMap &credentials)>;
    using StateHandler = std::function<void(int state, int target, const QString &errorDescription)>;

    static void registerApp(const QString &appKey, const QList<int> &activeTargets, ImportHandler import,
                            ConfigurationHandler configure);
    static QList<int> activeTargets();
    // The credentials the application gave for a target (empty when none).
    static QVariantMap credentials(int target);

    // Shows the sheet of targets (the registered ones when `targets` is empty) over the key
    // window; the chosen target is shared to, cancelling reports Cancel.
    static void showShareActionSheet(const QList<int> &targets, const Content &content, StateHandler onState);
    static void share(int target, const Content &content, StateHandler onState);
    // Sees an incoming address before the application does.
    static bool handleOpenUrl(const QUrl &url);

    static QString targetName(int target);
    // Tests: the next share to a recorded target fails with this text (empty: succeeds).
    static void failNextShare(const QString &errorDescription);
    static void reset();
};
