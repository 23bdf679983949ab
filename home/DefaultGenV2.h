#pragma once

#include "Page.h"

// The home page, the first page of the navigation stack.
class DefaultGenV2 : public Page
{
    Q_OBJECT
public:
    explicit DefaultGenV2(QWidget *parent = nullptr);

    // The pull-down refresh that a return to the foreground starts.
    void enterHeaderRefreshing();
    void headerRereshing();
};
