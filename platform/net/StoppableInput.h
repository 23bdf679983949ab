#pragma once

#include <QIODevice>

// What a decoder reads a picture through: the device's bytes, until the decode is let go of
// (DecodeCancel); from then on reading fails, as at a damaged file's end, and the decoder stops
// there.
class StoppableDevice : public QIODevice
{
public:
    explicit StoppableDevice(QIODevice *device);
    bool isSequential() const override { return m_device->isSequential(); }
    qint64 size() const override { return m_device->size(); }
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QIODevice *m_device;
};
