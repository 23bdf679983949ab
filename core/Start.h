#pragma once

#include "CustomNavigationController.h"
#include "Page.h"

#include <QPointer>

// The window's root page: a plain container whose view holds the navigation controller over
// the home page. It has no bar or controls of its own.
class Start : public Page
{
    Q_OBJECT
public:
    explicit Start(QWidget *parent = nullptr);

    QPointer<CustomNavigationController> customNavigationController1;
    QPointer<Page> defaultGenV2;

    void viewDidLoad() override;
    void initTabBar();

protected:
    void resizeEvent(QResizeEvent *event) override;
};
