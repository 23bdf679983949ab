// What the reader does on the article page: pictures and links, comments, favourite, sharing
// and the pay action.
#include "NewspaperArticleDetailGen.h"

#include "Button.h"
#include "Images.h"
#include "ShareParts.h"
#include "SharingKit.h"
#include "UserOrderConfirmGen.h"

// ---------------------------------------------------------------------------------------------
// Pictures and links

void NewspaperArticleDetailGen::btnClickOfPic(Button *sender)
{
    if (!sender || sender->tag() <= 0)
        return;
    const NewspaperArticlePicPtr picture = NewspaperArticlePicCollections::getNewspaperArticlePicByNewspaperArticlePicId(
        sender->tag(), newspaperArticlePicCollections);
    if (picture && !picture->UploadFileWatermarkPath1.isEmpty())
        pushWebPage((site ? site->SiteUrl : QString()) + picture->UploadFileWatermarkPath1);
}

void NewspaperArticleDetailGen::tesseraAttributedLabel(TesseraAttributedLabel *, const QVariant &clickedOnLink)
{
    pushWebPage(clickedOnLink.toString());
}

// ---------------------------------------------------------------------------------------------
// Sharing

QString NewspaperArticleDetailGen::shareAddress(const QString &siteUrl, quint64 newspaperArticleId)
{
    return siteUrl + QStringLiteral("/newspaper_article-detail-%1.html").arg(newspaperArticleId);
}

void NewspaperArticleDetailGen::btnClickOfbtnOfShare(Button *)
{
    if (!newspaperArticleOfThis)
        return;
    SharingKit::Content content;
    content.text = newspaperArticleOfThis->NewspaperArticleTitle;
    content.images = {Images::named(QStringLiteral("logo120"))};
    content.url = shareAddress(site ? site->SiteUrl : QString(), newspaperArticleOfThis->NewspaperArticleId);
    content.title = newspaperArticleOfThis->NewspaperArticleTitle;
    SharingKit::showShareActionSheet({}, content, ShareParts::shareSheetState);
}

void NewspaperArticleDetailGen::showShareActionSheet(QWidget *)
{
    // The desktop's sheet stands over the window, anchored nowhere.
    if (!newspaperArticleOfThis)
        return;
    const QString siteUrl = site ? site->SiteUrl : QString();
    SharingKit::Content content;
    content.text = newspaperArticleOfThis->NewspaperArticleTitle;
    content.url = shareAddress(siteUrl, newspaperArticleOfThis->NewspaperArticleId);
    content.title = newspaperArticleOfThis->NewspaperArticleTitle;
    QString picture;
    QString cacheName;
    if (hasNewspaperPic && newspaperArticlePicCollections && !newspaperArticlePicCollections->ArrayList.isEmpty()) {
        const NewspaperArticlePicPtr &first = newspaperArticlePicCollections->ArrayList.first();
        if (first && !first->UploadFileCompressPath1.isEmpty()) {
            // Its own cache name: the shown picture of the same id is another file.
            picture = siteUrl + first->UploadFileCompressPath1;
            cacheName = sharePictureCacheName(first->NewspaperArticlePicId);
        }
    }
    showRecordShareSheet(content, picture, cacheName);
}

// ---------------------------------------------------------------------------------------------
// Paying

void NewspaperArticleDetailGen::btnClickOfMustPay(Button *)
{
    // A year of reading, bought from this article; no opener hands the page an issue, so its
    // id is 0 then.
    NavigationController *stack = navigationController();
    if (!stack)
        return;
    auto *confirm = new UserOrderConfirmGen;
    confirm->UserOrderTableType = 1;
    confirm->NewspaperArticleId = newspaperArticleOfThis ? newspaperArticleOfThis->NewspaperArticleId : 0;
    confirm->NewspaperId = newspaper ? newspaper->NewspaperId : 0;
    stack->pushHidingBar(confirm, false);
}
