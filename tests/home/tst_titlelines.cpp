// Titles in their fixed boxes, page by page: a box made for two lines shows two whole lines at
// both screen classes, and a title longer than its box ends its last shown line in "…".
#include "Activity.h"
#include "ActivityCells.h"
#include "ActivityDetailGen.h"
#include "AppDelegate.h"
#include "Defalut3DTouchGen.h"
#include "DocumentNews.h"
#include "DocumentNewsDetailGen.h"
#include "DocumentNewsListCell.h"
#include "Label.h"
#include "NewsRow.h"
#include "NewspaperArticle.h"
#include "NewspaperArticleDetailGen.h"
#include "NewspaperArticleListCell.h"
#include "NoParts.h"
#include "PageDriver.h"
#include "PageTestKit.h"
#include "PortalStub.h"
#include "Screen.h"
#include "SearchResultListCell.h"
#include "TestEnvironment.h"

#include <QFontMetricsF>
#include <QTest>
#include <functional>
#include <memory>

namespace {
// The single character U+2026 that a cut title's last shown line must end with; three separate
// dots would not match the endsWith check.
const QChar Ellipsis(0x2026);

// A Chinese title that breaks into `lines` lines at the label's width and font: whole lines of
// as many characters as fit, and half a line more.
QString titleOf(int lines, const Label *label)
{
    // Measures with the label's own font and width, so the title's length follows the screen class
    // the label was built for.
    const QFontMetricsF metrics(label->font());
    // Characters per line from one character's advance, at least 1 so a very narrow label never
    // gives zero; e.g. a 300-wide label and an advance of 15 give 20 per line.
    const int perLine = qMax(1, int(label->width() / metrics.horizontalAdvance(QChar(0x65B0))));
    QString title;
    for (int n = 0; n < (lines - 1) * perLine + perLine / 2; ++n)
        title += QChar(0x4E00 + (n * 53) % 3000);
    return title;
}

// What each row builds: the title label of that page or row, showing the given title.
struct Built
{
    // A guarded pointer, so a label deleted with its page reads as null rather than dangling.
    QPointer<Label> label;
    // Keeps a bare row alive while its label is checked; the page builders leave it null.
    std::unique_ptr<QWidget> row; // a row built on its own, not inside a page
};
using Builder = std::function<Built(PageDriver &, const QString &title)>;

// Full and short titles are both the given title, so the page shows it whichever field it reads;
// content and date only give the page something to lay out.
DocumentNewsPtr news(const QString &title)
{
    auto record = std::make_shared<DocumentNews>();
    record->DocumentNewsId = 30001;
    record->ChannelId = 12;
    record->DocumentNewsTitle = title;
    record->DocumentNewsShortTitle = title;
    record->DocumentNewsContent = QStringLiteral("<p>正文</p>");
    record->ShowFullDate = QDateTime(QDate(2026, 12, 12), QTime(7, 30));
    record->PublishDate = record->ShowFullDate;
    return record;
}

// Pushes the page through the driver, then waits, with a limit of 10000, until the named label
// exists and has text, since the page fills its title after opening. Gives null when the push
// fails or the label never appears; if the wait runs out with the label found but still empty,
// that label is returned.
template <class PageType>
Label *opened(PageDriver &driver, PageType *page, const QString &labelName)
{
    if (!driver.openPushed(page))
        return nullptr;
    Label *label = nullptr;
    driver.waitFor([&] {
        // The template keyword is required because the type of page depends on PageType.
        label = page->template findChild<Label *>(labelName);
        return label && !label->text().isEmpty();
    }, 10000);
    return label;
}

// Sets a bare row's title directly, since no record feeds these rows. The label pointer is taken
// before the row is moved in; moving the unique_ptr leaves the widget, and so its label, in place.
template <class Row>
Built rowOf(std::unique_ptr<Row> row, Label *label, const QString &title)
{
    Built built;
    label->setText(title);
    built.label = label;
    built.row = std::move(row);
    return built;
}

// Built once, on first use. Its keys must match the names in the data table: value() of an unknown
// key yields an empty std::function, and calling that throws std::bad_function_call.
const QMap<QString, Builder> &builders()
{
    static const QMap<QString, Builder> all = {
        {"news page", [](PageDriver &driver, const QString &title) {
             auto *page = new DocumentNewsDetailGen;
             page->currentSelectedDocumentNews = news(title);
             return Built{opened(driver, page, "labelDocumentNewsTitle"), nullptr};
         }},
        {"preview", [](PageDriver &driver, const QString &title) {
             // The preview page keeps its title under the same object name as the news page.
             auto *page = new Defalut3DTouchGen;
             page->currentSelectedDocumentNews = news(title);
             return Built{opened(driver, page, "labelDocumentNewsTitle"), nullptr};
         }},
        {"newspaper article page", [](PageDriver &driver, const QString &title) {
             auto article = std::make_shared<NewspaperArticle>();
             article->NewspaperArticleId = 70001;
             article->NewspaperArticleTitle = title;
             article->CreateDate = QDateTime(QDate(2026, 12, 12), QTime(7, 30));
             auto *page = new NewspaperArticleDetailGen;
             page->currentNewspaperArticle = article;
             return Built{opened(driver, page, "labelNewsArticleTitle"), nullptr};
         }},
        {"activity page", [](PageDriver &driver, const QString &title) {
             auto activity = std::make_shared<Activity>();
             activity->ActivityId = 1;
             activity->ActivityTitle = title;
             auto *page = new ActivityDetailGen;
             page->currentActivity = activity;
             // The page is given both the record and its id, and the two agree.
             page->currentActivityId = 1;
             return Built{opened(driver, page, "labelActivityTitle"), nullptr};
         }},
        {"search hit", [](PageDriver &, const QString &title) {
             auto row = std::make_unique<SearchResultListCell>(QStringLiteral("cell"));
             Label *label = row->labelDocumentNewsTitle;
             return rowOf(std::move(row), label, title);
         }},
        {"newspaper article row", [](PageDriver &, const QString &title) {
             auto row = std::make_unique<NewspaperArticleListCell>(QStringLiteral("cell"));
             Label *label = row->labelTitle;
             return rowOf(std::move(row), label, title);
         }},
        {"activity row", [](PageDriver &, const QString &title) {
             auto row = std::make_unique<ActivityTableViewCell1>(QStringLiteral("cell"));
             Label *label = row->labelActivityTitle;
             return rowOf(std::move(row), label, title);
         }},
        {"home news row", [](PageDriver &, const QString &title) {
             // Filled through NewsRow::fill with the home column style and the screen width, so
             // the title label gets that path's font and line spacing instead of a plain setText.
             auto row = std::make_unique<DocumentNewsListCell>(QStringLiteral("cell"), false);
             NewsRow::fill(row.get(), *news(title), QString(), NewsRowStyle::homeColumns(), Screen::width());
             Built built;
             built.label = row->labelDocumentNewsTitle;
             built.row = std::move(row);
             return built;
         }},
    };
    return all;
}
}

// Each data row builds its title box twice per title length: once with a short title to measure
// the box, then with a title sized to fit or overflow it.
class TestTitleLines : public QObject
{
    Q_OBJECT

    NoParts m_parts;
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<PortalStub> m_portal;
    std::unique_ptr<AppDelegate> m_app;

private slots:
    void init()
    {
        // Environment, portal stub and app are made in this order, and the portal is chosen before
        // the app exists; cleanup tears them down in reverse.
        m_env = std::make_unique<TestEnvironment>();
        m_portal = std::make_unique<PortalStub>();
        QVERIFY(m_env->usePortal(m_portal->baseUrl()));
        // The newspaper article page lays itself out once it knows its pictures: none.
        m_portal->replyJson("newspaper_article_pic", "list",
                            R"({"result_code":"1","newspaper_article_pic":{"list":[]}})");
        // Made last, after the stub already has its answer for the newspaper article pictures.
        m_app = std::make_unique<AppDelegate>(&m_parts);
    }
    void cleanup()
    {
        m_app.reset();
        m_portal.reset();
        m_env.reset();
    }

    // One row per box and screen class, named like "news page, 320x568"; holds is how many whole
    // lines that box shows.
    void titlesShowWholeLinesAndMarkWhatIsLeft_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("narrow");
        QTest::addColumn<int>("holds"); // whole lines the box holds
        // The boxes as the pages make them: height for the font at each screen class.
        const QList<std::tuple<QString, int, int>> boxes = {
            {"news page", 2, 2},              // 65 / 70 points, 21 / 25
            {"preview", 2, 2},                // the same
            {"newspaper article page", 2, 2}, // the same
            {"activity page", 1, 1},          // 80 points, 33
            {"search hit", 2, 2},             // 50 points, 17
            {"newspaper article row", 1, 1},  // 40 points, 19
            {"activity row", 2, 2},           // 50 points, 17
            {"home news row", 2, 2},          // 48 / 57 points, 15 / 17, 3 between lines
        };
        for (const auto &[where, narrowHolds, wideHolds] : boxes) {
            QTest::addRow("%s, 320x568", qPrintable(where)) << where << true << narrowHolds;
            QTest::addRow("%s, 375x667", qPrintable(where)) << where << false << wideHolds;
        }
    }
    void titlesShowWholeLinesAndMarkWhatIsLeft()
    {
        QFETCH(QString, where);
        QFETCH(bool, narrow);
        QFETCH(int, holds);
        const Builder build = builders().value(where);
        // A two-line title fills a two-line box exactly; three lines overflow every box, and a
        // one-line box overflows both times.
        for (int lines : {2, 3}) {
            // A fresh driver for each title length, so each build starts from its own page stack.
            PageDriver driver(narrow ? PageDriver::Narrow : PageDriver::Wide, m_portal.get());
            // The title's length is measured on the box itself, then the box is built again
            // with that title.
            QString title;
            {
                // A separate driver in its own block: the probe box lives only while the title is
                // measured and is gone before the real build.
                PageDriver measuring(narrow ? PageDriver::Narrow : PageDriver::Wide, m_portal.get());
                Built probe = build(measuring, QStringLiteral("标题"));
                QVERIFY2(probe.label, "no title label");
                title = titleOf(lines, probe.label);
            }
            Built built = build(driver, title);
            QVERIFY2(built.label, "no title label");
            const QStringList shown = built.label->displayedLines();
            // For example, 3 lines in a box holding 2 shows 2; 2 lines in a box holding 1 shows 1.
            const int expected = qMin(lines, holds);
            QVERIFY2(shown.size() == expected,
                     qPrintable(QString("%1 lines: %2").arg(lines).arg(shown.join(QLatin1Char('|')))));
            // Cut exactly when the title has more lines than the box holds; then, and only then,
            // the last shown line must end in the ellipsis.
            const bool cut = lines > holds;
            QCOMPARE(shown.constLast().endsWith(Ellipsis), cut);
            // When nothing is cut, the shown lines joined must give back the whole title, so no
            // character was lost at a break.
            if (!cut)
                QCOMPARE(shown.join(QString()), title);
            // Every shown line lies inside the box.
            const double lineHeight = Label::lineHeightForFont(built.label->font()) + built.label->lineSpacing();
            // n lines take n line heights less the gap after the last: 2 lines of height 20 with a
            // gap of 3 need 2 × 23 − 3 = 43, which may exceed the label height by at most half a
            // point of rounding.
            QVERIFY(shown.size() * lineHeight - built.label->lineSpacing() <= built.label->height() + 0.5);
        }
    }
};

QTEST_MAIN(TestTitleLines)
#include "tst_titlelines.moc"
