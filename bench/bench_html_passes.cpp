// Tag stripping and picture-tag marking on two long articles, as they were (one pass over the
// text per tag, kept in HtmlPassesReference.h) and as they are; prints both times, and the
// time now for the article twice over, which a linear pass takes about twice as long for. Then
// markup built so that each replacement completes the next tag, read through a long stretch at
// every join: past its reading budget that goes one tag after another, as before.
#include "Format.h"
#include "TesseraAttributedLabelHtml.h"

#include "HtmlPassesReference.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>
#include <vector>

namespace {
struct Article
{
    QString html;
    int tags = 0;
    int pictures = 0;
};

QString picture(int i)
{
    return QStringLiteral("<img src=\"http://www.example.com/upload/2024/06/%1.jpg\" />").arg(i);
}

// Dense markup: 40,000 short tags with a letter or a character in each, and a picture in every
// eightieth group; about 160 KB.
Article manyTags()
{
    static const QString words = QStringLiteral("本报讯记者今天上午城市新港区工程通车abcdefghij");
    Article article;
    for (int group = 0; article.tags < 40000; ++group) {
        if (group % 80 == 79 || article.tags > 40000 - 4) {
            article.html += picture(article.pictures++);
            ++article.tags;
            continue;
        }
        article.html += QStringLiteral("<b><i>") + words.at(group % words.size()) + QStringLiteral("</i></b>");
        article.tags += 4;
    }
    return article;
}

// An article of 2,000 pictures, each after a short paragraph; about 160 KB.
Article manyPictures()
{
    Article article;
    for (int i = 0; i < 2000; ++i) {
        article.html += QStringLiteral("<p>沿线还将新建三座公园和两处公交枢纽</p>") + picture(i);
        article.tags += 3;
        ++article.pictures;
    }
    return article;
}

template <class F>
double millis(int runs, F &&work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void measure(QTextStream &out, const QString &name, const Article &article)
{
    const QString &html = article.html;
    const QString twice = html + html;
    out << name << ": " << html.size() << " characters, " << html.toUtf8().size() << " bytes of UTF-8, "
        << article.tags << " tags, " << article.pictures << " pictures\n";

    QString before;
    QString now;
    const double filterBefore = millis(1, [&] { before = reference::filterHTML(html); });
    const double filterNow = millis(9, [&] { now = Format::filterHTML(html); });
    const double filterTwice = millis(9, [&] { Format::filterHTML(twice); });
    out << "  filterHTML       before " << filterBefore << " ms, now " << filterNow << " ms (x"
        << filterBefore / filterNow << "), same output: " << (before == now ? "yes" : "NO")
        << "; twice the article now " << filterTwice << " ms\n";

    const QStringList tags = TesseraAttributedLabelHtml::pictureTags(html);
    const QStringList tagsTwice = TesseraAttributedLabelHtml::pictureTags(twice);
    QStringList partsBefore;
    QStringList partsNow;
    const double markBefore = millis(1, [&] { partsBefore = reference::textParts(html, tags); });
    const double markNow = millis(9, [&] { partsNow = TesseraAttributedLabelHtml::textParts(html, tags); });
    const double markTwice = millis(9, [&] { TesseraAttributedLabelHtml::textParts(twice, tagsTwice); });
    out << "  picture marking  before " << markBefore << " ms, now " << markNow << " ms (x"
        << markBefore / markNow << "), same output: " << (partsBefore == partsNow ? "yes" : "NO")
        << "; twice the article now " << markTwice << " ms\n";

    // Unchanged: the regular expression that finds the picture tags before they are marked.
    const double finding = millis(9, [&] { TesseraAttributedLabelHtml::pictureTags(html); });
    out << "  finding the picture tags (unchanged) " << finding << " ms\n";
}

void measureJoins(QTextStream &out, int depth)
{
    const QString stripping = QStringLiteral("<b>") + QStringLiteral("<").repeated(depth) + QStringLiteral("<b>")
                              + QStringLiteral("b>").repeated(depth) + QStringLiteral("<b>").repeated(depth)
                              + QStringLiteral("<").repeated(depth) + QStringLiteral("<b>");
    const QString marking = QStringLiteral("<img a>") + QStringLiteral("<img ").repeated(depth)
                            + QStringLiteral("<img a>") + QStringLiteral(">").repeated(depth)
                            + QStringLiteral("<img [|img|]>").repeated(depth) + QStringLiteral("<img ").repeated(depth)
                            + QStringLiteral("[|img|]>");
    const QStringList tags = TesseraAttributedLabelHtml::pictureTags(marking);
    QString before;
    QString now;
    QStringList partsBefore;
    QStringList partsNow;
    const double filterBefore = millis(1, [&] { before = reference::filterHTML(stripping); });
    const double filterNow = millis(3, [&] { now = Format::filterHTML(stripping); });
    const double markBefore = millis(1, [&] { partsBefore = reference::textParts(marking, tags); });
    const double markNow = millis(3, [&] { partsNow = TesseraAttributedLabelHtml::textParts(marking, tags); });
    out << "joins one after another, " << depth << " deep (" << stripping.size() << " and " << marking.size()
        << " characters)\n";
    out << "  filterHTML       before " << filterBefore << " ms, now " << filterNow
        << " ms, same output: " << (before == now ? "yes" : "NO") << "\n";
    out << "  picture marking  before " << markBefore << " ms, now " << markNow
        << " ms, same output: " << (partsBefore == partsNow ? "yes" : "NO") << "\n";
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    measure(out, QStringLiteral("40,000 tags"), manyTags());
    measure(out, QStringLiteral("2,000 pictures"), manyPictures());
    measureJoins(out, 4000);
    return 0;
}
