#pragma once

// The long article the label and news-page benchmarks share: paragraphs of Chinese news prose
// with Latin names, numbers and addresses, over 30,000 characters of text, a picture after every
// third paragraph; and the pictures themselves.
#include "FileCache.h"
#include "ImageDownloader.h"
#include "ImageObject.h"
#include "TesseraAttributedLabelHtml.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <QUrl>
#include <functional>

namespace LongArticle {

inline constexpr int Pictures = 20;

// A 'photo' of w x h as JPEG bytes, its colours from i.
inline QByteArray photo(int i, int w = 640, int h = 360)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor::fromHsv((i * 37) % 360, 90, 240));
    sky.setColorAt(1, QColor::fromHsv((i * 37) % 360, 200, 120));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(250, 210, 60));
    painter.drawEllipse(QPoint(w * 2 / 3, h / 3), h / 6, h / 6);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 80);
    return bytes;
}

// The HTML, the i-th picture at pictureAddress(i); the length of its text goes to textLength.
inline QString html(const std::function<QString(int)> &pictureAddress, qsizetype *textLength = nullptr)
{
    const QStringList chinese = {
        QStringLiteral("本报讯今天上午城市新港区二期工程正式通车，全长十二点六公里的滨海大道把老城区和新港连在一起。"),
        QStringLiteral("市民驾车到港口只要十五分钟，沿线还将新建三座公园和两处公交枢纽，预计明年年底完工。"),
        QStringLiteral("据市交通局介绍，新道路采用智能信号系统，高峰时段的通行能力比原来提高了百分之四十。"),
        QStringLiteral("不少市民一早就来到现场，拍照留念，一位家住老城区的居民说，以后去海边散步方便多了。")};
    const QStringList latin = {
        QStringLiteral(" The Harbour Road opens to traffic on Monday; "),
        QStringLiteral(" Mayor Chen said the project cost 2.4 billion yuan. "),
        QStringLiteral(" See http://www.example.com/news/2024/0611.html for the map, "),
        QStringLiteral(" Questions go to news@example.cn or www.example.cn. ")};
    QString html;
    qsizetype text = 0;
    int picture = 0;
    for (int p = 0; text < 30000 || picture < Pictures; ++p) {
        QString paragraph;
        for (int s = 0; s < 6; ++s) {
            paragraph += chinese.at((p + s) % chinese.size());
            if (s % 2 == 1)
                paragraph += latin.at((p * 3 + s) % latin.size());
        }
        text += paragraph.size();
        html += QStringLiteral("<p>") + paragraph + QStringLiteral("</p>\n");
        if (p % 3 == 2 && picture < Pictures)
            html += QStringLiteral("<p><img src=\"%1\" width=\"640\" /></p>\n").arg(pictureAddress(picture++));
    }
    if (textLength)
        *textLength = text;
    return html;
}

// The article's picture for an address as the label stores it, read and decoded at once.
inline QImage storedPicture(const QString &address)
{
    QFile file(FileCache::GetFilePath(QString::fromLatin1(ImageObject::CacheFolder),
                                      TesseraAttributedLabelHtml::cacheName(address)));
    return file.open(QIODevice::ReadOnly) ? ImageDownloader::decode(file.readAll(), QSize()) : QImage();
}

// QTextDocument given the article's pictures from the picture cache, where the label reads them.
class CachedDocument : public QTextDocument
{
protected:
    QVariant loadResource(int type, const QUrl &name) override
    {
        if (type != QTextDocument::ImageResource)
            return QTextDocument::loadResource(type, name);
        return storedPicture(name.toString());
    }
};

}
