#pragma once

#include "TesseraAttributedString.h"

#include <QList>
#include <QString>

class SerialQueue;

// Finds web addresses in a text: exactly the matches, in order, of the case-insensitive,
// Unicode-aware pattern below, found in time linear in the text. A backtracking engine
// running the pattern itself takes quadratic time on long runs of word characters (Chinese
// text is one), so the pattern is followed here by hand:
//
//   A    = scheme ":" ["//"] [userinfo "@"] host  |  ("www." | userinfo "@") host
//   then [":" digits], then ["/" path] ["?"] query ["#"] fragment, each part greedy.
//
// Every part after A can match empty, so a match is fixed by the first way A matches at the
// leftmost start, and the greedy parts after it never give anything back. "\w" is a letter, a
// number or "_", as in the platform's regular-expression engine with Unicode properties on.
class TesseraAttributedLabelLinkDetector
{
public:
    // The pattern the matches follow, as the platform's regular-expression engine reads it.
    static QString pattern();
    static QList<TesseraRange> matches(const QString &text);

    // The one serial queue on which long texts are scanned, shared by every label; created on
    // first use and kept for the life of the process.
    static SerialQueue &parseQueue();
    static const char *const ParseQueueLabel; // "com.tessera.parse_queue"
};
