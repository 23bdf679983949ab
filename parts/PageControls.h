#pragma once

#include <QRectF>
#include <QtGlobal>

class Button;
class Label;
class QWidget;

// Small controls that the reading pages build alike.
class PageControls
{
public:
    // A picture button in both states, shown.
    static Button *pictureButton(QWidget *parent, const QRectF &frame, const char *picture);
    // A label in the named font, size and colour, shown.
    static Label *label(QWidget *parent, const QRectF &frame, const char *font, double size, qint64 colour);
};
