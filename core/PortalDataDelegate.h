#pragma once

#include "WeakRef.h"

class BaseData;

// What every loader's delegate hears besides the answers of its own protocol.
class PortalDataDelegate : public Referable
{
public:
    // A request of `loader` failed, or its empty answer was skipped: no answer will come for it.
    // Pages take down their loading cover here.
    virtual void RequestFailed(const BaseData * /*loader*/) {}
};
