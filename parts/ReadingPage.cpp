/*
 * Gives every record-reading page what they share. When the view loads, it raises the loading
 * cover and reads the site and the navigation. It also builds the bottom bar, the article scroller
 * and label, fits the article to its text, and opens the in-app web page and the share sheet.
 * ReaderActions receives the addresses of this page's site and customNavigationController members,
 * so its actions see the values set in viewDidLoad. finishLoaded takes the cover down.
 */
#include "ReadingPage.h"

#include "BaseGen.h"
#include "CustomNavigationController.h"
#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "InnerWebView.h"
#include "LoadingCover.h"
#include "PageBottomBar.h"
#include "Screen.h"
#include "ScrollView.h"
#include "ShareParts.h"
#include "TesseraAttributedLabel.h"
#include "View.h"

#include <limits>

ReadingPage::ReadingPage(ReaderActions::Kind kind, ReaderActions::Comments comments, ShownId shown, QWidget *parent)
    : ListPage(parent),
      ReaderActions(this, std::move(kind), std::move(comments), &site, std::move(shown),
                    &customNavigationController)
{
}

ReadingPage::~ReadingPage() = default;

void ReadingPage::viewDidLoad()
{
    ListPage::viewDidLoad();
    // The page's background is white from the start.
    initLoading();
    site = Site::fromConfig();
    // Previewed, the page is on no navigation stack.
    customNavigationController = qobject_cast<CustomNavigationController *>(navigationController());
}

void ReadingPage::initLoading()
{
    viewOfLoading = coverWholePage();
}

void ReadingPage::finishLoaded()
{
    takeDownCover();
}

void ReadingPage::showLoadingView(bool)
{
}

void ReadingPage::btnClickOfbtnCancelShare(Button *)
{
    if (BaseGen *gen = CustomNavigationController::baseGenOf(this))
        if (gen->viewOfShareBack)
            gen->viewOfShareBack->hide();
}

View *ReadingPage::readerBottomBarAtFoot(std::function<void(Button *)> share)
{
    // The bar is placed again at the very bottom of the screen, replacing the system-dependent y
    // that PageBottomBar::make chose.
    View *bar = readerBottomBar(std::move(share));
    const double B = PageBottomBar::height();
    setFrame(bar, QRectF(0, Screen::height() - B, Screen::width(), B));
    return bar;
}

ScrollView *ReadingPage::makeArticleScroller(const QRectF &frame, double contentHeight)
{
    auto *scroller = new ScrollView(this);
    scroller->setObjectName(QStringLiteral("scrollView"));
    setFrame(scroller, frame);
    scroller->setContentSize(QSizeF(Screen::width(), contentHeight));
    scroller->show();
    return scroller;
}

TesseraAttributedLabel *ReadingPage::makeArticleLabel(QWidget *content, const char *name, double fontSize,
                                                      qint64 colour)
{
    auto *label = new TesseraAttributedLabel(content);
    label->setObjectName(QLatin1String(name));
    label->setDelegate(this);
    label->show();
    label->setFont(Fonts::named(QStringLiteral("ArialMT"), fontSize));
    label->setLineSpacing(10);
    label->setTextColor(Format::GetColorWithHex(colour));
    return label;
}

double ReadingPage::fitArticle(TesseraAttributedLabel *label, double left, double top, ScrollView *scrollView)
{
    // Measured at the width it is shown at, so that the whole rendered text fits.
    const double W = Screen::width();
    // Ten points stay free at the right. For example, W = 375 and left = 15 give a width of 350; a
    // fitted height of 600 at top = 20 then gives a content height of 670.
    const double width = W - left - 10;
    const double fitted = label->sizeThatFits(QSizeF(width, std::numeric_limits<double>::max())).height();
    label->setFrame(QRectF(left, top, width, fitted));
    const double height = fitted + top + 50;
    if (scrollView)
        scrollView->setContentSize(QSizeF(W, height));
    return height;
}

void ReadingPage::pushWebPage(const QString &address, quint64 refType)
{
    NavigationController *stack = navigationController();
    if (!stack)
        return;
    auto *page = new InnerWebView;
    page->webUrl = address;
    page->refType = refType;
    stack->pushHidingBar(page, true);
}

void ReadingPage::showRecordShareSheet(const SharingKit::Content &content, const QString &pictureAddress,
                                       const QString &pictureCacheName)
{
    QPointer<ReadingPage> self(this);
    // The page may be gone by the time the picture loads or the sheet reports, so the callback
    // checks the guarded pointer first.
    ShareParts::showShareSheet(this, content, pictureAddress, pictureCacheName, [self](bool show) {
        if (self)
            self->showLoadingView(show);
    });
}
