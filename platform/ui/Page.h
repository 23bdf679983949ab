#pragma once

#include <QWidget>

class NavigationController;

// A page: a view with a life cycle. Its view is built once, the first time it is needed
// (viewDidLoad), and it hears when it is about to appear or disappear and when it has.
class Page : public QWidget
{
    Q_OBJECT
public:
    explicit Page(QWidget *parent = nullptr);
    ~Page() override;

    // The page is its own view; building it the first time runs viewDidLoad.
    QWidget *view();
    bool isViewLoaded() const { return m_viewLoaded; }
    void loadViewIfNeeded();

    NavigationController *navigationController() const;
    void setNavigationController(NavigationController *controller);

    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated); }
    virtual void didReceiveMemoryWarning() {}

    // The page name tests and logs read ("DefaultGenV2", "InnerWebView" ...).
    QString pageName() const { return objectName(); }

private:
    bool m_viewLoaded = false;
    NavigationController *m_navigationController = nullptr;
};
