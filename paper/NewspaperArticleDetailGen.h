#pragma once

#include "ListPage.h"
#include "Newspaper.h"
#include "NewspaperArticle.h"

// One article of the printed newspaper.
class NewspaperArticleDetailGen : public ListPage
{
    Q_OBJECT
public:
    explicit NewspaperArticleDetailGen(QWidget *parent = nullptr);

    // Set by the opener.
    NewspaperArticlePtr currentNewspaperArticle;
    quint64 currentNewspaperArticleId = 0;
    NewspaperPtr currentNewspaper;

    void viewDidLoad() override;
};
