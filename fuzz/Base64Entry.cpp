/*
 * Decodes the input, taken as UTF-8 text, with the Base64 decoder and discards the result.
 */
#include "FuzzEntries.h"

#include "Base64.h"

#include <QString>

int fuzzBase64(const std::uint8_t *data, std::size_t size)
{
    Base64::decodeString(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
