#include "ActionSheet.h"

#include "PhoneWindow.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QList<QPointer<ActionSheet>> &shown()
{
    static QList<QPointer<ActionSheet>> list;
    return list;
}
}

ActionSheet::ActionSheet(const QString &title, const QStringList &buttons, const QString &cancelTitle,
                         std::function<void(int)> chosen)
    : m_title(title)
    , m_buttons(buttons)
    , m_chosen(std::move(chosen))
{
    m_hasCancel = !cancelTitle.isNull();
    if (m_hasCancel)
        m_buttons.append(cancelTitle);
    setObjectName(QStringLiteral("ActionSheet"));
    setStyleSheet(QStringLiteral("#ActionSheet { background: #f2f2f2; border-top: 1px solid #c8c8c8; }"
                                 "QPushButton { background: white; border: none; color: #007aff; font-size: 17px;"
                                 " min-height: 44px; }"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(1);
    if (!title.isEmpty()) {
        auto *label = new QLabel(title, this);
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
    }
    for (int i = 0; i < m_buttons.size(); ++i) {
        auto *button = new QPushButton(m_buttons.at(i), this);
        if (m_hasCancel && i == m_buttons.size() - 1)
            column->addSpacing(6);
        connect(button, &QPushButton::clicked, this, [this, i]() { clickButtonAtIndex(i); });
        column->addWidget(button);
    }
}

void ActionSheet::setDestructiveButtonIndex(int index)
{
    m_destructive = index;
    const QList<QPushButton *> buttons = findChildren<QPushButton *>(Qt::FindDirectChildrenOnly);
    for (int i = 0; i < buttons.size(); ++i)
        buttons.at(i)->setStyleSheet(i == index ? QStringLiteral("color: #ff3b30;") : QString());
}

ActionSheet::~ActionSheet()
{
    shown().removeAll(this);
}

void ActionSheet::show()
{
    PhoneWindow *window = PhoneWindow::keyWindow();
    if (window)
        setParent(window);
    else
        setWindowFlags(Qt::Tool);
    adjustSize();
    const int w = window ? window->width() : 320;
    const int h = sizeHint().height();
    if (window)
        setGeometry(0, window->height() - h, w, h);
    else
        resize(w, h);
    QFrame::show();
    raise();
    shown().append(this);
}

void ActionSheet::clickButtonAtIndex(int index)
{
    if (m_done || index < 0 || index >= m_buttons.size())
        return;
    m_done = true;
    hide();
    shown().removeAll(this);
    if (m_chosen)
        m_chosen(index);
    deleteLater();
}

QList<ActionSheet *> ActionSheet::visibleSheets()
{
    QList<ActionSheet *> out;
    for (const auto &sheet : shown())
        if (sheet)
            out.append(sheet);
    return out;
}
