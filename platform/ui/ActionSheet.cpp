/*
 * Builds the sheet as one column: an optional title label, then one button per choice, with the
 * cancel choice appended last after a small gap. Each button hands its index to
 * clickButtonAtIndex. place pins the sheet across the bottom of its parent, and report forwards
 * the chosen index to the callback.
 */
#include "ActionSheet.h"

#include "PhoneWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ActionSheet::ActionSheet(const QString &title, const QStringList &buttons, const QString &cancelTitle,
                         std::function<void(int)> chosen)
    : m_title(title)
    , m_chosen(std::move(chosen))
{
    // Null, not empty, decides this, so an empty cancel title still adds a button.
    m_hasCancel = !cancelTitle.isNull();
    QStringList titles = buttons;
    if (m_hasCancel)
        titles.append(cancelTitle);
    setButtonTitles(titles);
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
    for (int i = 0; i < titles.size(); ++i) {
        auto *button = new QPushButton(titles.at(i), this);
        // Only the cancel button gets the gap. With buttons {"A","B"} and "Cancel", the indices
        // are 0, 1 and 2, and the gap sits before 2.
        if (m_hasCancel && i == titles.size() - 1)
            column->addSpacing(6);
        connect(button, &QPushButton::clicked, this, [this, i]() { clickButtonAtIndex(i); });
        column->addWidget(button);
    }
}

void ActionSheet::setDestructiveButtonIndex(int index)
{
    m_destructive = index;
    // Only direct QPushButton children are counted, in the order they were created, so i matches
    // the title index; the title label is a QLabel and is skipped.
    const QList<QPushButton *> buttons = findChildren<QPushButton *>(Qt::FindDirectChildrenOnly);
    for (int i = 0; i < buttons.size(); ++i)
        buttons.at(i)->setStyleSheet(i == index ? QStringLiteral("color: #ff3b30;") : QString());
}

void ActionSheet::place()
{
    // Across the bottom of the window.
    QWidget *host = parentWidget();
    // adjustSize runs before sizeHint is read so the height reflects the laid-out column; without
    // a parent the sheet is only resized, to a width of 320.
    adjustSize();
    const int w = host ? host->width() : 320;
    const int h = sizeHint().height();
    if (host)
        setGeometry(0, host->height() - h, w, h);
    else
        resize(w, h);
}

void ActionSheet::report(int index)
{
    // With no callback, a choice reports nothing.
    if (m_chosen)
        m_chosen(index);
}
