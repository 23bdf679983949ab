/*
 * Builds the text area as a frameless QTextEdit that takes in no rich text.
 */
#include "TextView.h"

TextView::TextView(QWidget *parent)
    : QTextEdit(parent)
{
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
}
