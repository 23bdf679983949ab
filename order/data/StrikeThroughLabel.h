#pragma once

#include "Label.h"

// A text label that can draw a one-point line through the middle of its text, as wide as the
// text on one line.
class StrikeThroughLabel : public Label
{
    Q_OBJECT
public:
    using Label::Label;

    bool strikeThroughEnabled() const { return m_strikeThroughEnabled; }
    // Redraws the label with its text unchanged.
    void setStrikeThroughEnabled(bool enabled);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_strikeThroughEnabled = false;
};
