// Link detection on unbroken Chinese text of 2,000 and 20,000 characters: a scan whose cost
// grows linearly takes about ten times as long for ten times the text.
#include "TesseraAttributedLabelURL.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTextStream>
#include <algorithm>
#include <vector>

#include "TesseraAttributedLabelLinkDetector.h"

namespace {
QString chinese(int length)
{
    static const QString pool = QStringLiteral(
        "本报讯记者今天上午城市新港区二期工程正式通车全长公里的滨海大道把老城区和新港连在一起市民驾车到港口只要十五分钟"
        "沿线还将新建三座公园和两处公交枢纽预计明年年底完工");
    QString text;
    text.reserve(length);
    for (int i = 0; i < length; ++i)
        text += pool.at(i % pool.size());
    return text;
}

// Median time in microseconds of repeated runs.
template <class F>
double medianMicros(int runs, F &&work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1000.0);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QString small = chinese(2000);
    const QString large = chinese(20000);
    qsizetype found = 0;
    const double smallTime = medianMicros(41, [&] { found += TesseraAttributedLabelURL::detectLinks(small).size(); });
    const double largeTime = medianMicros(41, [&] { found += TesseraAttributedLabelURL::detectLinks(large).size(); });
    out << "link detection, 2000 characters:  " << smallTime << " us\n";
    out << "link detection, 20000 characters: " << largeTime << " us\n";
    out << "ratio 20000/2000: " << largeTime / smallTime << " (linear: about 10; aim: at most about 12)\n";

    // For comparison: the platform's engine running the pattern itself. Its JIT compiler keeps
    // this text linear; its interpreter (QT_ENABLE_REGEXP_JIT=0) grows quadratically on it.
    const QRegularExpression pattern(TesseraAttributedLabelLinkDetector::pattern(),
                                     QRegularExpression::CaseInsensitiveOption
                                         | QRegularExpression::UseUnicodePropertiesOption);
    const auto engine = [&](const QString &text) {
        for (auto it = pattern.globalMatch(text); it.hasNext();)
            found += it.next().capturedLength();
    };
    const double engineSmall = medianMicros(3, [&] { engine(small); });
    const double engineLarge = medianMicros(3, [&] { engine(large); });
    out << "backtracking engine, 2000 characters:  " << engineSmall << " us\n";
    out << "backtracking engine, 20000 characters: " << engineLarge << " us\n";
    out << "backtracking engine ratio 20000/2000: " << engineLarge / engineSmall << "\n";
    out << "(links found: " << found << ")\n";
    return 0;
}
