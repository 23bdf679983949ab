// A long article (over 30,000 characters of mixed Chinese and Latin text, 20 pictures already in
// the picture cache) appended and measured by the rich-text label, against QTextDocument::setHtml
// plus layout of the same HTML at the same width, in the same run.
#include "Device.h"
#include "LongArticle.h"
#include "FileCache.h"
#include "ImageObject.h"
#include "PictureStore.h"
#include "TestEnvironment.h"
#include "TesseraAttributedLabel.h"
#include "TesseraAttributedLabelHtml.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QPainter>
#include <QTextDocument>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
using LongArticle::Pictures;

QString pictureAddress(int i)
{
    // Nothing listens there: every picture must come from the cache.
    return QStringLiteral("http://127.0.0.1:9/upload/2024/06/photo%1.jpg").arg(i);
}

double medianMillis(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
}

int main(int argc, char **argv)
{
#ifdef __GLIBC__
    // Twenty decoded pictures (about 18 MB) are held at once. Left to itself the allocator maps
    // fresh memory for them in some runs and reuses the heap in others, and the page faults of
    // the fresh memory then outweigh everything measured here. Keeping them on the heap makes
    // the runs comparable for both sides.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
#endif
    QApplication app(argc, argv);
    QTextStream out(stdout);
    TestEnvironment environment;
    for (int i = 0; i < Pictures; ++i)
        FileCache::Set(QString::fromLatin1(ImageObject::CacheFolder),
                       TesseraAttributedLabelHtml::cacheName(pictureAddress(i)), LongArticle::photo(i));

    qsizetype textLength = 0;
    const QString html = LongArticle::html(pictureAddress, &textLength);
    const double width = Device::screenSize().width() - 20;
    const QFont font = TesseraAttributedLabelLayout::systemFont(16);

    QSizeF labelSize;
    QSizeF documentSize;
    const std::function<void()> label = [&] {
        // Each run reads and decodes its pictures, as the document does; the label has them in
        // the background and is measured once they are all in.
        PictureStore::shared().forget();
        TesseraAttributedLabel view(QRect(0, 0, int(width), 10));
        view.setFont(font);
        view.appendHtml(html, QImage());
        while (view.hasPicturesOnTheirWay())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        labelSize = view.sizeThatFits(QSizeF(width, std::numeric_limits<double>::max()));
    };
    const std::function<void()> documentWithPictures = [&] {
        LongArticle::CachedDocument document;
        document.setDefaultFont(font);
        document.setHtml(html);
        document.setTextWidth(width);
        documentSize = document.documentLayout()->documentSize();
    };
    const std::function<void()> documentTextOnly = [&] {
        QTextDocument document;
        document.setDefaultFont(font);
        document.setHtml(html);
        document.setTextWidth(width);
        documentSize = document.documentLayout()->documentSize();
    };
    const std::function<void()> picturesOnly = [&] {
        for (int i = 0; i < Pictures; ++i)
            LongArticle::storedPicture(pictureAddress(i));
    };

    const std::vector<const std::function<void()> *> cases{&label, &documentWithPictures, &documentTextOnly,
                                                             &picturesOnly};
    std::vector<std::vector<double>> times(cases.size());
    for (int run = 0; run < 17; ++run) {
        for (size_t c = 0; c < cases.size(); ++c) {
            QElapsedTimer timer;
            timer.start();
            (*cases[c])();
            if (run >= 2) // the first runs warm the fonts and caches of both sides
                times[c].push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    const double labelTime = medianMillis(times[0]);
    const double withPictures = medianMillis(times[1]);
    const double textOnly = medianMillis(times[2]);
    const double pictures = medianMillis(times[3]);

    out << "article: " << textLength << " characters of text, " << Pictures << " pictures, width " << width << "\n";
    out << "label appendHtml + sizeThatFits:                 " << labelTime << " ms (height " << labelSize.height()
        << ")\n";
    out << "QTextDocument setHtml + layout, same pictures:    " << withPictures << " ms\n";
    out << "QTextDocument setHtml + layout, pictures not loaded: " << textOnly << " ms\n";
    out << "of which reading the 20 pictures from the cache:  " << pictures << " ms\n";
    out << "ratio label / QTextDocument (same pictures): " << labelTime / withPictures << " (aim: at most 0.5)\n";
    out << "ratio label / QTextDocument (no pictures):   " << labelTime / textOnly << "\n";
    out << "ratio without the picture reads on either side: " << (labelTime - pictures) / (withPictures - pictures)
        << "\n";
    out << "ratio of the text alone (label less its picture reads / QTextDocument without pictures): "
        << (labelTime - pictures) / textOnly << "\n";
    out.flush();
    return 0;
}
