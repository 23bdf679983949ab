/*
 * Ignores the answer and returns 0, leaving ArrayList as it was.
 */
#include "UserCollections.h"

int UserCollections::ParseJson(const QJsonObject &answer)
{
    Q_UNUSED(answer);
    return 0;
}
