/*
 * Builds the two controls the reading pages make alike: a picture button and a label with a named
 * font, size and hex colour. Each is placed at the given frame in its parent and shown before it
 * is returned.
 */
#include "PageControls.h"

#include "BaseGen.h"
#include "Button.h"
#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "Label.h"

Button *PageControls::pictureButton(QWidget *parent, const QRectF &frame, const char *picture)
{
    auto *button = new Button(parent);
    setFrame(button, frame);
    BaseGen::plainButton(button, QLatin1String(picture));
    button->show();
    return button;
}

Label *PageControls::label(QWidget *parent, const QRectF &frame, const char *font, double size, qint64 colour)
{
    auto *made = new Label(frame, parent);
    made->setFont(Fonts::named(QLatin1String(font), size));
    made->setTextColor(Format::GetColorWithHex(colour));
    made->show();
    return made;
}
