/*
 * Registers a listener on the default notification centre for as long as the recorder lives,
 * appending each posted name in order.
 */
#include "NotificationRecorder.h"

#include "NotificationCenter.h"

NotificationRecorder::NotificationRecorder()
{
    NotificationCenter::defaultCenter().addPostListener(
        this, [this](const QString &name, const QVariantMap &) { m_names.append(name); });
}

NotificationRecorder::~NotificationRecorder()
{
    NotificationCenter::defaultCenter().removePostListener(this);
}
