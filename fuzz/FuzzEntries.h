#pragma once

#include <QJsonObject>
#include <cstddef>
#include <cstdint>
#include <span>

// The entry functions of the fuzz targets. The fuzzers call them with libFuzzer's inputs and
// the regression test with the inputs they once failed on; both build them from the same
// sources. Each returns 0 and must neither crash nor hang on any input. The label entry needs a
// QApplication; the others only the data root.

// A portal answer, decoded as the HTTP client decodes it, read by one of the record and list
// parsers: the first byte chooses the parser (modulo their count), the rest is the body.
int fuzzPortalRecords(const std::uint8_t *data, std::size_t size);
// Text as UTF-8 through the entity pass and the tag-stripping pass, in the label's order, and
// the label's split at picture tags; the one-pass replacements are checked against replacing
// tag after tag (a difference aborts).
int fuzzHtmlPasses(const std::uint8_t *data, std::size_t size);
// Portal HTML (UTF-8) laid out and drawn by the rich-text label, each picture a small PNG
// answered from the picture cache, never from the network.
int fuzzLabelHtml(const std::uint8_t *data, std::size_t size);
int fuzzBase64(const std::uint8_t *data, std::size_t size);
int fuzzPropertyList(const std::uint8_t *data, std::size_t size);
// The bytes as an archive file: the answer cache's reading of it and the user file's.
int fuzzKeyedArchive(const std::uint8_t *data, std::size_t size);

struct PortalRecordParser
{
    const char *name;
    // The sample portal's fixture folder whose answers this parser reads (seeds).
    const char *fixtureFolder;
    void (*parse)(const QJsonObject &answer);
};
// The parsers fuzzPortalRecords chooses between, in selector order.
std::span<const PortalRecordParser> portalRecordParsers();

struct FuzzTarget
{
    const char *name; // the fuzzer's name and its folder of regression inputs
    int (*entry)(const std::uint8_t *data, std::size_t size);
};
std::span<const FuzzTarget> fuzzTargets();
