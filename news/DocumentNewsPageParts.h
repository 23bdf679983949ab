#pragma once

#include <QRectF>
#include <QString>
#include <functional>
#include <utility>

class Button;
class Label;
class QSlider;
class QWidget;
class View;

// The pieces that the news page and its firm-press preview build alike: the bottom bar, the
// share strip, the reading-size panel, its fading, and the alerts of a share.
class DocumentNewsPageParts
{
public:
    using Action = std::function<void(Button *)>;

    // A picture button in both states, shown.
    static Button *pictureButton(QWidget *parent, const QRectF &frame, const char *picture);
    static Label *label(QWidget *parent, const QRectF &frame, const char *font, double size, qint64 colour);

    // The bar along the bottom of the page (b high): back, write a comment, the comment list,
    // share and favourite.
    struct BottomBarActions
    {
        Action back, write, list, share, favourite;
    };
    static View *bottomBar(QWidget *page, const BottomBarActions &actions);
    static double bottomBarHeight();

    // The strip of three share targets at (0, y, W, 0.35 x W) in `parent`.
    static View *shareStrip(QWidget *parent, double y, const Action &weibo, const Action &chat, const Action &moments);

    // The reading-size panel under the title bar, hidden until asked for: a slider between the
    // smallest and the largest size (counted in tenths of a point) and the step names under it,
    // each `labelWidth` wide at its x. The slider is returned through `slider`.
    static View *fontSizePanel(QWidget *page, double smallest, double largest, float value,
                               const QList<std::pair<QString, double>> &steps, double labelWidth,
                               QSlider **slider);
    // Shows the panel on top, fading in.
    static void showFontSizePanel(View *panel);
    // Moves the knob to where the size it stands at snaps to.
    static void snapSlider(QSlider *slider, const std::function<double(double)> &snap);
    // Fades the panel out and hides it.
    static void hideFontSizePanel(View *panel);

    // Fades the view to the opacity over 0.7 s after 0.01 s; `done` runs at the end.
    static void fade(QWidget *view, double to, std::function<void()> done = nullptr);

    // The share sheet's answer: an alert for a share that went or failed.
    static void shareSheetState(int state, int target, const QString &error);
    // A direct share's answer: an alert with that title when it went.
    static std::function<void(int, int, const QString &)> directShareState(const QString &title);
};
