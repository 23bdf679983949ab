#pragma once

// The home page as the program opens it: the root of a navigation stack in a phone window shown
// on screen. The page goes with the window.
#include "CustomNavigationController.h"
#include "DefaultGenV2.h"
#include "PhoneWindow.h"
#include "Screen.h"

#include <QPointer>

struct HomeWindow
{
    PhoneWindow window{Screen::bounds().toRect()};
    QPointer<DefaultGenV2> home;

    HomeWindow()
    {
        home = new DefaultGenV2;
        auto *nav = new CustomNavigationController(home);
        window.setRootPage(nav);
        nav->view();
        window.makeKeyAndVisible();
    }
};
