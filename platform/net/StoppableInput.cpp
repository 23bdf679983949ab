#include "StoppableInput.h"

#include "DecodeCancel.h"

StoppableDevice::StoppableDevice(QIODevice *device, qint64 chunk)
    : m_device(device)
    , m_chunk(chunk)
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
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
    return m_device->read(data, qMin(maxSize, m_chunk));
}

StoppableBuffer::StoppableBuffer(const QByteArray &bytes, qint64 start, qint64 window)
    : m_bytes(bytes)
    , m_window(qMax<qint64>(1, window))
{
    start = qBound<qint64>(0, start, m_bytes.size());
    show(qMin<qint64>(m_bytes.size(), start + m_window));
    open(QIODevice::ReadOnly);
    QBuffer::seek(start);
}

bool StoppableBuffer::seek(qint64 pos)
{
    if (!QBuffer::seek(pos))
        return false;
    if (pos == m_end && m_end < m_bytes.size() && !DecodeCancel::requested())
        show(qMin<qint64>(m_bytes.size(), m_end + m_window));
    return true;
}

void StoppableBuffer::show(qint64 end)
{
    m_end = end;
    // The same memory, shown up to a later end: what the reader was handed stays where it is.
    buffer() = QByteArray::fromRawData(m_bytes.constData(), end);
}
