#pragma once

#include "ClientColumnCollections.h"

#include <QImage>
#include <QPointer>
#include <memory>

class Button;
class Label;
class QObject;
class QWidget;
class ScrollView;
class TextView;
class View;

// A second page-chrome builder with a top column bar. Nothing creates it; it is kept beside
// the builder every page uses.
class BaseGenV2
{
public:
    BaseGenV2();
    ~BaseGenV2();

    QPointer<View> backView;
    QPointer<Button> buttonOfTopLeft;
    QPointer<Button> buttonOfTopRight;
    QPointer<Button> buttonOfBack;
    QPointer<ScrollView> scrollViewTopNav;
    QPointer<View> viewOfTopLine;
    QPointer<View> backViewOfBot;
    QPointer<Button> btnBot1, btnBot2, btnBot3, btnBot4, btnBot5;
    QPointer<View> viewOfTitleBar;
    QPointer<Button> btnOfBack;
    QPointer<Label> labelOfTitle;
    QPointer<View> viewOfShareBack;
    QPointer<Button> btnCancelShare, btnWx1, btnWx2;
    QPointer<View> viewOfCommentCreate;
    QPointer<Button> btnCommentCreateSubmit, btnCommentCreateCancel;
    QPointer<TextView> tvCommentCreateContent;

    void GenTopNav(QObject *page, QWidget *parentView, const ClientColumnCollectionsPtr &clientColumnCollections);
    void GenBar(QObject *page, QWidget *parentView);
    void GenBotNav(QObject *page, QWidget *parentView);
    void GenShare(QObject *page, QWidget *parentView);
    void WxShareSendLinkContent(int scene, const QString &title, const QString &description, const QImage &image,
                                const QString &linkUrl);
    void GenCommentCreate(QObject *page, QWidget *parentView);

private:
    // The top bar's back button belongs to no view; the builder keeps it.
    std::unique_ptr<Button> m_unplacedBack;
};
