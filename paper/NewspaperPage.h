#pragma once

#include <QJsonObject>
#include <QString>
#include <memory>

// One printed page of an issue. The page number is text ("A01"); the page image's path is
// relative to the site address.
class NewspaperPage
{
public:
    quint64 NewspaperPageId = 0;
    quint64 NewspaperId = 0;
    QString NewspaperPageName;
    QString NewspaperPageNo;
    // No answer fills it: the pages that list an issue set it to the page's 0-based position.
    qint64 NewspaperPageIndex = 0;
    QString PicUploadFilePath;
    QString PicUploadFileCompressPath1;

    // Fills the record from one record object of an answer.
    void ParseJson(const QJsonObject &object);
};

using NewspaperPagePtr = std::shared_ptr<NewspaperPage>;
