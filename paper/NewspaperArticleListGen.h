#pragma once

#include "ListPage.h"
#include "NewspaperPage.h"

// The articles of one page of an issue.
class NewspaperArticleListGen : public ListPage
{
    Q_OBJECT
public:
    explicit NewspaperArticleListGen(QWidget *parent = nullptr);

    // Set by the opener.
    NewspaperPagePtr currentNewspaperPage;
    qint64 currentNewspaperPageIndex = 0;

    void viewDidLoad() override;
};
