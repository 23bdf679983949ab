#include "AlertView.h"

#include "InputGate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {
// Over the whole window beneath an alert: dims it, and a press there lands here, not on a
// control below.
class AlertCover : public QWidget
{
public:
    explicit AlertCover(QWidget *host)
        : QWidget(host)
    {
        setObjectName(QStringLiteral("alertCover"));
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, 102)); }
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent *event) override { event->accept(); }
    void wheelEvent(QWheelEvent *event) override { event->accept(); }
};
}

AlertView::AlertView(const QString &title, const QString &message, AlertViewDelegate *delegate,
                     const QString &cancelButtonTitle, const QStringList &otherButtonTitles)
    : m_title(title)
    , m_message(message)
    , m_delegate(delegate)
{
    // An empty title is still a button (one that shows no caption); only an absent one is none.
    QStringList titles;
    if (!cancelButtonTitle.isNull()) {
        titles.append(cancelButtonTitle);
        m_hasCancel = true;
    }
    titles.append(otherButtonTitles);
    setButtonTitles(titles);

    setObjectName(QStringLiteral("AlertView"));
    setFrameShape(QFrame::StyledPanel);
    setStyleSheet(QStringLiteral("#AlertView { background: #f7f7f7; border: 1px solid #b0b0b0; border-radius: 8px; }"
                                 "QPushButton { color: #007aff; border: none; padding: 8px; font-size: 16px; }"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 16, 12, 4);
    if (!title.isEmpty()) {
        auto *label = new QLabel(title, this);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        QFont f = label->font();
        f.setBold(true);
        f.setPixelSize(17);
        label->setFont(f);
        column->addWidget(label);
    }
    if (!message.isEmpty()) {
        auto *label = new QLabel(message, this);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        QFont f = label->font();
        f.setPixelSize(13);
        label->setFont(f);
        column->addWidget(label);
    }
    auto *row = new QHBoxLayout;
    for (int i = 0; i < titles.size(); ++i) {
        auto *button = new QPushButton(titles.at(i), this);
        button->setFlat(true);
        // A button without a caption stays a strip that can be pressed, under a hairline.
        if (titles.at(i).isEmpty())
            button->setStyleSheet(QStringLiteral("QPushButton { border-top: 1px solid #c8c8c8; min-height: 28px; }"));
        connect(button, &QPushButton::clicked, this, [this, i]() { clickButtonAtIndex(i); });
        row->addWidget(button);
    }
    column->addLayout(row);
}

void AlertView::place()
{
    const int width = 270;
    QWidget *host = parentWidget();
    adjustSize();
    const int height = qMax(sizeHint().height(), 100);
    if (host)
        setGeometry((host->width() - width) / 2, (host->height() - height) / 2, width, height);
    else
        resize(width, height);
}

AlertView::~AlertView()
{
    delete m_cover;
}

void AlertView::presented(QWidget *host)
{
    // Shown again: it is already in place.
    if (!host || m_cover)
        return;
    m_cover = new AlertCover(host);
    m_cover->setGeometry(host->rect());
    m_cover->show();
    m_cover->stackUnder(this);
    // The window turns with the phone: the cover and the alert follow its shape.
    host->installEventFilter(this);
    // From now on the window beneath takes nothing, and a touch under way there is over.
    InputGate::alertCame(host);
}

void AlertView::hideEvent(QHideEvent *event)
{
    ButtonPanel::hideEvent(event);
    // Gone for good, not merely hidden with its window: the window is free at once.
    if (isHidden() && m_cover) {
        m_cover->hide();
        m_cover->deleteLater();
    }
}

bool AlertView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == parentWidget()) {
        if (m_cover)
            m_cover->setGeometry(parentWidget()->rect());
        place();
    }
    return ButtonPanel::eventFilter(watched, event);
}

void AlertView::report(int buttonIndex)
{
    emit dismissed(buttonIndex);
    if (AlertViewDelegate *delegate = m_delegate.get())
        delegate->alertViewClickedButtonAtIndex(this, buttonIndex);
}
