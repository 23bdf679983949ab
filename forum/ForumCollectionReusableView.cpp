/*
 * Builds a header holding one name label at (10, 10) in green Arial 20. Its width comes from the
 * screen width less 20, not from the frame.
 */
#include "ForumCollectionReusableView.h"

#include "Fonts.h"
#include "Format.h"
#include "Label.h"
#include "Screen.h"

ForumCollectionReusableView::ForumCollectionReusableView(const QRectF &frame, QWidget *parent)
    : View(frame, parent)
{
    labelForumName = new Label(QRectF(10, 10, Screen::width() - 20, 25), this);
    labelForumName->setObjectName(QStringLiteral("labelForumName"));
    labelForumName->setFont(Fonts::named(QStringLiteral("Arial"), 20));
    labelForumName->setTextColor(Format::GetColorWithHex(0x22A926));
}
