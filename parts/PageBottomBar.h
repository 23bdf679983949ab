#pragma once

#include <functional>

class Button;
class QWidget;
class View;

// The bar along the bottom of a reading page: back, write a comment, the comment list, share
// and favourite.
class PageBottomBar
{
public:
    using Action = std::function<void(Button *)>;
    struct Actions
    {
        Action back, write, list, share, favourite;
    };
    // The bar (height() high) at the foot of the page.
    static View *make(QWidget *page, const Actions &actions);
    static double height();
};
