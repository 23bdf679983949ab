#pragma once

#include "ListPage.h"

// The printed newspaper's front page: the issue of a day, its pages as pictures.
class NewspaperPageGen : public ListPage
{
    Q_OBJECT
public:
    explicit NewspaperPageGen(QWidget *parent = nullptr);

    // Set by the opener.

    void viewDidLoad() override;
};
