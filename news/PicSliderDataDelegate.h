#pragma once

#include "Channel.h"
#include "PicSliderCollections.h"
#include "PortalDataDelegate.h"

// Answers of the picture-slider loader, with the channel, tag and load mode the caller passed.
class PicSliderDataDelegate : public virtual PortalDataDelegate
{
public:
    virtual void ReturnPicSliderCollections(const PicSliderCollectionsPtr & /*picSliderCollections*/,
                                            const ChannelPtr & /*channel*/, qint64 /*tag*/, qint64 /*loadMode*/)
    {
    }
    // The request of GetList failed, or its answer body was empty: no list will come for it.
    // RequestFailed follows.
    virtual void PicSliderRequestFailed(const ChannelPtr & /*channel*/, qint64 /*tag*/, qint64 /*loadMode*/) {}
};
