/*
 * Gives each page a white, screen-sized background and runs viewDidLoad lazily, once, on the first
 * view() or loadViewIfNeeded() call.
 */
#include "Page.h"

#include "NavigationController.h"
#include "Screen.h"

#include <QPalette>
#include <QPointer>

Page::Page(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    resize(Screen::bounds().size().toSize());
}

Page::~Page() = default;

QWidget *Page::view()
{
    loadViewIfNeeded();
    return this;
}

void Page::loadViewIfNeeded()
{
    if (m_viewLoaded)
        return;
    // Set before viewDidLoad, so a call back into view() from it returns at once.
    m_viewLoaded = true;
    viewDidLoad();
}

NavigationController *Page::navigationController() const
{
    return m_navigationController;
}

void Page::setNavigationController(NavigationController *controller)
{
    m_navigationController = controller;
}
