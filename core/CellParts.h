#pragma once

#include <QFont>
#include <QRectF>
#include <QtGlobal>

class ImageView;
class Label;
class TesseraAttributedLabel;
class QWidget;
class View;

// The pieces list rows are built of: texts in a font and colour, the thin rule under a row and
// the white card a row sits on. A piece given a name carries it as its object name.
namespace CellParts {
// A text in that font and colour.
Label *label(QWidget *parent, const QRectF &frame, const char *name, const QFont &font, qint64 colour);
// A text that takes as many lines as it needs, broken at any character.
Label *wrappingLabel(QWidget *parent, const QRectF &frame, const char *name, const QFont &font, qint64 colour);
// The "line2" rule.
ImageView *line(QWidget *parent, const QRectF &frame, const char *name = "imageViewLine");
// The white card, named viewOfBack.
View *card(QWidget *parent, const QRectF &frame);
// A rich text on a row's card, tagged so that it is found again in a row back from the reuse
// queue; the page frames it for each row.
TesseraAttributedLabel *richText(QWidget *card, const QFont &font, qint64 colour, qint64 tag);
// The rich text of that tag among the card's own children, or null.
TesseraAttributedLabel *richTextOf(const QWidget *card, qint64 tag);
}
