#pragma once

#include <QPointer>
#include <QRectF>

class ImageView;
class Label;
class QWidget;
class View;

namespace ForumPosterBand {
// The top of a forum row, alike for topics and replies: the white card, the poster's avatar (of
// the row's own kind) in its square on it, the name and posting time in grey beside it, and the
// rule beneath them.
void build(QWidget *row, ImageView *avatar, QPointer<View> &card, QPointer<Label> &name, QPointer<Label> &time,
           QPointer<ImageView> &line);
// The grey text of forum rows, in that size.
Label *greyLabel(QWidget *row, const QRectF &frame, double size, const char *name);
}
