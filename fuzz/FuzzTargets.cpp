/*
 * Pairs each fuzz target's name, which also names its folder of regression inputs, with its entry
 * function.
 */
#include "FuzzEntries.h"

namespace {
const FuzzTarget kTargets[] = {
    {"portal_records", fuzzPortalRecords},
    {"html_passes", fuzzHtmlPasses},
    {"label_html", fuzzLabelHtml},
    {"base64", fuzzBase64},
    {"property_list", fuzzPropertyList},
    {"keyed_archive", fuzzKeyedArchive},
};
}

std::span<const FuzzTarget> fuzzTargets()
{
    // The array converts to a span of its six entries, in the order listed.
    return kTargets;
}
