#pragma once

#include "WeakRef.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <functional>

class Page;
class PreviewingContext;
class QWidget;

// What a page that offers previews answers: the page to preview for a firm press on one of its
// views, and what to do when the person presses on into the preview. Kept weakly.
class PreviewingDelegate : public Referable
{
public:
    // The page to show for a press at `location` (in the source view's coordinates), made
    // afresh; the preview takes it and deletes it when it ends. Null: no preview.
    virtual Page *previewingContextViewControllerForLocation(PreviewingContext *context, const QPointF &location) = 0;
    // The person pressed again on the preview. The preview ends afterwards, and the page goes
    // with it unless the delegate has put it somewhere else.
    virtual void previewingContextCommitViewController(PreviewingContext *context, Page *page) = 0;
};

// One action under a preview: its title, how it is shown and what it does with the previewed
// page (alive while the handler runs).
struct PreviewAction
{
    enum class Style { Default, Selected, Destructive };
    QString title;
    Style style = Style::Default;
    std::function<void(const PreviewAction &action, Page *previewViewController)> handler;
};

// Implemented by a previewed page that offers actions.
class PreviewActionSource
{
public:
    virtual ~PreviewActionSource() = default;
    virtual QList<PreviewAction> previewActionItems() const = 0;
};

// A view registered for previews, and who answers for it. It lives as long as the view.
class PreviewingContext : public QObject
{
    Q_OBJECT
public:
    QWidget *sourceView() const;
    // Null once the delegate has gone.
    PreviewingDelegate *delegate() const { return m_delegate.get(); }

private:
    friend class Previewing;
    PreviewingContext(PreviewingDelegate *delegate, QWidget *sourceView);

    WeakRef<PreviewingDelegate> m_delegate;
    const PreviewingDelegate *m_registeredBy = nullptr;
};

// Previews of a page shown over the window while the person presses firmly on a view. The
// desktop's pointers rarely report force, so a long press stands in for the firm one:
//  - a pointer that reports pressure (a tablet's pen, a touch screen that measures it) starts
//    the preview when its pressure reaches PressureThreshold;
//  - any other pointer starts it when it is held still (within the platform's drag distance)
//    for the platform's press-and-hold time. A press that moves on or ends sooner stays an
//    ordinary press; one that started a preview does not also tap what lies under it.
// The preview is a dimmed cover over the window with the page in a rounded panel and its actions
// as buttons under it. A press outside the panel or Escape ends it; a press on the panel presses
// on into it (the delegate's commit), which ends it too.
class Previewing
{
public:
    // Registers the view for previews answered by the delegate; a view registered again with
    // the same delegate keeps its one registration.
    static PreviewingContext *registerForPreviewingWithDelegate(PreviewingDelegate *delegate, QWidget *sourceView);
    static void unregisterForPreviewingWithContext(PreviewingContext *context);

    // Whether the firm press is offered at all; the desktop offers it through the long press.
    // Off, registered views preview nothing.
    static bool forceTouchAvailable();
    static void setForceTouchAvailable(bool available);

    // The phone previews at half of the force its screen can measure. Qt reports every
    // pointer's pressure between 0 and the device's maximum of 1, so half of it is 0.5.
    static constexpr double PressureThreshold = 0.5;

    // The size a page would like its preview to have; 0 leaves a side to the window.
    static void setPreferredContentSize(QWidget *page, const QSizeF &size);
    static QSizeF preferredContentSize(const QWidget *page);

    // Ends the preview on screen, if any.
    static void dismissPreview();
};
