/*
 * Passes reads and seeks through to the wrapped device; once DecodeCancel is requested, every read
 * returns -1.
 */
#include "StoppableInput.h"

#include "DecodeCancel.h"

StoppableDevice::StoppableDevice(QIODevice *device)
    : m_device(device)
{
    // Unbuffered, so each read reaches readData and sees a cancel at once.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    // Starts at the wrapped device's current position, so both positions agree.
    seek(device->pos());
}

bool StoppableDevice::seek(qint64 pos)
{
    return QIODevice::seek(pos) && m_device->seek(pos);
}

qint64 StoppableDevice::readData(char *data, qint64 maxSize)
{
    if (DecodeCancel::requested())
        return -1;
    return m_device->read(data, maxSize);
}
