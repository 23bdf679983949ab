#pragma once

#include "Previewing.h"

#include <QPointer>
#include <QWidget>

class Button;
class Page;
class View;

// The preview on screen: a dimmed cover over the whole window, the previewed page in a rounded
// panel (its preferred height at most, never beyond the window) and the page's actions as
// buttons under the panel. The page is laid out for the screen as always; the panel shows as
// much of it as fits, its bottom included. The page takes no input of its own while previewed.
class PreviewOverlay : public QWidget
{
    Q_OBJECT
public:
    // Shows the page over the window of the context's source view; a preview already shown
    // ends first. The overlay takes the page.
    static PreviewOverlay *present(PreviewingContext *context, Page *page);
    // The preview on screen now, or null.
    static PreviewOverlay *current();
    ~PreviewOverlay() override;

    Page *page() const { return m_page; }
    View *panel() const { return m_panel; }
    QList<Button *> actionButtons() const;

    // Presses on into the preview: the delegate hears it, then the preview ends.
    void commit();
    // Ends the preview: the cover goes and the page is deleted.
    void dismiss();

    // Room around the panel and between the actions.
    static constexpr double Margin = 8;
    static constexpr double ActionHeight = 44;
    static constexpr double CornerRadius = 12;

signals:
    void ended();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PreviewOverlay(PreviewingContext *context, Page *page, QWidget *window);
    void layout();
    void runAction(int index);

    QPointer<PreviewingContext> m_context;
    WeakRef<PreviewingDelegate> m_delegate;
    QPointer<Page> m_page;
    QPointer<QWidget> m_window;
    View *m_panel = nullptr;
    QList<PreviewAction> m_actions;
    QList<Button *> m_buttons;
    bool m_ending = false;
};
