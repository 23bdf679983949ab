#pragma once

#include "DocumentNews.h"
#include "NewsRowLayout.h"

#include <QString>
#include <QStringList>

class DocumentNewsListCell;
class TableView;

// How a list shows its news rows. What it puts under each sub-layout's separator line: a row
// is as high as the top of its separator plus this gap.
struct NewsRowStyle
{
    double gapNormal = 1;
    double gapThreePictures = 1;
    double gapBigPicture = 1;
    double gapTextOnly = 10;

    // What a row shows besides its sub-layout's pictures. The home columns also fill the row's
    // common labels, space the lines of a normal row's title, date it by ShowFullDate and show
    // its badge or channel. The channel news list shows a normal row's plain title dated by
    // PublishDate with neither badge nor channel, and a text-only row's short title without
    // its summary.
    enum class Filling { HomeColumn, ChannelList };
    Filling filling = Filling::HomeColumn;

    double gap(NewsRowLayout::Kind kind) const;

    // The home page's columns.
    static NewsRowStyle homeColumns() { return NewsRowStyle(); }
    // The news list of one channel.
    static NewsRowStyle channelList() { return NewsRowStyle{5, 10, 10, 10, Filling::ChannelList}; }
};

// A news row as a function of its document and the screen class: its height, measured without
// building anything, and the filling of a row that shows it.
namespace NewsRow {

double height(const DocumentNews &news, const NewsRowStyle &style);

// The pictures rows show in place of their own until those come: a list keeps them decoded
// while it lives (Images::Hold), as every row shows them again.
QStringList placeholders();

// The row that shows the document in the table: a normal row comes from the table's reuse
// queue of that identifier, any other kind is made afresh. Null when the queue has nothing
// registered under the identifier.
DocumentNewsListCell *make(TableView *table, const QString &reuseIdentifier, const DocumentNews &news);

// Fills the row for the document: pictures from the site's address and the document's paths
// (only paths that are there), texts, date, badge; places the chosen sub-layout in the row and
// gives the row its frame, of the given width and the style's height.
void fill(DocumentNewsListCell *row, const DocumentNews &news, const QString &siteUrl, const NewsRowStyle &style,
          double width);

}
