#pragma once

#include <QPointer>
#include <QWidget>

// The phone's one window: a fixed phone-sized surface holding the root page.
class PhoneWindow : public QWidget
{
    Q_OBJECT
public:
    explicit PhoneWindow(const QRect &bounds);
    ~PhoneWindow() override;

    void setRootPage(QWidget *page); // the window takes it; a previous root page is deleted
    QWidget *rootPage() const { return m_root; }
    void makeKeyAndVisible();

    // The window that alerts and sheets appear over.
    static PhoneWindow *keyWindow();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QWidget> m_root;
};
