#include "PhoneWindow.h"

#include <QPalette>

namespace {
QPointer<PhoneWindow> &key()
{
    static QPointer<PhoneWindow> window;
    return window;
}
}

PhoneWindow::PhoneWindow(const QRect &bounds)
{
    setFixedSize(bounds.size());
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

PhoneWindow::~PhoneWindow() = default;

void PhoneWindow::setRootPage(QWidget *page)
{
    if (m_root == page)
        return;
    if (m_root)
        m_root->deleteLater();
    m_root = page;
    if (page) {
        page->setParent(this);
        page->setGeometry(rect());
        page->show();
    }
}

void PhoneWindow::makeKeyAndVisible()
{
    key() = this;
    show();
    raise();
}

PhoneWindow *PhoneWindow::keyWindow()
{
    return key();
}

void PhoneWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_root)
        m_root->setGeometry(rect());
}
