#pragma once

#include "NewspaperAllArticleListHeadViewDelegate.h"
#include "NewspaperPage.h"
#include "View.h"
#include "WeakRef.h"

#include <QPointer>

class Button;

// The header of one page's section in an issue's table of contents: a full-width button whose
// title names the page, over a line. A tap tells the delegate; whether the section is open is
// the delegate's to decide and is kept here.
class NewspaperAllArticleListHeadView : public View
{
    Q_OBJECT
public:
    // The table of contents makes its headers with an empty frame; the table sizes them.
    explicit NewspaperAllArticleListHeadView(const QRectF &frame, QWidget *parent = nullptr);

    WeakRef<NewspaperAllArticleListHeadViewDelegate> delegate;
    qint64 section = 0;
    bool open = false;
    QPointer<Button> backBtn;
    NewspaperPagePtr newspaperPage;

    // The button's action.
    void doSelected();
};
