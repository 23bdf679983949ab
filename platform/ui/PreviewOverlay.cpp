#include "PreviewOverlay.h"

#include "Button.h"
#include "Fonts.h"
#include "Geometry.h"
#include "Page.h"
#include "Screen.h"
#include "View.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

namespace {
QPointer<PreviewOverlay> &shown()
{
    static QPointer<PreviewOverlay> overlay;
    return overlay;
}
}

PreviewOverlay *PreviewOverlay::present(PreviewingContext *context, Page *page)
{
    QWidget *source = context ? context->sourceView() : nullptr;
    if (!page || !source || !source->window()) {
        delete page;
        return nullptr;
    }
    if (PreviewOverlay *previous = shown())
        previous->dismiss();
    auto *overlay = new PreviewOverlay(context, page, source->window());
    shown() = overlay;
    return overlay;
}

PreviewOverlay *PreviewOverlay::current()
{
    PreviewOverlay *overlay = shown();
    return overlay && !overlay->m_ending ? overlay : nullptr;
}

PreviewOverlay::PreviewOverlay(PreviewingContext *context, Page *page, QWidget *window)
    : QWidget(window)
    , m_context(context)
    , m_delegate(context->delegate())
    , m_page(page)
    , m_window(window)
{
    setObjectName(QStringLiteral("previewOverlay"));
    setFocusPolicy(Qt::StrongFocus);

    m_panel = new View(this);
    m_panel->setObjectName(QStringLiteral("previewPanel"));
    m_panel->setBackgroundColor(Qt::white);
    m_panel->setCornerRadius(CornerRadius);

    // The page is shown, not used: presses on it reach the panel, which presses on into it.
    page->setParent(m_panel);
    page->setAttribute(Qt::WA_TransparentForMouseEvents);
    page->setFocusPolicy(Qt::NoFocus);

    if (auto *source = dynamic_cast<PreviewActionSource *>(page))
        m_actions = source->previewActionItems();
    for (int i = 0; i < m_actions.size(); ++i) {
        const PreviewAction &action = m_actions.at(i);
        auto *button = new Button(this);
        button->setObjectName(QStringLiteral("previewAction%1").arg(i));
        button->setTitle(action.title);
        button->setTitleColor(action.style == PreviewAction::Style::Destructive ? QColor(0xff, 0x3b, 0x30)
                                                                                : QColor(0x00, 0x7a, 0xff));
        button->setFont(action.style == PreviewAction::Style::Selected ? Fonts::boldSystem(18) : Fonts::system(18));
        button->setBackgroundColor(QColor(0xf7, 0xf7, 0xf7));
        button->setCornerRadius(CornerRadius);
        button->addAction(Button::Event::TouchUpInside, [this, i](Button *) { runAction(i); });
        m_buttons.append(button);
    }

    // The preview goes with whatever it belongs to: the view it came from (and so the page
    // that registered it) and the window it covers.
    connect(context, &QObject::destroyed, this, [this] { dismiss(); });
    if (auto *delegateObject = dynamic_cast<QObject *>(context->delegate()))
        connect(delegateObject, &QObject::destroyed, this, [this] { dismiss(); });
    window->installEventFilter(this);

    layout();
    page->viewWillAppear(false);
    page->loadViewIfNeeded();
    page->show();
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    if (m_page)
        m_page->viewDidAppear(false);
}

PreviewOverlay::~PreviewOverlay()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

QList<Button *> PreviewOverlay::actionButtons() const
{
    return m_buttons;
}

void PreviewOverlay::layout()
{
    if (!m_window)
        return;
    const QRectF bounds(QPointF(0, 0), QSizeF(m_window->size()));
    setFrame(this, bounds);
    const double actions = m_buttons.size() * (ActionHeight + Margin);
    const double room = qMax(0.0, bounds.height() - Margin - actions - Margin);
    const QSizeF preferred = m_page ? Previewing::preferredContentSize(m_page) : QSizeF();
    // The page lays itself out for the screen's width: unless it asks for less, the panel
    // takes the whole width, so nothing of the page is cut across.
    const double width = preferred.width() > 0 ? qMin(preferred.width(), bounds.width()) : bounds.width();
    const double height = preferred.height() > 0 ? qMin(preferred.height(), room) : room;
    const QRectF panel((bounds.width() - width) / 2, Margin, width, height);
    setFrame(m_panel, panel);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(0, 0, width, height), CornerRadius, CornerRadius);
    m_panel->setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    // The page keeps its screen layout and its place across the screen;
    // a panel lower than the screen shows the page's lower part, so that its bottom bar stays
    // in sight: what is cut is the band along its top where a title bar would stand, and a
    // previewed page stands on no navigation stack and builds none.
    if (m_page) {
        const QSize screen = Screen::bounds().size().toSize();
        m_page->setGeometry(QRect(QPoint(int(-panel.x()), int(qMin(0.0, height - screen.height()))), screen));
    }
    double y = panel.bottom() + Margin;
    for (Button *button : m_buttons) {
        setFrame(button, QRectF(Margin, y, bounds.width() - 2 * Margin, ActionHeight));
        y += ActionHeight + Margin;
    }
}

void PreviewOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 115));
}

void PreviewOverlay::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (m_ending)
        return;
    if (m_panel->geometry().contains(event->position().toPoint()))
        commit();
    else
        dismiss();
}

void PreviewOverlay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool PreviewOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Close:
        case QEvent::Hide:
            dismiss();
            break;
        case QEvent::Resize:
            layout();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PreviewOverlay::commit()
{
    if (m_ending)
        return;
    if (PreviewingDelegate *delegate = m_delegate.get())
        delegate->previewingContextCommitViewController(m_context, m_page);
    dismiss();
}

void PreviewOverlay::runAction(int index)
{
    if (m_ending || index < 0 || index >= m_actions.size())
        return;
    const PreviewAction action = m_actions.at(index);
    // The preview goes first, as the action is chosen; the page lives until the handler is done.
    hide();
    if (action.handler && m_page)
        action.handler(action, m_page);
    dismiss();
}

void PreviewOverlay::dismiss()
{
    if (m_ending)
        return;
    m_ending = true;
    hide();
    if (m_window)
        m_window->removeEventFilter(this);
    if (Page *page = m_page) {
        m_page.clear();
        page->viewWillDisappear(false);
        page->viewDidDisappear(false);
        // A page the delegate took elsewhere is its own; the preview's goes now, so nothing
        // it waits for (a delayed build, a loader's answer) reaches it afterwards.
        if (page->parentWidget() == m_panel)
            delete page;
    }
    if (shown() == this)
        shown().clear();
    emit ended();
    deleteLater();
}
