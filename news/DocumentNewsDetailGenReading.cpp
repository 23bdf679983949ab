// The news page's reading size (a slider panel under the title bar, kept across starts) and
// its sharing (the share sheet, the strip of three targets, the web mode's title-bar button).
#include "DocumentNewsDetailGen.h"

#include "Button.h"
#include "Images.h"
#include "InnerWebView.h"
#include "ReadingSizePanel.h"
#include "ScrollView.h"
#include "ShareParts.h"
#include "SharingKit.h"
#include "View.h"

#include <QLocale>
#include <QTimeZone>

// ---------------------------------------------------------------------------------------------
// Reading size

double DocumentNewsDetailGen::snapFontSize(double v)
{
    // The second list holds the midpoints between neighbouring sizes of the first: 17.5 between 16
    // and 19, up to 26.5 between 25 and 28.
    return ReadingSizePanel::snapToStep(v, {16, 19, 22, 25, 28}, {17.5, 20.5, 23.5, 26.5});
}

// ---------------------------------------------------------------------------------------------
// Sharing

QString DocumentNewsDetailGen::shareAddress(const QString &siteUrl, const DocumentNews &news)
{
    // The day in the address is the calendar day in the device's time zone, so one publish time
    // can give different days in different zones.
    const QDateTime published = news.PublishDate.toTimeZone(QTimeZone::systemTimeZone());
    // A fixed locale keeps the formatted day independent of the device's language.
    const QString day = QLocale(QLocale::Chinese, QLocale::China).toString(published, QStringLiteral("yyyyMMdd"));
    // Channel 3 and id 42 give siteUrl + "/h/3/" + day + "/42_m.html".
    return QStringLiteral("%1/h/%2/%3/%4_m.html").arg(siteUrl, QString::number(news.ChannelId), day,
                                                       QString::number(news.DocumentNewsId));
}

void DocumentNewsDetailGen::buildShareStrip(double y)
{
    // The strip goes on the scroll view's content when native mode built one, otherwise on the
    // page itself.
    viewOfShareButton = shareStrip(scrollView ? scrollView->contentView() : static_cast<QWidget *>(this), y);
}

void DocumentNewsDetailGen::btnClickOfbtnOfShare(Button *)
{
    // No sheet is shown when directShareContent gives nothing.
    if (const std::optional<SharingKit::Content> content = directShareContent())
        SharingKit::showShareActionSheet({}, *content, ShareParts::shareSheetState);
}

QImage DocumentNewsDetailGen::sharePicture() const
{
    return Images::named(QStringLiteral("logo120"));
}

void DocumentNewsDetailGen::btnClickOfTopShare(Button *)
{
    // Only a null address stops it; an empty but set one still opens the sheet.
    if (webUrl.isNull())
        return;
    SharingKit::showShareActionSheet({}, InnerWebView::webShareContent(webTitle, webUrl, imageOfShare),
                                     ShareParts::shareSheetState);
}
