#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <initializer_list>
#include <utility>

class QSlider;
class QWidget;
class View;

// The reading-size panel under the title bar of an article, and the reading size it keeps.
class ReadingSizePanel
{
public:
    // The panel, hidden until asked for: a slider between the smallest and the largest size
    // (counted in tenths of a point) and the step names under it, each `labelWidth` wide at its
    // x. The slider is returned through `slider`.
    static View *make(QWidget *page, double smallest, double largest, float value,
                      const QList<std::pair<QString, double>> &steps, double labelWidth, QSlider **slider);
    // Shows the panel on top, fading in.
    static void show(View *panel);
    // Moves the knob to where the size it stands at snaps to.
    static void snapSlider(QSlider *slider, const std::function<double(double)> &snap);
    // Fades the panel out and hides it.
    static void hide(View *panel);
    // The reading size kept across starts when it lies between the smallest and the largest size,
    // else the screen's: 22 on a wide one, 19 on a narrow one.
    static float storedFontSize(double smallest, double largest);
    // The step whose stretch the value lies in: each step reaches up to the bound after it, the
    // last one up from the last bound (one bound fewer than steps). A value right on a bound stays.
    static double snapToStep(double value, std::initializer_list<double> steps, std::initializer_list<double> bounds);
    // Snaps the knob as snapSlider does and keeps the size it stands at across starts; returns it.
    static float keepFontSize(QSlider *slider, const std::function<double(double)> &snap);

private:
    // Fades the view to the opacity over 0.7 s after 0.01 s; `done` runs at the end.
    static void fade(QWidget *view, double to, std::function<void()> done = nullptr);
};
