#pragma once

#include <QRectF>
#include <array>

// Where everything of a news row lies, for the screen class in use: the frames of the controls
// of each sub-layout and the top of its separator line. Pure geometry, so that a list knows a
// row's height without building the row, and the row builds its controls from the same frames.
namespace NewsRowLayout {

enum class Kind { Normal, ThreePictures, BigPicture, TextOnly };

// The sub-layout of a document's ShowMutiPicInClientList: 1 three pictures, 2 big picture,
// 3 text only, anything else normal.
Kind kindOf(quint64 showMutiPicInClientList);

struct Normal
{
    QRectF picture, title, date, badge, channel, separator;
};
struct ThreePictures
{
    QRectF title;
    std::array<QRectF, 3> pictures;
    QRectF separator;
};
struct BigPicture
{
    QRectF title, picture, separator;
};
struct TextOnly
{
    QRectF title, intro, separator;
};

Normal normal();
ThreePictures threePictures();
BigPicture bigPicture();
TextOnly textOnly();
// The slider sub-layout: the whole width, half as high.
QRectF slider();

// The top of the sub-layout's separator line: a row is that high plus its list's gap.
double separatorTop(Kind kind);

}
