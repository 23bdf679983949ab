#pragma once

#include "TesseraAttributedString.h"

#include <QColor>
#include <QList>
#include <QVariant>
#include <functional>
#include <memory>

class TesseraAttributedLabelURL;
using TesseraAttributedLabelURLPtr = std::shared_ptr<TesseraAttributedLabelURL>;
// A detection routine: takes the text, returns the links to apply.
using TesseraDetectLinksMethod = std::function<QList<TesseraAttributedLabelURLPtr>(const QString &text)>;

// One link of the label: what a tap on it reports, where it stands in the text and its colour.
class TesseraAttributedLabelURL
{
public:
    static TesseraAttributedLabelURLPtr urlWithLinkData(const QVariant &linkData, const TesseraRange &range,
                                                        const QColor &color);

    // The web addresses in the text, in order; a routine set with setCustomDetectMethod answers
    // in their place. Safe to call from any thread.
    static QList<TesseraAttributedLabelURLPtr> detectLinks(const QString &text);
    // Kept for every label of the process; an empty routine restores the built-in detection.
    static void setCustomDetectMethod(const TesseraDetectLinksMethod &method);

    QVariant linkData() const { return m_linkData; }
    void setLinkData(const QVariant &linkData) { m_linkData = linkData; }
    TesseraRange range() const { return m_range; }
    void setRange(const TesseraRange &range) { m_range = range; }
    // Invalid: the label's link colour at drawing time.
    QColor color() const { return m_color; }
    void setColor(const QColor &color) { m_color = color; }

private:
    QVariant m_linkData;
    TesseraRange m_range;
    QColor m_color;
};
