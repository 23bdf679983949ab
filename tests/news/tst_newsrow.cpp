// The news row's five sub-layouts (geometry, type, what is shown) and the picture slider that
// heads a home column: paging, the turning timer and its life.
#include "Button.h"
#include "DocumentNewsListCell.h"
#include "DocumentNewsListCell2.h"
#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "ImageView.h"
#include "Images.h"
#include "Label.h"
#include "Log.h"
#include "NewsListSource.h"
#include "NewsRow.h"
#include "MainQueue.h"
#include "PageControl.h"
#include "PageTestKit.h"
#include "PicSliderView.h"
#include "TestEnvironment.h"
#include "View.h"

#include <QTest>
#include <QTimer>

namespace {
using PageTestKit::frame;

// A page view as the home page builds it: picture button, strip, caption and page numbers.
QWidget *pageView(int index)
{
    // The page starts 10 by 10 with no parent; the sizes and places seen in the slider tests come
    // from the slider, not from here.
    auto *page = new View(QRectF(0, 0, 10, 10), nullptr);
    auto *button = new Button(page);
    // The button's tag, 100 plus the index, is outside the negative tags below; pageParts shows
    // that a button with any such tag is stretched over the whole page.
    button->setTag(100 + index);
    // Tag -10 marks the strip, which the slider lays along the page's bottom 30 points whatever
    // kind of view carries it.
    auto *strip = new View(QRectF(1, 1, 1, 1), page);
    strip->setTag(-10);
    // Tags -20, -30 and -40 are the caption, page number and page count; the slider lays these out
    // only on labels, so they are made as Label here.
    for (qint64 tag : {-20, -30, -40}) {
        auto *label = new Label(QRectF(1, 1, 1, 1), page);
        label->setTag(tag);
    }
    return page;
}

// Returns count pages with indices 0 to count-1 and no parent; once they are handed to a slider,
// sliderGoesWithItsTimerAndPages shows that the slider deletes even those it never placed.
QList<QWidget *> pages(int count)
{
    QList<QWidget *> list;
    for (int i = 0; i < count; ++i)
        list.append(pageView(i));
    return list;
}
}

class TestNewsRow : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;

private slots:
    // Each test gets a fresh environment, so nothing one test sets up is seen by the next.
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        // Scales the slider's seconds down so that waits such as MainQueue::scaledMilliseconds(5)
        // stay short; shownSliderTurnsByItself raises the scale to 0.1 when it wants half-second
        // turns.
        MainQueue::setTimeScale(0.01);
        // Every test starts on the narrow 320 by 568 screen; tests that need another screen call
        // useScreen again.
        PageTestKit::useScreen(QSize(320, 568), "7.1");
    }
    void cleanup()
    {
        // Puts the 375 by 667 screen back before the environment goes, so a test that switches
        // screens leaves the same screen behind as any other.
        PageTestKit::useScreen(QSize(375, 667), "9.0");
        m_env.reset();
    }

    // ---- Row ----

    void subLayoutGeometry_data()
    {
        // Two screens: 320 takes the narrow values and 375 the wide ones, since the test treats a
        // screen as wide when it is more than 320 points across.
        QTest::addColumn<QSize>("screen");
        // normalLine is the picture's bottom plus 10: 10 + 57 + 10 = 77 narrow, 10 + 72 + 10 = 92
        // wide.
        QTest::addColumn<double>("normalLine");
        // picWidth is (W - 30) / 3, three pictures with two 10-point margins and two 5-point gaps:
        // 290 / 3 narrow and 345 / 3 = 115 wide.
        QTest::addColumn<double>("picWidth");
        // picHeight is 0.72 of picWidth in both rows: 115 × 0.72 = 82.8 and 96.67 × 0.72 = 69.6.
        QTest::addColumn<double>("picHeight");
        QTest::addColumn<float>("picLine"); // in single precision, as the picture sizes
        // bigHeight is 0.35 of W - 20: 300 × 0.35 = 105 and 355 × 0.35 = 124.25.
        QTest::addColumn<double>("bigHeight");
        QTest::addColumn<double>("bigLine");
        QTest::addColumn<double>("textLine");
        // Single-precision picture sizes: 96.666664 is float(290 / 3).
        QTest::newRow("320") << QSize(320, 568) << 77.0 << double(96.666664f) << double(69.6f) << 116.6f << 105.0
                             << 149.0 << 73.0;
        // The wide values are written as sums: the three-picture separator is 38 + 82.8 + 10 =
        // 130.8 and the big-picture one 35 + 124.25 + 10 = 169.25. These have the same shape as 37
        // + 69.6 + 10 = 116.6 and 34 + 105 + 10 = 149 on the narrow screen.
        QTest::newRow("375") << QSize(375, 667) << 92.0 << 115.0 << double(82.8f) << float(10 + 20 + 8 + double(82.8f) + 10)
                             << 124.25 << 10 + 20 + 5 + 124.25 + 10 << 82.0;
    }
    void subLayoutGeometry()
    {
        QFETCH(QSize, screen);
        QFETCH(double, normalLine);
        QFETCH(double, picWidth);
        QFETCH(double, picHeight);
        QFETCH(float, picLine);
        QFETCH(double, bigHeight);
        QFETCH(double, bigLine);
        QFETCH(double, textLine);
        // The screen is set before the row is built, because the frames are checked straight after
        // construction and nothing lays the row out again.
        PageTestKit::useScreen(screen, "9.0");
        const double W = screen.width();
        // Anything wider than 320 takes the wide values, so 375 and 414 share them.
        const bool wide = W > 320;
        DocumentNewsListCell row(QStringLiteral("DocumentNewsListCell1"));

        // PW is the normal layout's picture width and TH its title height: 100 and 57 wide, 80 and
        // 48 narrow.
        const double PW = wide ? 100 : 80, TH = wide ? 57 : 48;
        QCOMPARE(frame(row.imageViewTitlePic1), QRectF(10, 10, PW, wide ? 72 : 57));
        // The title starts 8 points after the picture (10 + PW + 8) and stops 7 short of the right
        // edge; on the narrow screen that is x 98 with width 215.
        QCOMPARE(frame(row.labelDocumentNewsTitle), QRectF(18 + PW, 9, W - 25 - PW, TH));
        // The date starts 3 points under the title's bottom edge (9 + TH + 3) and has the title's
        // width.
        QCOMPARE(frame(row.labelShowDate), QRectF(18 + PW, 12 + TH, W - 25 - PW, wide ? 13 : 12));
        // The badge ends 5 points from the right edge on both screens (W - 55 + 50 and W - 45 +
        // 40), starting 2 points above the date's top.
        QCOMPARE(frame(row.imageViewClientIcon), wide ? QRectF(W - 55, 10 + TH, 50, 25) : QRectF(W - 45, 10 + TH, 40, 20));
        // The channel name ends 10 from the right edge at the date's height, over the badge's
        // place; fillingARow shows only one of the two unhidden at a time.
        QCOMPARE(frame(row.labelChannelName), QRectF(W - 70, 12 + TH, 60, wide ? 13 : 12));
        QCOMPARE(frame(row.imageViewLine), QRectF(10, normalLine, W - 20, 0.5));

        // The three pictures sit one 5-point gap apart: on the wide screen at x 10, 130 and 250,
        // the last ending at 365, 10 short of the edge.
        QCOMPARE(frame(row.imageViewMutiTitlePic1), QRectF(10, wide ? 38 : 37, picWidth, picHeight));
        QCOMPARE(frame(row.imageViewMutiTitlePic2).x(), 10 + picWidth + 5);
        QCOMPARE(frame(row.imageViewMutiTitlePic3).x(), 10 + 2 * (picWidth + 5));
        QCOMPARE(frame(row.imageViewMutiTitlePic3).y(), frame(row.imageViewMutiTitlePic1).y());
        // Compared in single precision, because picLine is a float worked from the float picture
        // sizes.
        QCOMPARE(float(frame(row.imageViewLine2).y()), picLine);
        QCOMPARE(frame(row.imageViewLine2).width(), W - 20);

        // On each screen the big picture starts 1 point higher than the three pictures.
        QCOMPARE(frame(row.imageViewBigTitlePic1), QRectF(10, wide ? 35 : 34, W - 20, bigHeight));
        QCOMPARE(frame(row.imageViewLine3).y(), bigLine);

        QCOMPARE(frame(row.labelDocumentNewsIntroOfOnlyText).height(), wide ? 45.0 : 38.0);
        QCOMPARE(frame(row.imageViewLine4), QRectF(10, textLine, W - 20, 0.5));

        // The slider is half as high as the screen is wide: 160 on the narrow screen.
        QCOMPARE(frame(row.picSliderView), QRectF(0, 0, W, W / 2));
        // The row's slider keeps its page control hidden; isVisibleTo is used because the row is
        // never shown here.
        QVERIFY(!row.picSliderView->pageControl()->isVisibleTo(row.picSliderView));

        // Every separator shows "line2".
        for (ImageView *line : {row.imageViewLine.data(), row.imageViewLine2.data(), row.imageViewLine3.data(),
                                row.imageViewLine4.data()})
            QCOMPARE(line->image(), Images::named("line2"));
    }

    void fontsAndColours_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("title");
        QTest::addColumn<int>("date");
        QTest::addColumn<int>("summary");
        QTest::newRow("narrow") << QSize(320, 568) << 15 << 10 << 11;
        QTest::newRow("wide") << QSize(414, 736) << 17 << 11 << 13;
    }
    void fontsAndColours()
    {
        QFETCH(QSize, screen);
        QFETCH(int, title);
        QFETCH(int, date);
        QFETCH(int, summary);
        PageTestKit::useScreen(screen, "9.0");
        DocumentNewsListCell row(QStringLiteral("r"));
        // The family is compared with what Fonts maps ArialMT to, so the check holds whatever
        // family the platform resolves.
        const QString arial = Fonts::familyFor("ArialMT");
        // The titles of all four layouts share one font, size and colour.
        for (Label *label : {row.labelDocumentNewsTitle.data(), row.labelDocumentNewsTitleOfMutiPic.data(),
                             row.labelDocumentNewsTitleOfBigPic.data(), row.labelDocumentNewsTitleOfOnlyText.data()}) {
            QCOMPARE(label->font().family(), arial);
            QCOMPARE(label->font().pixelSize(), title);
            QCOMPARE(label->textColor(), Format::GetColorWithHex(0x111111));
        }
        // The normal title's line setting is 0 and the three-picture title's is 1; the other two
        // titles are not checked.
        QCOMPARE(row.labelDocumentNewsTitle->numberOfLines(), 0);
        QCOMPARE(row.labelDocumentNewsTitleOfMutiPic->numberOfLines(), 1);
        QCOMPARE(row.labelShowDate->font().pixelSize(), date);
        QCOMPARE(row.labelShowDate->textColor(), Format::GetColorWithHex(0x999999));
        QCOMPARE(row.labelChannelName->font().pixelSize(), date);
        // Checked as a flag, so other alignment bits, such as a vertical one, may be set with it.
        QVERIFY(row.labelChannelName->alignment() & Qt::AlignRight);
        QCOMPARE(row.labelDocumentNewsIntroOfOnlyText->font().pixelSize(), summary);
        QCOMPARE(row.labelDocumentNewsIntroOfOnlyText->textColor(), Format::GetColorWithHex(0x666666));
        QCOMPARE(row.labelDocumentNewsIntroOfOnlyText->numberOfLines(), 0);
    }

    void whatTheRowShows()
    {
        DocumentNewsListCell row(QStringLiteral("r"));
        QCOMPARE(row.selectionStyle(), TableViewCell::SelectionStyle::None);
        QCOMPARE(row.reuseIdentifier(), QString("r"));
        // Nothing is in the row until a page chooses a sub-layout.
        for (QWidget *part : std::initializer_list<QWidget *>{row.viewOfNormal, row.viewOfPic, row.viewOfBigPic,
                                                             row.viewOfOnlyText, row.picSliderView})
            QVERIFY(!part->parentWidget());
        // Badge and channel name both start hidden; filling a row unhides one of them.
        QVERIFY(row.imageViewClientIcon->isHidden());
        QVERIFY(row.labelChannelName->isHidden());

        // A page fills the normal layout and shows the row: intro and content stay unseen.
        row.labelDocumentNewsTitle->setText("标题");
        row.labelDocumentNewsIntro->setText("摘要");
        row.labelDocumentNewsContent->setText("正文");
        // A layout is placed by parenting it to the row.
        row.viewOfNormal->setParent(&row);
        // The row's height is the separator's y plus 1, the same height NewsRow::height gives a
        // normal row.
        setFrame(&row, QRectF(0, 0, 320, frame(row.imageViewLine).y() + 1));
        row.show();
        QVERIFY(row.labelDocumentNewsTitle->isVisible());
        // The intro and content labels take text but are not in the row's widget tree, so their
        // text changes nothing that is seen.
        for (Label *hidden : {row.labelDocumentNewsIntro.data(), row.labelDocumentNewsContent.data()}) {
            QVERIFY(!hidden->isVisible());
            QVERIFY(!row.isAncestorOf(hidden));
        }
        // Nothing unhid the icon here: the layout was placed by hand, and NewsRow::fill never ran.
        QVERIFY(!row.imageViewClientIcon->isVisible());
        // The chosen layout covers the row, so its controls below the row's first 44 points show.
        QCOMPARE(row.viewOfNormal->geometry(), row.rect());
        QVERIFY(row.imageViewLine->isVisible());
    }

    // A list measures its rows by the row functions and builds only the rows it shows: the two
    // must agree to the point, for every layout and screen class, with the rows as built.
    void rowHeightsWithoutBuilding_data()
    {
        // The heights come from the separator tops checked in subLayoutGeometry.
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("layout");
        QTest::addColumn<double>("height");
        // Separator top + 1 (normal, three pictures, big picture) and + 10 (text only).
        QTest::newRow("320 normal") << QSize(320, 568) << 0 << 78.0;
        // 37 + 69.6 + 10 is narrowed to float as the picture sizes are, and then 1 is added: about
        // 117.6.
        QTest::newRow("320 three pictures") << QSize(320, 568) << 1 << double(float(37 + double(69.6f) + 10)) + 1;
        QTest::newRow("320 big picture") << QSize(320, 568) << 2 << 150.0;
        // A text-only row adds 10 to its separator at 73, giving 83.
        QTest::newRow("320 text only") << QSize(320, 568) << 3 << 83.0;
        // A layout value other than 1, 2 or 3 is measured as a normal row, so 9 gives the same 78.
        QTest::newRow("320 another value") << QSize(320, 568) << 9 << 78.0;
        QTest::newRow("375 normal") << QSize(375, 667) << 0 << 93.0;
        QTest::newRow("375 three pictures") << QSize(375, 667) << 1 << 38 + double(82.8f) + 10 + 1;
        // 169.25 + 1: the big picture's separator plus 1.
        QTest::newRow("375 big picture") << QSize(375, 667) << 2 << 170.25;
        // 82 + 10: the text-only separator plus 10.
        QTest::newRow("375 text only") << QSize(375, 667) << 3 << 92.0;
    }
    void rowHeightsWithoutBuilding()
    {
        QFETCH(QSize, screen);
        QFETCH(int, layout);
        QFETCH(double, height);
        PageTestKit::useScreen(screen, "9.0");
        DocumentNews news;
        // The layout is chosen by ShowMutiPicInClientList alone; nothing else in the document is
        // set.
        news.ShowMutiPicInClientList = quint64(layout);
        const NewsRowStyle style = NewsRowStyle::homeColumns();
        // A 1e-4 tolerance covers the float-narrowed three-picture heights; on failure the message
        // prints the height that came back.
        QVERIFY2(qAbs(NewsRow::height(news, style) - height) < 1e-4, qPrintable(QString::number(NewsRow::height(news, style))));

        // The same height from the row's own separator, which the row builds from its geometry.
        DocumentNewsListCell row(QStringLiteral("r"));
        // Maps each layout to the separator that ends it; any value but 1, 2 or 3 ends on the
        // normal separator, which the value-9 row relies on.
        const QWidget *separator = layout == 1   ? row.imageViewLine2.data()
                                   : layout == 2 ? row.imageViewLine3.data()
                                   : layout == 3 ? row.imageViewLine4.data()
                                                 : row.imageViewLine.data();
        // Compared exactly, with the same +1 or +10 as the data rows.
        QCOMPARE(frame(separator).y() + (layout == 3 ? 10 : 1), NewsRow::height(news, style));
        // fill sets the row's frame to the given width and the measured height, so a filled row
        // needs no separate sizing.
        NewsRow::fill(&row, news, QString(), style, screen.width());
        QCOMPARE(frame(&row), QRectF(0, 0, screen.width(), NewsRow::height(news, style)));
    }

    void fillingARow()
    {
        PageTestKit::useScreen(QSize(375, 667), "9.0");
        DocumentNews news;
        news.DocumentNewsTitle = QStringLiteral("市区新开三条公交线路");
        news.DocumentNewsIntro = QStringLiteral("摘要");
        news.ChannelName = QStringLiteral("本地");
        // 600 seconds before now; the date label is expected to show this as a count of minutes
        // rather than as the date.
        news.ShowFullDate = QDateTime::currentDateTime().addSecs(-600);
        const NewsRowStyle style = NewsRowStyle::homeColumns();

        // Normal row: a badge type hides the channel name and shows its picture.
        news.ClientIconType = 3;
        DocumentNewsListCell badged(QStringLiteral("r"));
        NewsRow::fill(&badged, news, QString(), style, 375);
        QCOMPARE(badged.viewOfNormal->parentWidget(), &badged);
        QVERIFY(!badged.imageViewClientIcon->isHidden());
        QVERIFY(badged.labelChannelName->isHidden());
        QCOMPARE(badged.imageViewClientIcon->image().cacheKey(),
                 Images::named(QStringLiteral("client_icon_type_3")).cacheKey());
        QCOMPARE(badged.labelShowDate->text(), QStringLiteral("10分钟前"));
        // Checked with contains rather than equality, because the normal title's text may hold
        // more than the document's title.
        QVERIFY(badged.labelDocumentNewsTitle->text().contains(news.DocumentNewsTitle));

        // The same row is filled again with type 0, so fill has to hide the badge it showed before
        // and unhide the channel name.
        news.ClientIconType = 0;
        NewsRow::fill(&badged, news, QString(), style, 375);
        QVERIFY(badged.imageViewClientIcon->isHidden());
        QVERIFY(!badged.labelChannelName->isHidden());
        QCOMPARE(badged.labelChannelName->text(), QStringLiteral("本地"));

        // Text only: title and summary on that layout's labels.
        news.ShowMutiPicInClientList = 3;
        // A fresh row is used, so the check that the normal layout is unplaced shows only that
        // fill did not place it, not that fill removes a layout already placed.
        DocumentNewsListCell text(QStringLiteral("r"));
        NewsRow::fill(&text, news, QString(), style, 375);
        QCOMPARE(text.viewOfOnlyText->parentWidget(), &text);
        QVERIFY(!text.viewOfNormal->parentWidget());
        QCOMPARE(text.labelDocumentNewsTitleOfOnlyText->text(), news.DocumentNewsTitle);
        QCOMPARE(text.labelDocumentNewsIntroOfOnlyText->text(), QStringLiteral("摘要"));
    }

    // The rows of a news list: the slider row first when there is one, a document a row after
    // it, heights asked without building a row, taps reported by document.
    void newsListRows()
    {
        PageTestKit::useScreen(QSize(320, 568), "9.0");
        QList<DocumentNewsPtr> documents;
        // The source gets the reuse id that is registered below and the home-column style.
        NewsListSource rows(QStringLiteral("DocumentNewsListCell1"), NewsRowStyle::homeColumns());
        // documents returns a reference to the local list, so documents appended later are seen by
        // the next reloadData.
        rows.documents = [&]() -> const QList<DocumentNewsPtr> & { return documents; };
        bool slider = true;
        // hasSlider reads the local flag on each reload; the flag is switched off at the end.
        rows.hasSlider = [&] { return slider; };
        int sliderRowsMade = 0;
        // Counts how many times the slider row is made.
        rows.sliderRow = [&] {
            ++sliderRowsMade;
            return new DocumentNewsListCell(QStringLiteral("DocumentNewsListCell_PicSlider"));
        };
        QList<int> tapped;
        // selectDocument receives a document index; the slider row reports -1.
        rows.selectDocument = [&](int index) { tapped.append(index); };

        TableView table(QRectF(0, 0, 320, 400));
        // Cells are made through this factory under the same reuse id the source was given.
        table.registerCellClass(QStringLiteral("DocumentNewsListCell1"),
                                [](const QString &reuse) -> TableViewCell * { return new DocumentNewsListCell(reuse); });
        rows.attach(&table);
        table.reloadData();
        // With no documents the list is empty, even though hasSlider returns true.
        QCOMPARE(table.numberOfRowsInSection(0), 0); // no documents: not even the slider row

        // n % 4 cycles the layouts: document 0 normal, 1 three pictures, 2 big picture, 3 text
        // only, and so on.
        for (int n = 0; n < 4000; ++n) {
            auto news = std::make_shared<DocumentNews>();
            news->DocumentNewsId = quint64(n + 1);
            news->ShowMutiPicInClientList = quint64(n % 4);
            documents.append(news);
        }
        table.show();
        table.reloadData();
        // 4000 documents plus the slider row.
        QCOMPARE(table.numberOfRowsInSection(0), 4001);
        // On the 320 screen the slider row is 160, half the width; row 1 is document 0, a normal
        // row of 78; row 4 is document 3, text only, at 83.
        QCOMPARE(table.rectForRowAtIndexPath(IndexPath{0, 0}).height(), 160.0);
        QCOMPARE(table.rectForRowAtIndexPath(IndexPath{0, 1}).height(), 78.0);
        QCOMPARE(table.rectForRowAtIndexPath(IndexPath{0, 4}).height(), 83.0);
        // Only what the screen shows is built.
        QVERIFY(table.cellsBuilt() < 12);
        QCOMPARE(sliderRowsMade, 1);
        // While the slider is on, a row's index is the document index plus 1: row 1 holds the
        // document with id 1, while row 0 (the slider) and row 4001 (past the end) give null.
        QCOMPARE(rows.documentAt(1)->DocumentNewsId, quint64(1));
        QVERIFY(!rows.documentAt(0));
        QVERIFY(!rows.documentAt(4001));

        // Row 2 reports document 1 and the slider row reports -1, in the order they were tapped.
        table.selectRowAtIndexPath(IndexPath{0, 2});
        table.selectRowAtIndexPath(IndexPath{0, 0});
        QCOMPARE(tapped, (QList<int>{1, -1}));

        // With the slider off, the rows are the documents alone and row 0 is the first document.
        slider = false;
        table.reloadData();
        QCOMPARE(table.numberOfRowsInSection(0), 4000);
        QCOMPARE(rows.documentAt(0)->DocumentNewsId, quint64(1));
    }

    void rowMadeByFrameIsClear()
    {
        const QRectF given(0, 0, 320, 90);
        // A row built from a frame keeps that frame, has a fully transparent background and still
        // makes all its parts.
        DocumentNewsListCell byFrame(given, nullptr);
        QCOMPARE(frame(&byFrame), given);
        QCOMPARE(byFrame.backgroundColor().alpha(), 0);
        QCOMPARE(byFrame.selectionStyle(), TableViewCell::SelectionStyle::None);
        QVERIFY(byFrame.labelDocumentNewsTitle && byFrame.picSliderView && byFrame.imageViewLine4);

        // A row built from a reuse identifier keeps the background of a plain TableViewCell.
        DocumentNewsListCell byStyle(QStringLiteral("r"));
        TableViewCell plain(QStringLiteral("r"));
        QCOMPARE(byStyle.backgroundColor(), plain.backgroundColor());
    }

    // Sub-layouts no page placed, and the slider, go with the row; a rebuilt one replaces the old.
    void rowOwnsItsUnplacedParts()
    {
        // A QPointer goes null when the object it watches is destroyed; each ownership check below
        // relies on this.
        auto *row = new DocumentNewsListCell(QStringLiteral("r"));
        QPointer<View> normal = row->viewOfNormal;
        QPointer<View> pic = row->viewOfPic;
        QPointer<Label> intro = row->labelDocumentNewsIntro;
        QPointer<PicSliderView> slider = row->picSliderView;
        QPointer<QTimer> timer = slider->timer();
        // The big-picture layout is placed here, so only the other layouts count as unplaced.
        row->viewOfBigPic->setParent(row);

        // Rebuilding the slider destroys the old slider and its timer within the call: the
        // pointers are null with no event loop turn in between, and a new slider takes the old
        // one's place.
        row->setupPicSliderView();
        QVERIFY(!slider);
        QVERIFY(!timer);
        QVERIFY(row->picSliderView);
        slider = row->picSliderView;

        // Deleting the row also destroys the unplaced layouts, the intro label and the rebuilt
        // slider.
        delete row;
        QVERIFY(!normal);
        QVERIFY(!pic);
        QVERIFY(!intro);
        QVERIFY(!slider);
    }

    // Rows are built to measure heights and thrown away: none of that may leave a timer behind.
    void rowSlidersTurnOnlyWhileShown()
    {
        // The window is shown so that children shown in it become visible and a slider's timer can
        // start.
        QWidget window;
        window.resize(320, 568);
        window.show();

        // With false as the second argument, the row's slider does not turn by itself: even when
        // shown, its timer does not run.
        DocumentNewsListCell measured(QStringLiteral("m"), false);
        QVERIFY(!measured.picSliderView->turnsAutomatically());
        measured.picSliderView->setParent(&measured);
        measured.setParent(&window);
        measured.show();
        QVERIFY(measured.picSliderView->isVisible());
        QVERIFY(!measured.picSliderView->isTimerRunning());

        // The default row's slider has its timer scheduled when built, but the timer runs only
        // while the slider is visible.
        auto *live = new DocumentNewsListCell(QStringLiteral("s"));
        PicSliderView *slider = live->picSliderView;
        QVERIFY(slider->isTimerScheduled());
        QVERIFY(!slider->isTimerRunning()); // built, never shown
        slider->setParent(live);
        live->setParent(&window);
        live->show();
        QVERIFY(slider->isTimerRunning());
        // Hiding stops the timer, and showing again restarts it.
        live->hide();
        QVERIFY(!slider->isTimerRunning());
        live->show();
        QVERIFY(slider->isTimerRunning());
        QPointer<QTimer> timer = slider->timer();
        // Deleting the row destroys the slider's timer with it.
        delete live;
        QVERIFY(!timer);
    }

    void secondRowLayout_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<double>("back");
        QTest::addColumn<double>("title");
        QTest::addColumn<double>("summary");
        QTest::addColumn<double>("date");
        QTest::addColumn<int>("titleSize");
        // back is the height of the backing view: 80 narrow and 100 wide.
        QTest::newRow("narrow") << QSize(320, 568) << 80.0 << 48.0 << 48.0 << 12.0 << 17;
        QTest::newRow("wide") << QSize(375, 667) << 100.0 << 60.0 << 55.0 << 13.0 << 21;
    }
    void secondRowLayout()
    {
        QFETCH(QSize, screen);
        QFETCH(double, back);
        QFETCH(double, title);
        QFETCH(double, summary);
        QFETCH(double, date);
        QFETCH(int, titleSize);
        PageTestKit::useScreen(screen, "9.0");
        const double W = screen.width();
        DocumentNewsListCell2 row(QStringLiteral("r"));
        QCOMPARE(row.backgroundColor(), Format::GetColorWithHex(0xEFEFEF));
        QCOMPARE(frame(row.viewOfBack), QRectF(0, 0, W, back));
        // The picture starts 3 below the top, spans the width and is half as high as it is wide:
        // 160 on the narrow screen.
        QCOMPARE(frame(row.imageViewTitlePic1), QRectF(0, 3, W, W / 2));
        // The title starts 5 under the picture: 3 + 160 + 5 = 168 on the narrow screen.
        const double titleTop = 3 + W / 2 + 5;
        QCOMPARE(frame(row.labelDocumentNewsTitle), QRectF(10, titleTop, W - 20, title));
        // Each part stacks under the one before: on the narrow screen the summary is at 168 + 48 +
        // 5 = 221, the date at 168 + 48 + 48 + 10 = 274 and the separator at 168 + 48 + 48 + 12 +
        // 20 = 296.
        QCOMPARE(frame(row.labelDocumentNewsIntro), QRectF(10, titleTop + title + 5, W - 20, summary));
        QCOMPARE(frame(row.labelShowDate), QRectF(10, titleTop + title + summary + 10, W - 20, date));
        QCOMPARE(frame(row.imageViewLine).y(), titleTop + title + summary + date + 20);
        // The separator is laid out but left hidden.
        QVERIFY(row.imageViewLine->isHidden());
        QCOMPARE(row.labelDocumentNewsTitle->font().pixelSize(), titleSize);
        QCOMPARE(row.labelDocumentNewsTitle->font().bold(), true);
        // These parts are direct children of the row, with no sub-layout between them and the row.
        for (QWidget *part : std::initializer_list<QWidget *>{row.viewOfBack, row.imageViewTitlePic1,
                                                             row.labelDocumentNewsTitle, row.labelShowDate})
            QCOMPARE(part->parentWidget(), &row);
    }

    // ---- Slider ----

    void timerInterval()
    {
        PicSliderView slider(QRectF(0, 0, 320, 160), false);
        slider.loadData(); // from here on the slider hears its strip's drags
        // The default interval is 5 seconds; the timer holds it as milliseconds scaled by the time
        // scale set in init.
        QCOMPARE(slider.timerInterval(), 5.0f);
        QCOMPARE(slider.timer()->interval(), MainQueue::scaledMilliseconds(5));
        QVERIFY(slider.isTimerScheduled());

        // A new interval counts from the next timer started: the end of a drag.
        slider.setTimerInterval(2);
        QCOMPARE(slider.timer()->interval(), MainQueue::scaledMilliseconds(5));
        // Beginning and ending a drag is what restarts the timer, and so what picks up the new
        // interval.
        slider.scrollView()->beginDrag();
        slider.scrollView()->endDrag(QPointF());
        QCOMPARE(slider.timer()->interval(), MainQueue::scaledMilliseconds(2));

        // An interval of 0 or below would turn as fast as the loop runs: 5 seconds instead.
        for (float bad : {0.0f, -3.0f}) {
            slider.setTimerInterval(bad);
            slider.scrollView()->beginDrag();
            slider.scrollView()->endDrag(QPointF());
            QCOMPARE(slider.timer()->interval(), MainQueue::scaledMilliseconds(5));
        }
    }

    void turnsAndRunsBack()
    {
        QWidget window;
        window.resize(320, 568);
        // The window is never shown, so each turn here comes from calling scrollToNextPage by
        // hand.
        auto *slider = new PicSliderView(QRectF(0, 0, 320, 160), true, &window);
        slider->setImageViews(pages(3));
        slider->loadData();
        // Three pages side by side: 3 × 320 = 960 wide.
        QCOMPARE(slider->scrollView()->contentSize(), QSizeF(960, 160));
        QCOMPARE(slider->pageControl()->numberOfPages(), 3);
        // The page control is a 20-point band along the slider's bottom: 160 - 20 = 140.
        QCOMPARE(frame(slider->pageControl()), QRectF(0, 140, 320, 20));
        // Pages 0 and 1 are placed at once, page 2 when the strip comes near it.
        QVERIFY(slider->imageViews().at(1)->parentWidget());
        QVERIFY(!slider->imageViews().at(2)->parentWidget());

        // From the last page the next turn runs back to page 0; QTRY waits out each slide, and the
        // page control follows every turn.
        for (int expected : {1, 2, 0}) {
            slider->scrollToNextPage(slider->timer());
            QTRY_COMPARE(slider->scrollView()->contentOffset(), QPointF(expected * 320, 0));
            QCOMPARE(slider->pageControl()->currentPage(), expected);
        }
        // Page 2, placed on the way, sits at 2 × 320 in the strip's content view.
        QCOMPARE(frame(slider->imageViews().at(2)), QRectF(640, 0, 320, 160));
        QCOMPARE(slider->imageViews().at(2)->parentWidget(), slider->scrollView()->contentView());
    }

    void shownSliderTurnsByItself()
    {
        MainQueue::setTimeScale(0.1); // turns every half second, each turn slides for 30 ms
        QWidget window;
        window.resize(320, 568);
        auto *slider = new PicSliderView(QRectF(0, 0, 320, 160), false, &window);
        slider->setImageViews(pages(2));
        slider->loadData();
        // 600 ms is longer than one half-second turn, yet the slider stays on page 0 because the
        // window is hidden.
        QTest::qWait(600);
        QCOMPARE(slider->pageControl()->currentPage(), 0); // not shown: no turns
        window.show();
        // Showing the window starts the timer at once.
        QVERIFY(slider->isTimerRunning());
        QTRY_COMPARE_WITH_TIMEOUT(slider->scrollView()->contentOffset(), QPointF(320, 0), 2000);
        QCOMPARE(slider->pageControl()->currentPage(), 1);
        // With two pages, the second turn runs back to page 0.
        QTRY_COMPARE_WITH_TIMEOUT(slider->scrollView()->contentOffset(), QPointF(0, 0), 2000);
        QCOMPARE(slider->pageControl()->currentPage(), 0);
    }

    void fewPages()
    {
        // None: nothing to scroll, and the timer's turns change nothing.
        PicSliderView empty(QRectF(0, 0, 320, 160), false);
        // With no pages the strip has no width.
        empty.loadData();
        QCOMPARE(empty.scrollView()->contentSize().width(), 0.0);
        // Two turns on an empty slider; the 20 ms wait gives any slide time to end before the
        // offset is read.
        empty.scrollToNextPage(empty.timer());
        empty.scrollToNextPage(empty.timer());
        QTest::qWait(20);
        QCOMPARE(empty.scrollView()->contentOffset(), QPointF(0, 0));
        QCOMPARE(empty.pageControl()->currentPage(), 0);
        {
            // Log::Capture gathers log lines while it is in scope; reloadData is expected to log
            // this line even with no pages.
            Log::Capture log;
            empty.reloadData();
            QVERIFY(log.contains("exec page photos reload data"));
        }

        // One: it stays on it.
        PicSliderView one(QRectF(0, 0, 320, 160), false);
        // With a single page, a turn goes nowhere.
        one.setImageViews(pages(1));
        one.loadData();
        one.scrollToNextPage(one.timer());
        QTest::qWait(20);
        QCOMPARE(one.scrollView()->contentOffset(), QPointF(0, 0));
        QCOMPARE(one.pageControl()->currentPage(), 0);
    }

    void pageParts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("tag");
        QTest::addColumn<QRectF>("expected");
        // Every part is given this frame before loading, so a frame left unchanged means the
        // slider did not touch that part.
        const QRectF untouched(1, 2, 3, 4);
        // The rows show these rules: a button fills the whole page whatever its tag; tag -10 makes
        // any kind of view the bottom 30-point strip and wins over the button rule; and tags -20,
        // -30 and -40 lay out labels only.
        QTest::newRow("button, any tag") << "button" << qint64(0) << QRectF(0, 0, 320, 160);
        QTest::newRow("button with an id") << "button" << qint64(301) << QRectF(0, 0, 320, 160);
        QTest::newRow("strip") << "view" << qint64(-10) << QRectF(0, 130, 320, 30);
        QTest::newRow("label as strip") << "label" << qint64(-10) << QRectF(0, 130, 320, 30);
        QTest::newRow("button tagged as strip: last rule wins") << "button" << qint64(-10) << QRectF(0, 130, 320, 30);
        QTest::newRow("caption") << "label" << qint64(-20) << QRectF(10, 138, 300, 15);
        // The page number and page count are each 20 wide, at x 287 and x 300, overlapping by 7
        // points, and both are 30 high over the strip.
        QTest::newRow("page number") << "label" << qint64(-30) << QRectF(287, 130, 20, 30);
        QTest::newRow("page count") << "label" << qint64(-40) << QRectF(300, 130, 20, 30);
        QTest::newRow("plain view tagged as caption") << "view" << qint64(-20) << untouched;
        QTest::newRow("button tagged as caption") << "button" << qint64(-20) << QRectF(0, 0, 320, 160);
        QTest::newRow("other tag") << "label" << qint64(-50) << untouched;
    }
    void pageParts()
    {
        QFETCH(QString, kind);
        QFETCH(qint64, tag);
        QFETCH(QRectF, expected);
        PicSliderView slider(QRectF(0, 0, 320, 160), false);
        auto *page = new View(QRectF(0, 0, 50, 50), nullptr);
        QWidget *part = nullptr;
        if (kind == "button")
            part = new Button(page);
        else if (kind == "label")
            part = new Label(page);
        else
            part = new View(page);
        // setViewTag is used rather than setTag because the part is held as a QWidget of any of
        // the three kinds.
        setViewTag(part, tag);
        setFrame(part, QRectF(1, 2, 3, 4));
        slider.setImageViews(QList<QWidget *>{page});
        slider.loadData();
        QCOMPARE(frame(part), expected);
        // The page itself is sized to the slider's 320 by 160.
        QCOMPARE(frame(page), QRectF(0, 0, 320, 160));
    }

    void placedPagesKeepTheirFrames()
    {
        PicSliderView slider(QRectF(0, 0, 320, 160), false);
        slider.setImageViews(pages(3));
        slider.loadData();
        QWidget *first = slider.imageViews().at(0);
        // A placed page is moved by hand and the slider is reloaded; the page keeps the moved
        // frame.
        setFrame(first, QRectF(5, 5, 100, 100));
        slider.reloadData();
        QCOMPARE(frame(first), QRectF(5, 5, 100, 100));
        // Its parts are laid out again all the same.
        QCOMPARE(frame(first->findChild<Button *>()), QRectF(0, 0, 320, 160));
        // Page 2 has its frame at 2 × 320 after the reload.
        QCOMPARE(frame(slider.imageViews().at(2)), QRectF(640, 0, 320, 160));
        // Page indices -1 and 3 lie outside the three pages; nothing is checked after these calls,
        // so the test passes as long as they return.
        slider.loadScrollViewWithPage(-1);
        slider.loadScrollViewWithPage(3);
    }

    void dragStopsAndRestartsTheTimer()
    {
        QWidget window;
        window.resize(320, 568);
        auto *slider = new PicSliderView(QRectF(0, 0, 320, 160), false, &window);
        slider->setImageViews(pages(3));
        slider->loadData();
        window.show();
        QVERIFY(slider->isTimerRunning());

        slider->setTimerInterval(100); // one second once restarted: no turn while this test looks
        // Calling changePage with a null sender sets pageControlUsed; beginning a drag clears it
        // again and also stops the timer.
        slider->changePage(nullptr);
        QVERIFY(slider->pageControlUsed());
        slider->scrollView()->beginDrag();
        QVERIFY(!slider->pageControlUsed());
        QVERIFY(!slider->isTimerRunning());
        // Waits two default intervals, long enough for a running timer to have turned at least
        // once.
        QTest::qWait(MainQueue::scaledMilliseconds(5) * 2);
        QCOMPARE(slider->pageControl()->currentPage(), 0); // no turns while the finger is down
        // A 200-point drag ends on page 1, and the restarted timer takes the 100-second interval
        // set above.
        slider->scrollView()->dragBy(QPointF(200, 0));
        slider->scrollView()->endDrag(QPointF());
        QVERIFY(slider->isTimerRunning());
        QCOMPARE(slider->timer()->interval(), MainQueue::scaledMilliseconds(100));
        QTRY_COMPARE(slider->scrollView()->contentOffset(), QPointF(320, 0));
        QCOMPARE(slider->pageControl()->currentPage(), 1); // followed the finger
    }

    void sliderGoesWithItsTimerAndPages()
    {
        // The slider has no parent, so deleting it is the only thing that can destroy it.
        auto *slider = new PicSliderView(QRectF(0, 0, 320, 160), false);
        const QList<QWidget *> views = pages(3);
        slider->setImageViews(views);
        slider->loadData();
        QPointer<QTimer> timer = slider->timer();
        // Page 2 is not placed at load, so it has no parent; the slider still deletes it along
        // with itself and its timer.
        QPointer<QWidget> unplaced = views.at(2);
        QVERIFY(!unplaced->parentWidget());
        delete slider;
        QVERIFY(!timer);
        QVERIFY(!unplaced);
    }
};

QTEST_MAIN(TestNewsRow)
#include "tst_newsrow.moc"
