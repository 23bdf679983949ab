#pragma once

#include "ListPage.h"
#include "Newspaper.h"
#include "NewspaperPageCollections.h"

// The table of contents of an issue.
class NewspaperAllArticleListGen : public ListPage
{
    Q_OBJECT
public:
    explicit NewspaperAllArticleListGen(QWidget *parent = nullptr);

    // Set by the opener.
    NewspaperPtr currentNewspaper;
    NewspaperPageCollectionsPtr currentNewspaperPageCollections;

    void viewDidLoad() override;
};
