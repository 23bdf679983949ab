/*
 * Sets up the navigation controller's look and makes its BaseGen in viewDidLoad. baseGenOf gets to
 * that builder from any page on the stack.
 */
#include "CustomNavigationController.h"

#include "Geometry.h"

#include <QPalette>

CustomNavigationController::CustomNavigationController(Page *rootPage, QWidget *parent)
    : NavigationController(rootPage, parent)
{
    setObjectName(QStringLiteral("CustomNavigationController"));
}

void CustomNavigationController::viewDidLoad()
{
    NavigationController::viewDidLoad();
    // Until viewDidLoad runs, or setBaseGen is called, baseGen() returns null.
    m_baseGen = std::make_shared<BaseGen>();
    setNavigationBarHidden(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    // The frame is set to the controller's own size at the origin.
    setFrame(this, QRectF(QPointF(0, 0), QSizeF(size())));
    setNavigationBarHidden(true);
}

BaseGen *CustomNavigationController::baseGenOf(Page *page)
{
    // A null page, or a page whose controller is of another class, gives null.
    auto *controller = page ? qobject_cast<CustomNavigationController *>(page->navigationController()) : nullptr;
    return controller ? controller->baseGen() : nullptr;
}
