#pragma once

#include "DocumentNews.h"
#include "Images.h"
#include "NewsRow.h"
#include "TableSource.h"

#include <QList>
#include <QString>
#include <functional>


// The rows of a news list: a row per document, filled and measured by NewsRow, after a slider
// row when the list has one. A list with no documents shows no rows, not even the slider.
class NewsListSource : public TableSource
{
public:
    // Normal rows are reused under the identifier, which the table must have registered.
    NewsListSource(const QString &reuseIdentifier, const NewsRowStyle &style);

    // The documents shown, the list's own; read at every question the table asks.
    std::function<const QList<DocumentNewsPtr> &()> documents;
    // The site address that picture paths follow.
    QString siteUrl;
    // Whether row 0 is the slider row, and that row (a fresh one each time; the table takes it).
    std::function<bool()> hasSlider;
    std::function<TableViewCell *()> sliderRow;
    // A tap on a row: the document's position in the list, which may lie beyond it.
    std::function<void(int documentIndex)> selectDocument;

    // The document shown by a row, or null for the slider row and rows beyond the list.
    DocumentNewsPtr documentAt(int row) const;

private:
    bool showsSlider() const { return hasSlider && hasSlider(); }

    QString m_reuseIdentifier;
    NewsRowStyle m_style;
    Images::Hold m_placeholders{NewsRow::placeholders()};
};
