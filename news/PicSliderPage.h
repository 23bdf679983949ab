#pragma once

#include "PicSlider.h"

#include <QString>

class QWidget;

// The page view of one slider item, as the picture slider places it: the picture button (the
// item's id as its tag, the item's title on its title label, the picture behind it), the
// caption strip, the caption and the page number "n" in red beside "/count". The caller gives
// the button its action. A missing item gives a button with tag 0 and no picture.
namespace PicSliderPage {
QWidget *make(const PicSliderPtr &item, int index, int count, const QString &siteUrl);
}
