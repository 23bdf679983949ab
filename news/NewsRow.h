#pragma once

#include "DocumentNews.h"
#include "NewsRowLayout.h"

#include <QString>

class DocumentNewsListCell;
class TableView;

// What a list puts under each sub-layout's separator line: a row is as high as the top of its
// separator plus this gap.
struct NewsRowStyle
{
    double gapNormal = 1;
    double gapThreePictures = 1;
    double gapBigPicture = 1;
    double gapTextOnly = 10;

    double gap(NewsRowLayout::Kind kind) const;

    // The home page's columns.
    static NewsRowStyle homeColumns() { return NewsRowStyle(); }
};

// A news row as a function of its document and the screen class: its height, measured without
// building anything, and the filling of a row that shows it.
namespace NewsRow {

double height(const DocumentNews &news, const NewsRowStyle &style);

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
