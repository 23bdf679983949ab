/*
 * Builds the panel that sets the reading size, shows and hides it with a fade, and keeps the
 * chosen size in user defaults. The slider counts in tenths of a point. make scales the range and
 * the value by ten. snapSlider divides the knob's position by ten, snaps it with the caller's
 * function and writes it back. keepFontSize stores the result under the key that storedFontSize
 * reads.
 */
#include "ReadingSizePanel.h"

#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "Label.h"
#include "MainQueue.h"
#include "Screen.h"
#include "UserDefaults.h"
#include "View.h"

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QPropertyAnimation>
#include <QSignalBlocker>
#include <QSlider>

View *ReadingSizePanel::make(QWidget *page, double smallest, double largest, float value,
                                 const QList<std::pair<QString, double>> &steps, double labelWidth,
                                 QSlider **slider)
{
    const double W = Screen::width();
    // The panel's top lies under the title and status bars; off system 7 it is raised by 20.
    const double top = Screen::titleBarHeight() + Screen::statusBarHeight() - (Screen::isSystem7() ? 0 : 20);
    // Hidden in the page until asked for.
    auto *panel = new View(QRectF(0, top, W, 100), page);
    panel->hide();
    panel->setObjectName(QStringLiteral("viewOfSetFontSize"));
    panel->setBackgroundColor(Qt::white);
    auto *made = new QSlider(Qt::Horizontal, panel);
    made->setObjectName(QStringLiteral("sliderOfFontSize"));
    setFrame(made, QRectF(20, 25, W - 40, 20));
    // The slider counts in tenths of a point, so that a value between the steps can stand.
    made->setRange(qRound(smallest * 10), qRound(largest * 10));
    // Without tracking, the value follows the knob only on release, while sliderPosition follows
    // it during a drag.
    made->setTracking(false);
    made->setValue(qRound(value * 10));
    for (const auto &[text, x] : steps) {
        auto *step = new Label(QRectF(x, 60, labelWidth, 30), panel);
        step->setFont(Fonts::named(QStringLiteral("ArialMT"), 13));
        step->setTextColor(Format::GetColorWithHex(0x666666));
        step->setText(text);
    }
    if (slider)
        *slider = made;
    return panel;
}

void ReadingSizePanel::show(View *panel)
{
    if (!panel)
        return;
    panel->show();
    panel->raise();
    fade(panel, 1);
}

void ReadingSizePanel::snapSlider(QSlider *slider, const std::function<double(double)> &snap)
{
    if (!slider)
        return;
    // Where the knob is now: the slider takes its value only after it has told of the release.
    const QSignalBlocker quiet(slider);
    slider->setValue(qRound(snap(slider->sliderPosition() / 10.0) * 10));
    slider->setSliderPosition(slider->value());
}

void ReadingSizePanel::hide(View *panel)
{
    if (!panel)
        return;
    QPointer<View> faded = panel;
    // The guarded pointer lets the panel be deleted before the fade ends without the hide touching
    // it.
    fade(panel, 0, [faded] {
        if (faded)
            faded->hide();
    });
}

namespace {
// Where the reading size is kept; the news page and its preview share it.
const char *const kFontSizeKey = "content_font_size";
}

float ReadingSizePanel::storedFontSize(double smallest, double largest)
{
    const float stored = UserDefaults::objectForKey(QLatin1String(kFontSizeKey)).toFloat();
    // A stored size outside [smallest, largest] falls back to the screen default. For example,
    // with bounds of 15 and 25, a stored 30 gives 22 on a wide screen.
    return (stored >= smallest && stored <= largest) ? stored : (Screen::isWide() ? 22 : 19);
}

double ReadingSizePanel::snapToStep(double value, std::initializer_list<double> steps,
                                    std::initializer_list<double> bounds)
{
    Q_ASSERT(bounds.size() + 1 == steps.size());
    const double *step = steps.begin();
    const double *bound = bounds.begin();
    const qsizetype count = qsizetype(steps.size());
    for (qsizetype i = 0; i < count; ++i) {
        // A step is chosen when the value lies strictly between the bounds around it. With steps
        // {15, 19, 22} and bounds {17, 20.5}, 18 gives 19 and 24 gives 22. A value of exactly 17
        // matches no step and comes back unchanged.
        const bool aboveLower = i == 0 || value > bound[i - 1];
        const bool belowUpper = i == count - 1 || value < bound[i];
        if (aboveLower && belowUpper)
            return step[i];
    }
    return value; // right on a bound: it stays
}

float ReadingSizePanel::keepFontSize(QSlider *slider, const std::function<double(double)> &snap)
{
    snapSlider(slider, snap);
    const float size = float(slider->value() / 10.0);
    UserDefaults::setObject(QLatin1String(kFontSizeKey), size);
    return size;
}

void ReadingSizePanel::fade(QWidget *view, double to, std::function<void()> done)
{
    // A view faded in fully loses its effect again, so that it is painted as any other view.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
    // An effect left from an earlier fade is reused, so a new fade starts from its current
    // opacity; a newly made effect starts fully opaque.
    if (!effect) {
        effect = new QGraphicsOpacityEffect(view);
        effect->setOpacity(1);
        view->setGraphicsEffect(effect);
    }
    QPointer<QGraphicsOpacityEffect> target(effect);
    QPointer<QWidget> faded(view);
    MainQueue::postAfter(
        0.01,
        [target, faded, to, done = std::move(done)] {
            if (!target)
                return;
            // The effect owns the animation, which is deleted when it stops. With no start value,
            // it runs from the effect's current opacity.
            auto *animation = new QPropertyAnimation(target, "opacity", target);
            animation->setDuration(MainQueue::scaledMilliseconds(0.7));
            animation->setEndValue(to);
            QObject::connect(animation, &QPropertyAnimation::finished, target, [target, faded, to, done] {
                if (done)
                    done();
                // After a full fade-in the effect is removed on a later turn of the queue. It is
                // removed only if it is still the view's effect and still opaque, so a fade-out
                // begun in the meantime keeps it.
                if (to >= 1)
                    MainQueue::post(
                        [target, faded] {
                            if (faded && target && faded->graphicsEffect() == target && target->opacity() >= 1)
                                faded->setGraphicsEffect(nullptr);
                        },
                        faded);
            });
            animation->start(QAbstractAnimation::DeleteWhenStopped);
        },
        view);
}
