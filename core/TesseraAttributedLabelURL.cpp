/*
 * Makes link objects and finds the links in a text. detectLinks copies the process-wide custom
 * routine under a mutex and calls it when set. Otherwise each match from the link detector becomes
 * a link whose data is the matched substring and whose colour is invalid, so the label's link
 * colour applies.
 */
#include "TesseraAttributedLabelURL.h"

#include "TesseraAttributedLabelLinkDetector.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex g_customLock;
TesseraDetectLinksMethod &customMethod()
{
    static TesseraDetectLinksMethod method;
    return method;
}
}

TesseraAttributedLabelURLPtr TesseraAttributedLabelURL::urlWithLinkData(const QVariant &linkData,
                                                                        const TesseraRange &range, const QColor &color)
{
    auto url = std::make_shared<TesseraAttributedLabelURL>();
    url->m_linkData = linkData;
    url->m_range = range;
    url->m_color = color;
    return url;
}

QList<TesseraAttributedLabelURLPtr> TesseraAttributedLabelURL::detectLinks(const QString &text)
{
    TesseraDetectLinksMethod method;
    {
        // Detection runs on the parse queue while the main thread may set a routine.
        QMutexLocker lock(&g_customLock);
        // The routine is copied so it runs without the lock held, and the setter is not blocked
        // during a long scan.
        method = customMethod();
    }
    if (method)
        return method(text);
    QList<TesseraAttributedLabelURLPtr> links;
    // The built-in path skips empty text; a custom routine still receives it.
    if (text.isEmpty())
        return links;
    for (const TesseraRange &range : TesseraAttributedLabelLinkDetector::matches(text))
        links.append(urlWithLinkData(text.mid(qsizetype(range.location), qsizetype(range.length)), range, QColor()));
    return links;
}

void TesseraAttributedLabelURL::setCustomDetectMethod(const TesseraDetectLinksMethod &method)
{
    QMutexLocker lock(&g_customLock);
    customMethod() = method;
}
