#pragma once

#include "BaseGen.h"
#include "NavigationController.h"

#include <memory>

// The application's navigation controller: no bar of its own, and the one page-chrome builder
// that every page on its stack reaches through it.
class CustomNavigationController : public NavigationController
{
    Q_OBJECT
public:
    explicit CustomNavigationController(Page *rootPage, QWidget *parent = nullptr);

    BaseGen *baseGen() const { return m_baseGen.get(); }
    void setBaseGen(std::shared_ptr<BaseGen> baseGen) { m_baseGen = std::move(baseGen); }

    void viewDidLoad() override;

    // The builder of the navigation controller a page is on (null when none).
    static BaseGen *baseGenOf(Page *page);

private:
    std::shared_ptr<BaseGen> m_baseGen;
};
