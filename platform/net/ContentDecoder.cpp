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

// gzip and deflate, through zlib.
class ZlibStage : public ContentDecoder::Stage
{
public:
    // gzip: a gzip stream (zlib-wrapped taken as well, as libcurl did). deflate: zlib-wrapped,
    // or a bare deflate stream where the first two bytes are no zlib header.
    enum class Kind { Gzip, Deflate };
    explicit ZlibStage(Kind kind) : m_kind(kind) {}
    ~ZlibStage() override
    {
        if (m_started)
            inflateEnd(&m_stream);
    }

    bool write(const char *data, qsizetype size, const Sink &next) override
    {
        if (m_ended)
            return true; // what follows the end mark is not part of the stream
        if (!m_started) {
            // The deflate header is read whole before choosing how to read the stream.
            m_opening.append(data, size);
            if (m_kind == Kind::Deflate && m_opening.size() < 2)
                return true;
            const QByteArray opening = std::exchange(m_opening, {});
            if (!start(opening))
                return false;
            return inflateSome(opening.constData(), opening.size(), next);
        }
        return inflateSome(data, size, next);
    }

    bool ended() const override { return m_ended; }

private:
    bool start(const QByteArray &opening)
    {
        int windowBits = MAX_WBITS + 32; // gzip or zlib, told by the header
        if (m_kind == Kind::Deflate) {
            const uint first = uchar(opening.at(0));
            const uint second = uchar(opening.at(1));
            const bool zlibHeader = (first & 0x0f) == Z_DEFLATED && (first >> 4) + 8 <= MAX_WBITS
                                    && (first * 256 + second) % 31 == 0;
            windowBits = zlibHeader ? MAX_WBITS : -MAX_WBITS;
        }
        if (inflateInit2(&m_stream, windowBits) != Z_OK)
            return fail(QStringLiteral("cannot start unpacking"));
        m_started = true;
        return true;
    }

    bool inflateSome(const char *data, qsizetype size, const Sink &next)
    {
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        m_stream.avail_in = uInt(size);
        char out[kChunk];
        for (;;) {
            m_stream.next_out = reinterpret_cast<Bytef *>(out);
            m_stream.avail_out = uInt(sizeof(out));
            const int result = inflate(&m_stream, Z_NO_FLUSH);
            const qsizetype produced = qsizetype(sizeof(out)) - qsizetype(m_stream.avail_out);
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
                return fail(QString::fromUtf8(m_stream.msg ? m_stream.msg : "damaged packed stream"));
            if (produced > 0 && !next(out, produced))
                return false;
            if (result == Z_STREAM_END) {
                m_ended = true;
                return true;
            }
            // Done with this input once zlib neither takes nor gives more.
            if (m_stream.avail_out != 0 || result == Z_BUF_ERROR)
                return true;
        }
    }

    Kind m_kind;
    z_stream m_stream{};
    bool m_started = false;
    bool m_ended = false;
    QByteArray m_opening;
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
            return true;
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
                return true;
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

// zstd: one frame or several in a row; the stream has ended when the last frame has.
class ZstdStage : public ContentDecoder::Stage
{
public:
    ZstdStage() : m_stream(ZSTD_createDStream()) {}
    ~ZstdStage() override { ZSTD_freeDStream(m_stream); }

    bool write(const char *data, qsizetype size, const Sink &next) override
    {
        if (!m_stream)
            return fail(QStringLiteral("cannot start unpacking"));
        ZSTD_inBuffer in{data, size_t(size), 0};
        char out[kChunk];
        for (;;) {
            ZSTD_outBuffer output{out, sizeof(out), 0};
            const size_t result = ZSTD_decompressStream(m_stream, &output, &in);
            if (ZSTD_isError(result))
                return fail(QString::fromUtf8(ZSTD_getErrorName(result)));
            if (output.pos > 0 && !next(out, qsizetype(output.pos)))
                return false;
            // 0: a frame is whole and every byte of it handed on.
            m_ended = result == 0;
            if (in.pos == in.size && output.pos < output.size)
                return true;
        }
    }

    bool ended() const override { return m_ended; }

private:
    ZSTD_DStream *m_stream;
    bool m_ended = false;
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
