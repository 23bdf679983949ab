#include "ContentDecoder.h"

#include <brotli/decode.h>
#include <zlib.h>
#include <zstd.h>

#include <QList>
#include <utility>

using Sink = ContentDecoder::Sink;

// One coding undone: takes packed bytes, hands what they unpack to the next.
class ContentDecoder::Stage
{
public:
    virtual ~Stage() = default;
    // False on damage (error set) or when `next` said stop (error empty).
    virtual bool write(const char *data, qsizetype size, const Sink &next) = 0;
    // Whether the packed stream reached its end mark.
    virtual bool ended() const = 0;
    QString error;

protected:
    static constexpr qsizetype kChunk = 64 * 1024;
    bool fail(const QString &why)
    {
        error = why;
        return false;
    }
};

namespace {

// gzip and deflate, through zlib, read as libcurl read them (but for the members below).
class ZlibStage : public ContentDecoder::Stage
{
public:
    // gzip: a gzip stream (zlib-wrapped taken as well, as libcurl did), of one member or
    // several one after another, as gzip's own tool reads them. deflate: zlib-wrapped, or a bare
    // deflate stream, which some servers send: tried when the zlib reading fails before any
    // output, whatever the first two bytes looked like.
    enum class Kind { Gzip, Deflate };
    explicit ZlibStage(Kind kind) : m_kind(kind), m_trying(kind == Kind::Deflate) {}
    ~ZlibStage() override
    {
        if (m_started)
            inflateEnd(&m_stream);
    }

    bool write(const char *data, qsizetype size, const Sink &next) override
    {
        if (!m_started) {
            if (inflateInit2(&m_stream, m_kind == Kind::Gzip ? MAX_WBITS + 32 : MAX_WBITS) != Z_OK)
                return fail(QStringLiteral("cannot start unpacking"));
            m_started = true;
        }
        if (m_trying) {
            // Kept until the first output, to be read again as bare deflate.
            m_tried.append(data, size);
            if (m_tried.size() > kTriedBytes) {
                m_trying = false;
                m_tried = QByteArray();
            }
        }
        return inflateSome(data, size, next);
    }

    bool ended() const override { return m_ended; }

private:
    bool inflateSome(const char *data, qsizetype size, const Sink &next)
    {
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        m_stream.avail_in = uInt(size);
        char out[kChunk];
        while (m_stream.avail_in > 0 || !m_ended) {
            if (m_ended && !nextMember())
                return false;
            m_stream.next_out = reinterpret_cast<Bytef *>(out);
            m_stream.avail_out = uInt(sizeof(out));
            const int result = inflate(&m_stream, Z_NO_FLUSH);
            const qsizetype produced = qsizetype(sizeof(out)) - qsizetype(m_stream.avail_out);
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
                if (m_trying && result == Z_DATA_ERROR)
                    return readBare(next);
                return fail(QString::fromUtf8(m_stream.msg ? m_stream.msg : "damaged packed stream"));
            }
            if (produced > 0) {
                m_trying = false;
                m_tried = QByteArray();
                if (!next(out, produced))
                    return false;
            }
            if (result == Z_STREAM_END) {
                m_ended = true;
                continue; // what follows, if anything, is the next member
            }
            // Done with this input once zlib neither takes nor gives more.
            if (m_stream.avail_out != 0 || result == Z_BUF_ERROR)
                return true;
        }
        return true;
    }

    // Bytes after a stream's end: another gzip member, or (bare deflate) up to the four bytes
    // of a trailer some servers leave; anything else makes the answer no answer, as libcurl
    // refused it.
    bool nextMember()
    {
        if (m_bare) {
            const uInt skipped = qMin<uInt>(m_stream.avail_in, m_trailerLeft);
            m_trailerLeft -= skipped;
            m_stream.next_in += skipped;
            m_stream.avail_in -= skipped;
            return m_stream.avail_in == 0 || fail(QStringLiteral("bytes after the packed stream's end"));
        }
        if (m_kind == Kind::Deflate)
            return fail(QStringLiteral("bytes after the packed stream's end"));
        if (inflateReset2(&m_stream, MAX_WBITS + 16) != Z_OK) // a gzip member, nothing else
            return fail(QStringLiteral("cannot start unpacking"));
        m_ended = false;
        return true;
    }

    // The zlib reading failed before any output: everything so far again, as bare deflate.
    bool readBare(const Sink &next)
    {
        m_trying = false;
        m_bare = true;
        const QByteArray tried = std::exchange(m_tried, {});
        if (inflateReset2(&m_stream, -MAX_WBITS) != Z_OK)
            return fail(QStringLiteral("cannot start unpacking"));
        return inflateSome(tried.constData(), tried.size(), next);
    }

    // Bare deflate is tried only while the zlib reading has given nothing; no stream of a
    // server's goes this far in without a byte of output.
    static constexpr qsizetype kTriedBytes = 64 * 1024;

    Kind m_kind;
    z_stream m_stream{};
    bool m_started = false;
    bool m_ended = false;
    bool m_trying;
    bool m_bare = false;
    uInt m_trailerLeft = 4;
    QByteArray m_tried;
};

class BrotliStage : public ContentDecoder::Stage
{
public:
    BrotliStage() : m_state(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr)) {}
    ~BrotliStage() override
    {
        if (m_state)
            BrotliDecoderDestroyInstance(m_state);
    }

    bool write(const char *data, qsizetype size, const Sink &next) override
    {
        if (!m_state)
            return fail(QStringLiteral("cannot start unpacking"));
        if (m_ended)
            return fail(QStringLiteral("bytes after the packed stream's end"));
        size_t availableIn = size_t(size);
        const auto *nextIn = reinterpret_cast<const uint8_t *>(data);
        uint8_t out[kChunk];
        for (;;) {
            size_t availableOut = sizeof(out);
            uint8_t *nextOut = out;
            const BrotliDecoderResult result =
                BrotliDecoderDecompressStream(m_state, &availableIn, &nextIn, &availableOut, &nextOut, nullptr);
            if (result == BROTLI_DECODER_RESULT_ERROR)
                return fail(QString::fromUtf8(BrotliDecoderErrorString(BrotliDecoderGetErrorCode(m_state))));
            const qsizetype produced = qsizetype(sizeof(out) - availableOut);
            if (produced > 0 && !next(reinterpret_cast<const char *>(out), produced))
                return false;
            if (result == BROTLI_DECODER_RESULT_SUCCESS) {
                m_ended = true;
                return availableIn == 0 || fail(QStringLiteral("bytes after the packed stream's end"));
            }
            if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT)
                return true;
        }
    }

    bool ended() const override { return m_ended; }

private:
    BrotliDecoderState *m_state;
    bool m_ended = false;
};

// zstd: one frame or several in a row, as the library reads them. The stream has ended when
// its last frame has, however that frame's output fell in the buffer. The library tells when a
// frame of data ends, not when a skippable frame (of no output) does: those are counted past
// here, as the library would skip them.
class ZstdStage : public ContentDecoder::Stage
{
public:
    ZstdStage() : m_stream(ZSTD_createDStream()) {}
    ~ZstdStage() override { ZSTD_freeDStream(m_stream); }

    bool write(const char *data, qsizetype size, const Sink &next) override
    {
        if (!m_stream)
            return fail(QStringLiteral("cannot start unpacking"));
        while (size > 0) {
            if (m_skipLeft > 0) {
                const qsizetype skipped = qsizetype(qMin<quint64>(m_skipLeft, quint64(size)));
                m_skipLeft -= quint64(skipped);
                data += skipped;
                size -= skipped;
                m_betweenFrames = m_skipLeft == 0;
                continue;
            }
            if (m_betweenFrames) {
                // The opening of the next frame: its magic number, and a skippable one's length.
                const qsizetype wanted = m_opening.size() < 4 || !isSkippable(m_opening) ? 4 : 8;
                const qsizetype taken = qMin(size, wanted - m_opening.size());
                m_opening.append(data, taken);
                data += taken;
                size -= taken;
                if (m_opening.size() < wanted)
                    continue;
                if (isSkippable(m_opening)) {
                    if (m_opening.size() < 8)
                        continue;
                    m_skipLeft = quint32(quint8(m_opening.at(4))) | quint32(quint8(m_opening.at(5))) << 8
                                 | quint32(quint8(m_opening.at(6))) << 16 | quint32(quint8(m_opening.at(7))) << 24;
                    m_opening.clear();
                    m_betweenFrames = m_skipLeft == 0;
                    continue;
                }
                m_betweenFrames = false;
                const QByteArray opening = std::exchange(m_opening, {});
                if (decompress(opening.constData(), opening.size(), next) < 0)
                    return false;
                continue;
            }
            const qsizetype taken = decompress(data, size, next);
            if (taken < 0)
                return false;
            data += taken;
            size -= taken;
        }
        return true;
    }

    bool ended() const override { return m_betweenFrames && m_opening.isEmpty(); }

private:
    static bool isSkippable(const QByteArray &opening)
    {
        return (quint8(opening.at(0)) & 0xF0) == 0x50 && quint8(opening.at(1)) == 0x2A
               && quint8(opening.at(2)) == 0x4D && quint8(opening.at(3)) == 0x18;
    }

    // Bytes of a frame of data to the library, up to the frame's end; how many it took, or -1.
    qsizetype decompress(const char *data, qsizetype size, const Sink &next)
    {
        ZSTD_inBuffer in{data, size_t(size), 0};
        char out[kChunk];
        for (;;) {
            ZSTD_outBuffer output{out, sizeof(out), 0};
            const size_t result = ZSTD_decompressStream(m_stream, &output, &in);
            if (ZSTD_isError(result)) {
                fail(QString::fromUtf8(ZSTD_getErrorName(result)));
                return -1;
            }
            if (output.pos > 0 && !next(out, qsizetype(output.pos)))
                return -1;
            // 0: the frame is whole and every byte of it handed on; the library stops there.
            if (result == 0) {
                m_betweenFrames = true;
                return qsizetype(in.pos);
            }
            if (in.pos == in.size && output.pos < output.size)
                return qsizetype(in.pos);
        }
    }

    ZSTD_DStream *m_stream;
    bool m_betweenFrames = true;
    QByteArray m_opening;
    quint64 m_skipLeft = 0;
};

std::unique_ptr<ContentDecoder::Stage> stageFor(const QByteArray &coding)
{
    if (coding == "gzip" || coding == "x-gzip")
        return std::make_unique<ZlibStage>(ZlibStage::Kind::Gzip);
    if (coding == "deflate")
        return std::make_unique<ZlibStage>(ZlibStage::Kind::Deflate);
    if (coding == "br")
        return std::make_unique<BrotliStage>();
    if (coding == "zstd")
        return std::make_unique<ZstdStage>();
    return nullptr;
}

// Stacked codings beyond this are refused, as libcurl refused them: each one costs a decoder's
// memory, and no server packs an answer more than twice.
constexpr int kMaxStacked = 5;
}

std::unique_ptr<ContentDecoder> ContentDecoder::forCodings(QByteArrayView contentEncoding)
{
    std::unique_ptr<ContentDecoder> decoder(new ContentDecoder);
    const QList<QByteArray> codings = contentEncoding.toByteArray().split(',');
    // The last coding applied is undone first.
    for (auto coding = codings.crbegin(); coding != codings.crend(); ++coding) {
        auto stage = stageFor(coding->trimmed().toLower());
        if (!stage)
            continue; // identity, or a label that names no packing we know
        if (decoder->m_stages.size() == kMaxStacked) {
            decoder->m_error = QStringLiteral("more than %1 content codings").arg(kMaxStacked);
            break;
        }
        decoder->m_stages.push_back(std::move(stage));
    }
    if (decoder->m_stages.empty() && decoder->m_error.isEmpty())
        return nullptr;
    return decoder;
}

ContentDecoder::~ContentDecoder() = default;

bool ContentDecoder::feed(const char *data, qsizetype size, const Sink &sink)
{
    if (!m_error.isEmpty())
        return false;
    if (size == 0)
        return true;
    m_fed = true;
    // Each stage's output feeds the next one, the last one's the sink.
    std::function<bool(std::size_t, const char *, qsizetype)> through =
        [this, &sink, &through](std::size_t stage, const char *bytes, qsizetype count) {
            if (stage == m_stages.size())
                return sink(bytes, count);
            Stage &current = *m_stages[stage];
            const bool ok = current.write(bytes, count, [&through, stage](const char *out, qsizetype n) {
                return through(stage + 1, out, n);
            });
            if (!ok && !current.error.isEmpty() && m_error.isEmpty())
                m_error = current.error;
            return ok;
        };
    return through(0, data, size);
}

bool ContentDecoder::finish()
{
    if (!m_error.isEmpty())
        return false;
    if (!m_fed) {
        // Packing makes at least a header: a body labelled packed with no byte is cut short too.
        m_error = QStringLiteral("the packed stream is empty");
        return false;
    }
    for (const auto &stage : m_stages) {
        if (!stage->ended()) {
            m_error = QStringLiteral("the packed stream ends before its end mark");
            return false;
        }
    }
    return true;
}
