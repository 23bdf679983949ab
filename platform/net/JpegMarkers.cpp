#include "JpegMarkers.h"

#include "DecodeCancel.h"

#include <QBuffer>
#include <QIODevice>

#include <cmath>
#include <cstring>

namespace {
// Looks through a device's bytes from its position, a chunk at a time: straight in the memory
// of a buffer, else read into a chunk of its own; keeps none but the chunk. Gives up once the
// decode it serves is let go of.
class ChunkWalk
{
public:
    explicit ChunkWalk(QIODevice *device)
        : m_device(device)
    {
        if (const auto *buffer = qobject_cast<const QBuffer *>(device)) {
            const QByteArray &data = buffer->data();
            m_memory = data.constData() + qBound<qint64>(0, buffer->pos(), data.size());
            m_memoryLeft = data.constData() + data.size() - m_memory;
        }
    }
    // The next byte, or -1 at the end.
    int next()
    {
        if (m_at == m_size && !refill())
            return -1;
        return quint8(m_chunk[m_at++]);
    }
    // The next two bytes as a big-endian number, or -1 at the end.
    int next16()
    {
        const int high = next();
        const int low = next();
        return high < 0 || low < 0 ? -1 : (high << 8) | low;
    }
    // The next `count` bytes into `out`; false at the end.
    bool read(uchar *out, int count)
    {
        for (int i = 0; i < count; ++i) {
            const int byte = next();
            if (byte < 0)
                return false;
            out[i] = uchar(byte);
        }
        return true;
    }
    bool skip(qint64 bytes)
    {
        while (bytes > 0) {
            if (m_at == m_size && !refill())
                return false;
            const qint64 step = qMin(bytes, m_size - m_at);
            m_at += step;
            bytes -= step;
        }
        return true;
    }
    // Whether the walk gave up because the decode it serves was let go of.
    bool stopped() const { return m_stopped; }
    // Moves past the next 0xFF byte; false when there is none.
    bool pastNextFF()
    {
        for (;;) {
            const void *found = m_at < m_size ? std::memchr(m_chunk + m_at, 0xFF, size_t(m_size - m_at)) : nullptr;
            if (found) {
                m_at = static_cast<const char *>(found) - m_chunk + 1;
                return true;
            }
            m_at = m_size;
            if (!refill())
                return false;
        }
    }

private:
    static constexpr qint64 ChunkBytes = 64 * 1024;

    bool refill()
    {
        if (DecodeCancel::requested()) {
            m_stopped = true;
            return false;
        }
        m_at = 0;
        if (m_memory) {
            m_chunk = m_memory;
            m_size = qMin(ChunkBytes, m_memoryLeft);
            m_memory += m_size;
            m_memoryLeft -= m_size;
        } else {
            m_chunk = m_own;
            m_size = qMax<qint64>(0, m_device->read(m_own, ChunkBytes));
        }
        return m_size > 0;
    }

    QIODevice *m_device;
    const char *m_memory = nullptr;
    qint64 m_memoryLeft = 0;
    const char *m_chunk = nullptr;
    qint64 m_size = 0;
    qint64 m_at = 0;
    bool m_stopped = false;
    char m_own[ChunkBytes];
};

// The markers by what the decoder does with them.
enum class Kind {
    NoLength,     // restarts and TEM: nothing follows
    Frame,        // a frame of a kind the decoder reads
    Unsupported,  // a frame of a kind it does not (lossless, differential, JPG): an error
    Table,        // DHT, DAC, DQT, DRI: parsed whole, and an error unless the length agrees
    Scan,
    Skipped,      // APPn, COM, DNL: passed by their length, none at all when it is under 2
    End,
    Start,        // a second SOI: an error
    Unknown,      // DHP, EXP, JPGn, reserved: an error
};

// The largest picture side and the most components the decoder takes.
constexpr int MaxSide = 65500;
constexpr int MaxComponents = 10;

Kind kindOf(int marker)
{
    switch (marker) {
    case 0xC0: case 0xC1: case 0xC2: case 0xC9: case 0xCA:
        return Kind::Frame;
    case 0xC3: case 0xC5: case 0xC6: case 0xC7: case 0xC8: case 0xCB: case 0xCD: case 0xCE: case 0xCF:
        return Kind::Unsupported;
    case 0xC4: case 0xCC: case 0xDB: case 0xDD:
        return Kind::Table;
    case 0xDA:
        return Kind::Scan;
    case 0xD8:
        return Kind::Start;
    case 0xD9:
        return Kind::End;
    case 0xDC: case 0xFE:
        return Kind::Skipped;
    case 0x01:
        return Kind::NoLength;
    default:
        break;
    }
    if (marker >= 0xD0 && marker <= 0xD7)
        return Kind::NoLength;
    if (marker >= 0xE0 && marker <= 0xEF)
        return Kind::Skipped;
    return Kind::Unknown;
}
}

JpegMarkers::Walk JpegMarkers::walk(QIODevice *device, int mostScans, bool untilFirstScan)
{
    Walk walk;
    if (!device || !device->isReadable() || device->peek(2) != QByteArray("\xFF\xD8", 2))
        return walk;
    const qint64 start = device->pos();
    ChunkWalk bytes(device);
    bytes.skip(2);
    bool sawFrame = false;
    const auto finish = [&](Walk::Outcome outcome) {
        walk.outcome = bytes.stopped() ? Walk::Outcome::Damaged : outcome;
        device->seek(start);
        return walk;
    };
    // A frame found and at least one scan begun: what the decoder needs to make a picture. The
    // bytes ending anywhere is the picture's end, as the decoder is handed an end mark there.
    const auto ended = [&]() {
        walk.whole = true;
        return finish(sawFrame && walk.scans > 0 ? Walk::Outcome::Read : Walk::Outcome::Damaged);
    };
    for (;;) {
        // The next marker, past anything else (as the decoder discards it) and past fill bytes.
        int marker = 0;
        while (marker == 0) {
            if (!bytes.pastNextFF())
                return ended();
            do {
                marker = bytes.next();
            } while (marker == 0xFF);
            if (marker < 0)
                return ended();
        }
        switch (kindOf(marker)) {
        case Kind::NoLength:
            continue;
        case Kind::End:
            return ended();
        case Kind::Start:
        case Kind::Unsupported:
        case Kind::Unknown:
            return finish(Walk::Outcome::Damaged);
        case Kind::Skipped: {
            const int length = bytes.next16();
            if (length < 0)
                return ended();
            if (length > 2 && !bytes.skip(length - 2))
                return ended();
            continue;
        }
        case Kind::Table: {
            const int length = bytes.next16();
            if (length < 0)
                return ended();
            if (length < 2 || (marker == 0xDD && length != 4))
                return finish(Walk::Outcome::Damaged);
            if (!bytes.skip(length - 2))
                return ended();
            continue;
        }
        case Kind::Frame: {
            const int length = bytes.next16();
            uchar head[6];
            if (length < 0 || !bytes.read(head, 6))
                return ended();
            const int height = (head[1] << 8) | head[2];
            const int width = (head[3] << 8) | head[4];
            const int components = head[5];
            // What the decoder takes: one frame, of 8-bit samples, of a size and a number of
            // components it allows.
            if (sawFrame || head[0] != 8 || height == 0 || width == 0 || width > MaxSide || height > MaxSide
                || components == 0 || components > MaxComponents || length != 8 + 3 * components)
                return finish(Walk::Outcome::Damaged);
            for (int c = 0; c < components; ++c) {
                uchar component[3];
                if (!bytes.read(component, 3))
                    return ended();
                const int across = component[1] >> 4;
                const int down = component[1] & 0x0F;
                if (across < 1 || across > 4 || down < 1 || down > 4)
                    return finish(Walk::Outcome::Damaged);
                walk.sampling.append({across, down});
            }
            walk.size = QSize(width, height);
            walk.progressive = marker == 0xC2 || marker == 0xCA;
            walk.arithmetic = marker == 0xC9 || marker == 0xCA;
            sawFrame = true;
            continue;
        }
        case Kind::Scan: {
            if (!sawFrame)
                return finish(Walk::Outcome::Damaged);
            const int length = bytes.next16();
            const int components = bytes.next();
            if (components < 0)
                return ended();
            if (components < 1 || components > 4 || length != 2 * components + 6)
                return finish(Walk::Outcome::Damaged);
            if (walk.scans == 0)
                walk.firstScanComponents = components;
            // A sequential picture whose first scan held every component has had its one scan.
            else if (!walk.wholeStore())
                return finish(Walk::Outcome::Damaged);
            if (++walk.scans > mostScans)
                return finish(Walk::Outcome::TooManyScans);
            if (untilFirstScan)
                return finish(Walk::Outcome::Read);
            if (!bytes.skip(length - 3))
                return ended();
            // The coded data follows, up to the next marker.
            continue;
        }
        }
    }
}

qint64 JpegMarkers::Walk::storeBytes() const
{
    int widest = 1;
    int tallest = 1;
    for (const auto &[h, v] : sampling) {
        widest = qMax(widest, h);
        tallest = qMax(tallest, v);
    }
    qint64 bytes = 0;
    for (const auto &[h, v] : sampling) {
        const qint64 across = (qint64(size.width()) * h + 8 * widest - 1) / (8 * widest);
        const qint64 down = (qint64(size.height()) * v + 8 * tallest - 1) / (8 * tallest);
        bytes += ((across + h - 1) / h * h) * ((down + v - 1) / v * v) * 64 * 2;
    }
    return bytes;
}

QSize JpegMarkers::Walk::decodedSize(const QSize &wanted) const
{
    if (wanted.isEmpty() || wanted == size)
        return size;
    const double factor = qMin(double(size.width()) / wanted.width(), double(size.height()) / wanted.height());
    const qint64 eighths = qBound(1, int(std::ceil(8 / factor)), 8);
    return QSize(int((size.width() * eighths + 7) / 8), int((size.height() * eighths + 7) / 8));
}
