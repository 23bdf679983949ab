#pragma once

#include "TableView.h"

#include <QPointer>

class ImageView;
class Label;
class View;

// A row of the slide-out channel menu: the channel's name across the menu's width, a small
// icon near its right end, a marker at its left edge (shown for the current channel) and a
// rule along its bottom, over a background the page colours for the current channel.
class ChannelLeftMenuCell : public TableViewCell
{
    Q_OBJECT
public:
    explicit ChannelLeftMenuCell(const QString &reuseIdentifier, QWidget *parent = nullptr);

    QPointer<Label> labelChannelName;
    QPointer<ImageView> imageViewChannelIcon;
    QPointer<ImageView> imageViewArrow; // hidden until the page marks the current channel
    QPointer<View> backView;

    // Builds the name label.
    void setButton();
    // Builds the marker, the icon and the rule.
    void setArrow();

    // Shows a channel's name ("    " and the name); the current channel's row is white on red
    // with the marker instead of the icon.
    void showChannel(const QString &channelName, bool current);

    // The rule along the row's bottom (tests read it).
    ImageView *rule() const { return m_rule; }

private:
    QPointer<ImageView> m_rule;
};
