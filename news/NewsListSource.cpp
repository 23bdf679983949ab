/*
 * Table source whose answers are four callbacks set in the constructor: row count, row height,
 * cell and tap. When hasSlider says so, row 0 is the slider and the documents start at row 1.
 * documentAt maps a row to its document and gives null past the list. Heights, cells and their
 * filling come from NewsRow with this list's style.
 */
#include "NewsListSource.h"

#include "DocumentNewsListCell.h"
#include "Geometry.h"

NewsListSource::NewsListSource(const QString &reuseIdentifier, const NewsRowStyle &style)
    : m_reuseIdentifier(reuseIdentifier)
    , m_style(style)
{
    // Three documents with a slider make four rows; no documents make zero rows, even with a
    // slider.
    count = [this] {
        const qsizetype n = documents ? documents().size() : 0;
        return n == 0 ? 0 : int(n) + (showsSlider() ? 1 : 0);
    };
    height = [this](int row) {
        if (showsSlider() && row == 0)
            return NewsRowLayout::slider().height();
        const DocumentNewsPtr news = documentAt(row);
        return news ? NewsRow::height(*news, m_style) : 0.0;
    };
    cell = [this](TableView *table, int row) -> TableViewCell * {
        if (showsSlider() && row == 0)
            return sliderRow ? sliderRow() : nullptr;
        const DocumentNewsPtr news = documentAt(row);
        if (!news)
            return nullptr;
        DocumentNewsListCell *shown = NewsRow::make(table, m_reuseIdentifier, *news);
        NewsRow::fill(shown, *news, siteUrl, m_style, frameOf(table).width());
        return shown;
    };
    // With a slider, a tap on row 0 reports document index -1.
    select = [this](int row) {
        if (selectDocument)
            selectDocument(row - (showsSlider() ? 1 : 0));
    };
}

DocumentNewsPtr NewsListSource::documentAt(int row) const
{
    if (!documents)
        return nullptr;
    const QList<DocumentNewsPtr> &list = documents();
    const int index = row - (showsSlider() ? 1 : 0);
    // An index out of range gives null, so that row's height is 0 and its cell is null.
    return index >= 0 && index < list.size() ? list.at(index) : nullptr;
}
