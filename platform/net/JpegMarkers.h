#pragma once

#include <QList>
#include <QPair>
#include <QSize>

class QIODevice;

// Walks a JPEG's markers from its start to its end as its decoder (libjpeg's, behind
// JpegRowReader) comes to them: each segment passed by its length, the coded data after a scan's
// header looked through for the next marker (0xFF followed by neither a stuffed zero nor a fill
// byte), restart and parameterless markers passed over. What the walk tells (the frame, the
// scans) is what the decode will meet; where the decoder would stop at an error, or could go
// more than one way, the walk says the picture is damaged, so that nothing it could not follow
// reaches the decoder unweighed.
class JpegMarkers
{
public:
    struct Walk
    {
        enum class Outcome {
            NotJpeg,  // the bytes do not open as a JPEG
            Damaged,  // the decoder would fail, or the walk cannot follow it
            TooManyScans, // more scans than the walk was asked to count
            Read,
        };
        Outcome outcome = Outcome::NotJpeg;
        QSize size;
        QList<QPair<int, int>> sampling; // each component's horizontal and vertical factors
        bool progressive = false;
        bool arithmetic = false;
        int firstScanComponents = 0;
        int scans = 0;
        // Whether every marker up to the end was walked (or only up to the first scan's header).
        bool whole = false;

        bool read() const { return outcome == Outcome::Read; }
        // Whether the decoder keeps coefficients for the whole picture: a progressive JPEG, or
        // one whose first scan holds fewer than all its components.
        bool wholeStore() const { return progressive || firstScanComponents < sampling.size(); }
        // The bytes of that store: two bytes a coefficient, for each component in whole blocks
        // of 8 x 8 grouped by its sampling factors.
        qint64 storeBytes() const;
        // The size the decoder scales to for a wanted size: the picture scaled by the largest
        // eighth that keeps it at least that size (its decoder scales by 1/8 to 8/8).
        QSize decodedSize(const QSize &wanted) const;
    };

    // Walks from the device's position without moving it. Counting stops past `mostScans`
    // scans (TooManyScans). With `untilFirstScan`, the walk ends at the first scan's header:
    // enough for the frame. The device is read a chunk at a time, none of it kept; the walk
    // gives up (Damaged) once the decode it serves is let go of (DecodeCancel).
    static Walk walk(QIODevice *device, int mostScans, bool untilFirstScan = false);
};
