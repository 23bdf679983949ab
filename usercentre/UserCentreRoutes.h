#pragma once

#include "Site.h"

#include <QtGlobal>

class Page;

// Where the user centre and its lists lead outside their own pages.
class UserCentreRoutes
{
public:
    // The login page with its reference code (4 from the user centre and its lists).
    static void openUserLoginGen(Page *from, int userLoginReference);
    // The registration page, with no reference set.
    static void openUserRegisterGen(Page *from);
    static void openUserActivityListGen(Page *from);
    static void openUserForumTopicListGen(Page *from);
    static void openUserForumPostListGen(Page *from);
    // The printed newspaper's article page for the article id.
    static void openNewspaperArticleDetailGen(Page *from, quint64 newspaperArticleId);
    // Asks the shop for one product (the answer is not shown).
    static void askProduct(Page *from, const SitePtr &site, quint64 productId);
};
