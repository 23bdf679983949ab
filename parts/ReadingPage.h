#pragma once

#include "ListPage.h"
#include "ReaderActions.h"
#include "SharingKit.h"
#include "Site.h"
#include "TesseraAttributedLabelDelegate.h"

#include <QPointer>

class Button;
class CustomNavigationController;
class LoadingCover;
class ScrollView;
class TesseraAttributedLabel;
class View;

// A page that shows one record to read (a news document, an activity, a newspaper article):
// the site and the navigation it acts on, the reader's actions with the comments the page hands
// in (the page hears their answers itself), the loading cover until the record is laid out, the rich-text article, the
// in-app web page its links open, and the share sheet.
class ReadingPage : public ListPage, public TesseraAttributedLabelDelegate, public ReaderActions
{
    Q_OBJECT
public:
    ~ReadingPage() override;

    // Set by the page when its view loads.
    SitePtr site;
    // Up from the view's load until the record is laid out.
    QPointer<LoadingCover> viewOfLoading;

    // The cover goes up, the site is read and the custom navigation kept; the page builds its
    // title bar and asks for its record after this.
    void viewDidLoad() override;
    // The cover over the whole page.
    virtual void initLoading();
    void finishLoaded();
    // The share sheet has no loading view to show here.
    void showLoadingView(bool show);
    void btnClickOfbtnCancelShare(Button *sender);

protected:
    ReadingPage(ReaderActions::Kind kind, ReaderActions::Comments comments, ShownId shown, QWidget *parent);

    // The reader's bottom bar along the foot of the screen on every system; share runs the
    // page's own action.
    View *readerBottomBarAtFoot(std::function<void(Button *)> share);
    // The article's scroller in the page at the frame, its content `contentHeight` high until
    // the article is fitted; shown.
    ScrollView *makeArticleScroller(const QRectF &frame, double contentHeight);
    // The article label in the scroller's content: the font size given, ten points between
    // lines, the colour given.
    TesseraAttributedLabel *makeArticleLabel(QWidget *content, const char *name, double fontSize, qint64 colour);
    // The label fitted to its text at `left` and `top`, ten points short of the right edge, the
    // scroller's content reaching 50 below it; returns that content height.
    static double fitArticle(TesseraAttributedLabel *label, double left, double top, ScrollView *scrollView);
    // The address in the in-app web page, pushed over this one without the bar.
    void pushWebPage(const QString &address, quint64 refType = 0);
    // The share sheet for the record, its picture as ShareParts::showShareSheet takes it.
    void showRecordShareSheet(const SharingKit::Content &content, const QString &pictureAddress,
                              const QString &pictureCacheName);

    QPointer<CustomNavigationController> customNavigationController;
};
