#pragma once

#include "BaseGen.h"
#include "ClientColumnCollections.h"

#include <QPointer>
#include <memory>

class Button;
class QObject;
class QWidget;
class ScrollView;
class View;

// A second page-chrome builder with a top column bar and a title bar of its own. Nothing
// creates it; it is kept beside the builder every page uses, whose bottom bar, share panel and
// composer it builds alike.
class BaseGenV2 : public BaseGen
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

    void GenTopNav(QObject *page, QWidget *parentView, const ClientColumnCollectionsPtr &clientColumnCollections);
    void GenBar(QObject *page, QWidget *parentView);
    void GenBotNav(QObject *page, QWidget *parentView);

private:
    // The top bar's back button belongs to no view; the builder keeps it.
    std::unique_ptr<Button> m_unplacedBack;
};
