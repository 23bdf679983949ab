/*
 * Factory functions for the pieces of a list row. Each makes a widget parented to the given
 * widget, which then owns it, and none of them calls show. richText marks a rich label with a view
 * tag, and richTextOf finds it again by that tag among the card's direct children.
 */
#include "CellParts.h"

#include "Format.h"
#include "Geometry.h"
#include "ImageView.h"
#include "Images.h"
#include "Label.h"
#include "TesseraAttributedLabel.h"
#include "View.h"
#include "ViewTag.h"

Label *CellParts::label(QWidget *parent, const QRectF &frame, const char *name, const QFont &font, qint64 colour)
{
    auto *made = new Label(frame, parent);
    // A null name leaves the object name unset.
    if (name)
        made->setObjectName(QLatin1String(name));
    made->setFont(font);
    made->setTextColor(Format::GetColorWithHex(colour));
    return made;
}

Label *CellParts::wrappingLabel(QWidget *parent, const QRectF &frame, const char *name, const QFont &font,
                                qint64 colour)
{
    Label *made = label(parent, frame, name, font, colour);
    // Zero lines means no limit, so the label grows to fit its text.
    made->setNumberOfLines(0);
    made->setLineBreakMode(Label::LineBreakMode::CharWrapping);
    return made;
}

ImageView *CellParts::line(QWidget *parent, const QRectF &frame, const char *name)
{
    auto *made = new ImageView(parent);
    if (name)
        made->setObjectName(QLatin1String(name));
    setFrame(made, frame);
    made->setImage(Images::named(QStringLiteral("line2")));
    return made;
}

View *CellParts::card(QWidget *parent, const QRectF &frame)
{
    auto *made = new View(frame, parent);
    made->setObjectName(QStringLiteral("viewOfBack"));
    made->setBackgroundColor(Format::GetColorWithHex(0xFFFFFF));
    return made;
}

TesseraAttributedLabel *CellParts::richText(QWidget *card, const QFont &font, qint64 colour, qint64 tag)
{
    // It starts with an empty rect, because each row sets its frame later.
    auto *made = new TesseraAttributedLabel(QRect(), card);
    made->setFont(font);
    made->setTextColor(Format::GetColorWithHex(colour));
    setViewTag(made, tag);
    return made;
}

TesseraAttributedLabel *CellParts::richTextOf(const QWidget *card, qint64 tag)
{
    if (!card)
        return nullptr;
    // Only direct children are searched, and with duplicate tags the first child in the list wins.
    for (auto *label : card->findChildren<TesseraAttributedLabel *>(Qt::FindDirectChildrenOnly))
        if (viewTag(label) == tag)
            return label;
    return nullptr;
}
