#include "FuzzEntries.h"

#include "../bench/HtmlPassesReference.h"
#include "Format.h"
#include "TesseraAttributedLabelHtml.h"

#include <QString>
#include <cstdio>
#include <cstdlib>

namespace {
// The one-pass replacements must give what replacing tag after tag gives: a difference is a
// fault as surely as a crash.
void expectSame(const char *what, bool same)
{
    if (same)
        return;
    std::fprintf(stderr, "%s differs from replacing tag after tag\n", what);
    std::abort();
}
}

int fuzzHtmlPasses(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString converted = Format::convHTML(text);
    expectSame("filterHTML", Format::filterHTML(text) == reference::filterHTML(text));
    expectSame("filterHTML after convHTML", Format::filterHTML(converted) == reference::filterHTML(converted));
    const QStringList tags = TesseraAttributedLabelHtml::pictureTags(text);
    expectSame("textParts", TesseraAttributedLabelHtml::textParts(text, tags) == reference::textParts(text, tags));
    return 0;
}
