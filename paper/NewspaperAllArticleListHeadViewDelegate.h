#pragma once

#include "WeakRef.h"

class NewspaperAllArticleListHeadView;

// Hears the taps on the section headers of an issue's table of contents.
class NewspaperAllArticleListHeadViewDelegate : public Referable
{
public:
    virtual void selectedWith(NewspaperAllArticleListHeadView *view) = 0;
};
