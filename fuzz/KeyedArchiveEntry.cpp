#include "FuzzEntries.h"

#include "FileCache.h"
#include "KeyedArchive.h"
#include "UserData.h"
#include "UserInfo.h"

#include <QByteArray>
#include <QCborValue>

int fuzzKeyedArchive(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    // What the answer cache makes of a stored file.
    KeyedArchive::unarchiveObject(bytes, QString::fromLatin1(FileCache::ArchiveKey));
    // What the user file's reader makes of it.
    const auto root = KeyedArchive::decode(bytes);
    if (!root)
        return 0;
    const QCborValue archived = root->value(QLatin1String(UserData::ArchiveKey));
    if (archived.isMap()) {
        const UserInfoPtr user = UserInfo::initWithCoder(archived.toMap());
        if (user)
            user->encodeWithCoder();
    }
    return 0;
}
