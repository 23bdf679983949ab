/*
 * Root page that, once its view has loaded, puts the home page from the application parts into a
 * navigation controller, parents that controller to itself and keeps it sized to its own rect.
 */
#include "Start.h"

#include "AppDelegate.h"
#include "ApplicationParts.h"

Start::Start(QWidget *parent)
    : Page(parent)
{
    setObjectName(QStringLiteral("Start"));
}

void Start::viewDidLoad()
{
    Page::viewDidLoad();
    initTabBar();
}

void Start::initTabBar()
{
    AppDelegate *app = AppDelegate::shared();
    ApplicationParts *parts = app ? app->parts() : nullptr;
    // Without a delegate or parts, the controller is built over a null page.
    defaultGenV2 = parts ? parts->makeHomePage() : nullptr;
    customNavigationController1 = new CustomNavigationController(defaultGenV2);
    // The controller's view lives in ours; it is not registered as a child page.
    customNavigationController1->setParent(this);
    customNavigationController1->setGeometry(rect());
    customNavigationController1->view();
    customNavigationController1->show();
}

void Start::resizeEvent(QResizeEvent *event)
{
    Page::resizeEvent(event);
    // The controller exists only after viewDidLoad, so earlier resizes touch the page alone.
    if (customNavigationController1)
        customNavigationController1->setGeometry(rect());
}
