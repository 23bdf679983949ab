/*
 * Fills a NewspaperPage from one answer record through a table that pairs each JSON key with the
 * member it sets.
 */
#include "NewspaperPage.h"

#include "RecordParse.h"

namespace {
// NewspaperPageIndex has no key here; the issue page sets it from the page's position.
const RecordField<NewspaperPage> kFields[] = {
    {"NewspaperPageId", &NewspaperPage::NewspaperPageId},
    {"NewspaperId", &NewspaperPage::NewspaperId},
    {"NewspaperPageName", &NewspaperPage::NewspaperPageName},
    {"NewspaperPageNo", &NewspaperPage::NewspaperPageNo},
    {"PicUploadFilePath", &NewspaperPage::PicUploadFilePath},
    {"PicUploadFileCompressPath1", &NewspaperPage::PicUploadFileCompressPath1},
};
}

void NewspaperPage::ParseJson(const QJsonObject &object)
{
    RecordParse::fill<NewspaperPage>(*this, object, kFields);
}
