#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <functional>

class Button;
class Page;
class QObject;
class QWidget;
class TextView;
class Label;
class View;

// The one page-chrome builder of the navigation stack. A page asks its navigation controller
// for it, calls a build operation with its own view as the parent and reads the controls it
// has just built back from the properties at once: the builder only keeps the controls it
// built last (the bottom bar, built once, excepted).
class BaseGen
{
public:
    // Home bottom bar.
    QPointer<View> backViewOfBot;
    QPointer<Button> btnBot1, btnBot2, btnBot3, btnBot4, btnBot5;
    // Title bar.
    QPointer<View> viewOfTitleBar;
    QPointer<Button> btnOfBack;
    QPointer<Label> labelOfTitle;
    QPointer<Button> btnOfSetFontSize;
    QPointer<Button> btnOfRefresh;
    QPointer<Button> btnOfTopShare;
    // Share panel.
    QPointer<View> viewOfShareBack;
    QPointer<Button> btnCancelShare, btnWx1, btnWx2;
    // Comment composer.
    QPointer<View> viewOfCommentCreate;
    QPointer<Button> btnCommentCreateSubmit, btnCommentCreateCancel;
    QPointer<TextView> tvCommentCreateContent;

    void GenBar(QObject *page, QWidget *parentView);
    // The title bar of a page on the navigation stack, built into the page with the title and
    // its back button wired to `back`. Answers the builder, whose properties hold the bar's
    // controls, or null when the page's stack has no builder (no bar then).
    static BaseGen *GenTitleBar(Page *page, const QString &title, std::function<void(Button *)> back);
    void GenBotNav(QObject *page, QWidget *parentView);
    void GenShare(QObject *page, QWidget *parentView);
    void WxShareSendLinkContent(int scene, const QString &title, const QString &description, const QImage &image,
                                const QString &linkUrl);
    void GenCommentCreate(QObject *page, QWidget *parentView);

    // The address with "device_id" and "key_2" appended when it is one of the portal's own
    // pages (scheme and host of "RootUrl", path under its path) that carries none yet;
    // otherwise the address unchanged.
    static QString GenAppendStringOfUUIDForUrl(const QString &address);
    // The same address with the values of "device_id" and "key_2" blanked, for log lines.
    static QString withoutDeviceId(const QString &address);

    // A picture button with no frame of its own: the picture in both states, nothing drawn
    // behind it.
    static void plainButton(Button *button, const QString &picture);

protected:
    // The title bar's strip with its back button in the picture given and the centred title in
    // the colour given; what stands beside them is each builder's own.
    void GenBarStrip(QWidget *parentView, const QString &backPicture, const QColor &titleColour);
};
