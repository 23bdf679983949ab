#pragma once

#include "Newspaper.h"
#include "PortalDataDelegate.h"

#include <QString>

// Answer of the issue loader.
class NewspaperDataDelegate : public virtual PortalDataDelegate
{
public:
    // The issue, the answer's result code and the date text the request was made with.
    virtual void ReturnNewResult(const NewspaperPtr & /*newspaper*/, int /*resultCode*/, const QString & /*publishDate*/)
    {
    }
};
