#include "FuzzEntries.h"

#include "Format.h"

#include <QString>

int fuzzHtmlPasses(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    Format::convHTML(text);
    Format::filterHTML(text);
    Format::filterHTML(Format::convHTML(text));
    return 0;
}
