/*
 * Measures, makes and fills news list rows. The sub-layout kind comes from
 * ShowMutiPicInClientList. A row's height is that layout's separator top plus the style's gap for
 * the kind, so it is known without building a row. make reuses normal rows from the table's queue
 * and builds every other kind afresh. fill loads pictures only for paths that are there, sets
 * texts as the style's filling says, puts the chosen sub-layout view into the row and gives the
 * row the same height that height() reports.
 */
#include "NewsRow.h"

#include "DocumentNewsListCell.h"
#include "Format.h"
#include "Geometry.h"
#include "ImageObject.h"
#include "ImageView.h"
#include "Images.h"
#include "Label.h"
#include "TableView.h"
#include "View.h"

using Kind = NewsRowLayout::Kind;

namespace {
// The thumbnail's and the three pictures' placeholder, and the big picture's.
const char *const kSmallPlaceholder = "logo320_230";
const char *const kBigPlaceholder = "logo480_150";

bool hasPath(const QString &path)
{
    // A null or empty path loads nothing, and the picture view keeps what it showed.
    return !path.isNull() && !path.isEmpty();
}

void picture(const QString &siteUrl, const QString &path, ImageView *view, const char *placeholder)
{
    if (hasPath(path) && view)
        ImageObject::setImageForUIImageView(siteUrl + path, view, Images::named(QLatin1String(placeholder)));
}

// The text with `spacing` points between its lines.
void setTextWithLineSpacing(Label *label, const QString &text, double spacing)
{
    label->setLineSpacing(spacing);
    label->setText(text);
}

// The badge of a normal row: a client icon type hides the channel name; 1 to 5 have pictures
// of their own, another type keeps the picture the row had.
void showBadge(DocumentNewsListCell *row, const DocumentNews &news)
{
    // A null channel name leaves the label's text as it was.
    if (!news.ChannelName.isNull())
        row->labelChannelName->setText(news.ChannelName);
    const bool badge = news.ClientIconType != 0;
    row->imageViewClientIcon->setVisible(badge);
    row->labelChannelName->setVisible(!badge);
    // Types 1 to 5 pick a picture by number; type 3, for example, uses "client_icon_type_3". Any
    // other nonzero type shows the icon view with the picture it already had.
    if (news.ClientIconType >= 1 && news.ClientIconType <= 5)
        row->imageViewClientIcon->setImage(
            Images::named(QStringLiteral("client_icon_type_%1").arg(news.ClientIconType)));
}
}

double NewsRowStyle::gap(Kind kind) const
{
    // Normal, and any kind not listed, use gapNormal.
    switch (kind) {
    case Kind::ThreePictures:
        return gapThreePictures;
    case Kind::BigPicture:
        return gapBigPicture;
    case Kind::TextOnly:
        return gapTextOnly;
    case Kind::Normal:
        break;
    }
    return gapNormal;
}

QStringList NewsRow::placeholders()
{
    // Both placeholders are returned, for a list to hold decoded while it lives.
    return {QLatin1String(kSmallPlaceholder), QLatin1String(kBigPlaceholder)};
}

double NewsRow::height(const DocumentNews &news, const NewsRowStyle &style)
{
    const Kind kind = NewsRowLayout::kindOf(news.ShowMutiPicInClientList);
    // A normal row on a narrow screen has its separator at 20 + 57 = 77. That makes it 78 high in
    // the home columns, with gap 1, and 82 in a channel list, with gap 5.
    return NewsRowLayout::separatorTop(kind) + style.gap(kind);
}

DocumentNewsListCell *NewsRow::make(TableView *table, const QString &reuseIdentifier, const DocumentNews &news)
{
    // Rows of other kinds get an empty identifier and are built fresh each time.
    if (NewsRowLayout::kindOf(news.ShowMutiPicInClientList) != Kind::Normal)
        return new DocumentNewsListCell(QString());
    // The cast relies on the table having registered DocumentNewsListCell under this identifier.
    return table ? static_cast<DocumentNewsListCell *>(table->dequeueReusableCellWithIdentifier(reuseIdentifier))
                 : nullptr;
}

void NewsRow::fill(DocumentNewsListCell *row, const DocumentNews &news, const QString &siteUrl,
                   const NewsRowStyle &style, double width)
{
    if (!row)
        return;
    const Kind kind = NewsRowLayout::kindOf(news.ShowMutiPicInClientList);
    const bool home = style.filling == NewsRowStyle::Filling::HomeColumn;
    if (home) {
        // Every sub-layout also carries the title, summary and body on the row's common labels.
        row->labelDocumentNewsTitle->setText(news.DocumentNewsTitle);
        row->labelDocumentNewsIntro->setText(news.DocumentNewsIntro);
        row->labelDocumentNewsContent->setText(news.DocumentNewsContent);
    }

    QWidget *layout = nullptr;
    switch (kind) {
    case Kind::ThreePictures:
        // The first picture uses the mobile upload path; the second and third use plain upload
        // paths.
        picture(siteUrl, news.TitlePic1UploadFileMobilePath, row->imageViewMutiTitlePic1, kSmallPlaceholder);
        picture(siteUrl, news.TitlePic2UploadFilePath, row->imageViewMutiTitlePic2, kSmallPlaceholder);
        picture(siteUrl, news.TitlePic3UploadFilePath, row->imageViewMutiTitlePic3, kSmallPlaceholder);
        row->labelDocumentNewsTitleOfMutiPic->setText(news.DocumentNewsTitle);
        layout = row->viewOfPic;
        break;
    case Kind::BigPicture:
        // The big picture shows the document's second title picture.
        picture(siteUrl, news.TitlePic2UploadFilePath, row->imageViewBigTitlePic1, kBigPlaceholder);
        row->labelDocumentNewsTitleOfBigPic->setText(news.DocumentNewsTitle);
        layout = row->viewOfBigPic;
        break;
    case Kind::TextOnly:
        if (home) {
            row->labelDocumentNewsTitleOfOnlyText->setText(news.DocumentNewsTitle);
            row->labelDocumentNewsIntroOfOnlyText->setText(news.DocumentNewsIntro);
        } else {
            // The short title fits the one line; the summary stays empty.
            row->labelDocumentNewsTitleOfOnlyText->setText(news.DocumentNewsShortTitle);
        }
        layout = row->viewOfOnlyText;
        break;
    case Kind::Normal:
        picture(siteUrl, news.TitlePic1UploadFileMobilePath, row->imageViewTitlePic1, kSmallPlaceholder);
        if (home) {
            setTextWithLineSpacing(row->labelDocumentNewsTitle, news.DocumentNewsTitle, 3);
            row->labelShowDate->setText(Format::GetTimeInfoWithDateString(news.ShowFullDate));
            showBadge(row, news);
        } else {
            row->labelDocumentNewsTitle->setText(news.DocumentNewsTitle);
            row->labelShowDate->setText(Format::GetTimeInfoWithDateString(news.PublishDate));
        }
        layout = row->viewOfNormal;
        break;
    }
    // The chosen sub-layout view is moved under the row and shown.
    if (layout) {
        layout->setParent(row);
        layout->show();
    }
    // The frame's height comes from height(), so the row and the table's measure agree.
    setFrame(row, QRectF(0, 0, width, height(news, style)));
}
