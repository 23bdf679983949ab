#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

// Unpacks a body as its Content-Encoding says, as it arrives, and knows whether each packed
// stream reached its end mark: a stream cut short is no answer, however cleanly the transfer
// itself ended. Knows gzip (and x-gzip), deflate (zlib-wrapped, or bare as some servers send it),
// br and zstd; stacked codings are undone last first. A label it does not know (some sites send
// "utf-8") stands for no packing at all, as browsers read it, so such a body is taken as it is.
class ContentDecoder
{
public:
    // Where unpacked bytes go; false stops the decoding (the receiver's own limit).
    using Sink = std::function<bool(const char *data, qsizetype size)>;

    // A decoder for the header's codings (their lines joined with ", "), or nothing when it
    // names none this program unpacks.
    static std::unique_ptr<ContentDecoder> forCodings(QByteArrayView contentEncoding);

    ~ContentDecoder();
    ContentDecoder(const ContentDecoder &) = delete;
    ContentDecoder &operator=(const ContentDecoder &) = delete;

    // The next packed bytes. False when they do not unpack (error() says why) or the sink said
    // stop (error() is empty then).
    bool feed(const char *data, qsizetype size, const Sink &sink);
    // After the last byte: true when every stream reached its end mark.
    bool finish();
    QString error() const { return m_error; }

    class Stage;

private:
    ContentDecoder() = default;

    std::vector<std::unique_ptr<Stage>> m_stages; // the outermost coding (undone first) first
    bool m_fed = false;
    QString m_error;
};
