#pragma once

#include "View.h"

class QTimer;

// The turning wheel a page shows while it waits: twelve spokes around the middle, fading behind
// the brightest one, over the view's own background. The whole of it, background included, is
// drawn at the view's alpha.
class ActivityIndicatorView : public View
{
    Q_OBJECT
public:
    enum class Style { White, Gray };

    explicit ActivityIndicatorView(Style style, QWidget *parent = nullptr);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const;

    void setAlpha(double alpha);
    double alpha() const { return m_alpha; }
    Style style() const { return m_style; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool paintsOpaque() const override;

private:
    Style m_style;
    double m_alpha = 1;
    int m_step = 0;
    QTimer *m_timer = nullptr;
};
