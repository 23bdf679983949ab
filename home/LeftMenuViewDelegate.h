#pragma once

#include "WeakRef.h"

// Told when the slide-out container has finished sliding open or closed.
class LeftMenuViewDelegate : public Referable
{
public:
    virtual void openFinished() = 0;
    virtual void closeFinished() = 0;
};
