/*
 * Parses the fuzz input as a property list in place, without copying it, and discards the result.
 */
#include "FuzzEntries.h"

#include "PropertyList.h"

#include <QByteArray>

int fuzzPropertyList(const std::uint8_t *data, std::size_t size)
{
    PropertyList::parse(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
