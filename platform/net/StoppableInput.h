#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QIODevice>

// What a decoder reads a picture through: the device's bytes, until the decode is let go of
// (DecodeCancel); from then on reading fails, as at a damaged file's end, and the decoder stops
// there. Handed a little at a time, a JPEG's decoder comes back for more within a few of its
// scans (each a pass over the whole picture).
class StoppableDevice : public QIODevice
{
public:
    StoppableDevice(QIODevice *device, qint64 chunk);
    bool isSequential() const override { return m_device->isSequential(); }
    qint64 size() const override { return m_device->size(); }
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QIODevice *m_device;
    qint64 m_chunk;
};

// The same for bytes in memory, handed to Qt's JPEG reader the way it reads a buffer fastest:
// a buffer's bytes are taken straight from its memory, all of them at once, which lets the
// decoder's quick path run (it reads rows only while several kilobytes are at hand; through any
// other device it gets 4 KB at a time). The buffer shows its bytes a window at a time: the
// reader asks for more by moving to the end of what it was shown, and is shown the next
// window, unless the decode has been let go of, when the bytes end there. The reader takes a
// window before it asks for the next, so a decode let go of stops within two: for pictures
// whose every window costs about the same.
class StoppableBuffer : public QBuffer
{
public:
    // The bytes from `start` on, `window` bytes at a time.
    StoppableBuffer(const QByteArray &bytes, qint64 start, qint64 window);
    bool seek(qint64 pos) override;

private:
    void show(qint64 end);

    QByteArray m_bytes;
    qint64 m_window;
    qint64 m_end = 0;
};
