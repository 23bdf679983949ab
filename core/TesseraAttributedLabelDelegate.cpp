/*
 * Default height-change handling: the label follows its new fitted height in place through
 * followFittedHeight.
 */
#include "TesseraAttributedLabelDelegate.h"

#include "TesseraAttributedLabel.h"

void TesseraAttributedLabelDelegate::tesseraAttributedLabelDidChangeHeight(TesseraAttributedLabel *label,
                                                                           double oldHeight, double newHeight)
{
    if (label)
        label->followFittedHeight(oldHeight, newHeight);
}
