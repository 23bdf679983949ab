/*
 * Wraps QTextEdit with plain-text accessors; text() and setText() read and replace the whole
 * contents, and the focus calls take or drop keyboard focus.
 */
#pragma once

#include <QTextEdit>

// An editable plain-text area.
class TextView : public QTextEdit
{
    Q_OBJECT
public:
    explicit TextView(QWidget *parent = nullptr);
    QString text() const { return toPlainText(); }
    void setText(const QString &text) { setPlainText(text); }
    void becomeFirstResponder() { setFocus(Qt::OtherFocusReason); }
    void resignFirstResponder() { clearFocus(); }
};
