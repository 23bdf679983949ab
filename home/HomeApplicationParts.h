#pragma once

#include "ApplicationParts.h"

// Start-up's parts that live above the core: the home page, the empty cart, and the news
// caches and home refresh of a return to the foreground.
class HomeApplicationParts : public ApplicationParts
{
public:
    std::shared_ptr<UserCarCollections> makeEmptyCart() override;
    Page *makeHomePage() override;
    void removeNewsCaches() override;
    void refreshHomePage(Page *homePage) override;
    Page *makeUserCenterPage() override;
    Page *makeNewspaperArticlePage(quint64 newspaperArticleId) override;
};
