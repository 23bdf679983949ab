#pragma once

// The skeleton of a page that lists what the portal sends: its title bar with the back button,
// its loading cover, its lists with pull-down and pull-up, and the end of a load. A list page
// is written from it in a few lines; for instance a channel's news, ten a page:
//
//   class ChannelNews : public ListPage, public DocumentNewsDataDelegate
//   {
//       PagedList<DocumentNewsPtr> news{10};
//       NewsListSource rows{"DocumentNewsListCell1", NewsRowStyle::homeColumns()};
//       std::shared_ptr<DocumentNewsData> loader;
//       ChannelPtr channel;
//
//       void viewDidLoad() override
//       {
//           buildTitleBar(channel->ChannelName);
//           rows.documents = [this]() -> const QList<DocumentNewsPtr> & { return news.rows(); };
//           TableView *table = addList(this, contentFrame(), &rows, Pull::DownAndUp);
//           table->registerCellClass("DocumentNewsListCell1", ...);
//           makeLoader(loader, static_cast<DocumentNewsDataDelegate *>(this));
//           showCover();
//           load();
//       }
//       void load() { news.asking(channel.get()); loader->GetListOfChannel(site, news.pageIndex(), ...); }
//       void headerRereshing() override { news.restart(); load(); }
//       void footerRereshing() override { news.advance(); load(); }
//       void ReturnDocumentNewsCollectionsOfChannel(const DocumentNewsCollectionsPtr &list, qint64, qint64,
//                                                   const ChannelPtr &asked) override
//       {
//           news.receive(asked.get(), list->ArrayList);
//           finishLoading(lists().first());
//       }
//   };
//
// A request that fails reaches RequestFailed, which takes the cover down and ends the pulls:
// the page keeps what it showed and the person can pull again. When the cover was still up
// (nothing shown yet), or the cover gave up waiting, the page says that its content could not
// be loaded rather than stay blank without a word; a list the page makes after that (to pull
// again) lies below the text, as one made while the cover is up lies below the cover.

#include "LoadingCover.h"
#include "Page.h"
#include "PagedList.h"
#include "PortalDataDelegate.h"
#include "TableSource.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class Button;
class CustomNavigationController;
class Label;
class View;

class ListPage : public Page, public virtual PortalDataDelegate
{
    Q_OBJECT
public:
    explicit ListPage(QWidget *parent = nullptr);
    ~ListPage() override;

    // The controls of the title bar the page built, its own (the chrome builder keeps only
    // the last bar it built).
    struct TitleBar
    {
        QPointer<View> bar;
        QPointer<Button> back;
        QPointer<Label> title;
        QPointer<Button> fontSize;
        QPointer<Button> share;
        QPointer<Button> refresh;
    };
    // Builds the shared title bar into the page with the title; its back button runs
    // btnClickOfbuttonOfBack. The optional buttons stay hidden until the page shows them.
    // Nothing without a chrome builder on the navigation stack.
    const TitleBar &buildTitleBar(const QString &title);
    // The same, and the custom navigation the page sits on, which the page keeps in `stack`.
    const TitleBar &buildTitleBar(const QString &title, QPointer<CustomNavigationController> &stack);
    const TitleBar &titleBar() const { return m_titleBar; }
    // Pops the page, animated.
    virtual void btnClickOfbuttonOfBack(Button *sender);

    // Below the status and title bars, the rest of the screen.
    static QRectF contentFrame();

    // The loading cover, made at the first call with that frame and kept.
    LoadingCover *cover(const QRectF &frame);
    // Shows the cover in the host at the frame (the page below its title bar by default).
    void showCover(QWidget *host, const QRectF &frame);
    void showCover() { showCover(this, contentFrame()); }
    // Shows the cover over the whole page, title bar and back button included.
    LoadingCover *coverWholePage();
    // A control of the page that stays in sight and at hand through the cover: the title bar's
    // back is one from the start; pages add the back of their bottom bar.
    void letThroughCover(QWidget *control);
    // Takes the cover down; a load-failed text shown goes with it, as something new is shown.
    void takeDownCover();

    // What a page whose content could not be loaded says in its middle.
    static const QString LoadFailedText; // "内容加载失败，请检查网络后重试"
    // The cover goes, the pulls end and LoadFailedText shows in the middle of the content; taps
    // go through it to what lies below (a list to pull again, the bars).
    void showLoadFailed();
    // The text, when the page showed it at least once.
    Label *loadFailedLabel() const;

    enum class Pull { None, Down, DownAndUp };
    // A list in `parent` at the frame, its rows from `source` (which the page keeps), with the
    // pull controls asked for: pulling down runs headerRereshing, pulling up
    // footerRereshing.
    TableView *addList(QWidget *parent, const QRectF &frame, TableSource *source, Pull pull);
    // A list as the pages show one: as addList makes it, named, without separators, on the
    // background when one is given, its rows made by `make` under the identifier; shown.
    using RowFactory = std::function<TableViewCell *(const QString &identifier)>;
    TableView *addRowList(QWidget *parent, const QRectF &frame, TableSource *source, Pull pull, const char *name,
                          const char *identifier, RowFactory make, const QColor &background = QColor());
    QList<TableView *> lists() const;
    virtual void headerRereshing() {}
    virtual void footerRereshing() {}
    void endRefreshing();
    enum class PullEnd { Header, Footer };
    // That end's pull control of the list stops after `seconds`, whatever the answer; with
    // `reload` the list first shows what it holds by then. Nothing when the page or list is gone.
    void endPullLater(TableView *table, PullEnd end, double seconds, bool reload = false);
    // The end of a load: the cover goes, the pulls end and the list shows what it now holds.
    void finishLoading(TableView *reload);
    // The same for a list with a text that says it is empty: the text shows, on top, when
    // `empty`.
    void finishLoading(TableView *reload, Label *emptyText, bool empty);
    // The cover goes and the list shows what it holds; `make` makes the list first when the
    // page has none yet.
    void showList(const QPointer<TableView> &list, const std::function<void()> &make);
    // The centred grey text of a list with nothing in it, hidden until the list turns out empty.
    Label *makeEmptyLabel(const QString &text);
    // A request of the list that will bring no answer: a page that waited behind it shows now.
    template <class Row>
    static void dropRequest(PagedList<Row> &list, const void *request, TableView *table)
    {
        if (list.failed(request) && table)
            table->reloadData();
    }

    void RequestFailed(const BaseData *loader) override;

protected:
    // Makes the loader when there is none yet, with the page as its delegate.
    template <class Loader, class Delegate>
    static void makeLoader(std::shared_ptr<Loader> &loader, Delegate *delegate)
    {
        if (!loader)
            renewLoader(loader, delegate);
    }
    // A new loader in its place, with the page as its delegate; one still on its way stays
    // alive on its own until it has answered.
    template <class Loader, class Delegate>
    static void renewLoader(std::shared_ptr<Loader> &loader, Delegate *delegate)
    {
        loader = std::make_shared<Loader>();
        loader->delegate.reset(delegate);
    }

private:
    // Lays a list made now below the loading cover and the load-failed text, when either is
    // shown beside it.
    void keepBelowCover(QWidget *made);

    TitleBar m_titleBar;
    QPointer<LoadingCover> m_cover;
    QPointer<Label> m_loadFailed;
    QList<QPointer<QWidget>> m_coverWayOut;
    QList<QPointer<TableView>> m_lists;
};
