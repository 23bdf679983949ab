#pragma once

#include <QtGlobal>
#include <memory>

class Page;
class UserCarCollections;

// What start-up needs of the subsystems built on top of the core: the home page, the empty
// cart, and the news caches and home refresh of a return to the foreground; and the user
// centre and the newspaper article page, which pages below them open. The program's
// main provides them; tests provide stand-ins.
class ApplicationParts
{
public:
    virtual ~ApplicationParts() = default;
    virtual std::shared_ptr<UserCarCollections> makeEmptyCart() = 0;
    // The first page of the navigation stack (the home page, `DefaultGenV2`).
    virtual Page *makeHomePage() = 0;
    // Removes the cache folders of the news-document and picture-slider loaders.
    virtual void removeNewsCaches() = 0;
    // Sends the home page into its pull-down refresh (enterHeaderRefreshing, then headerRereshing).
    virtual void refreshHomePage(Page *homePage) = 0;
    // A new user centre (`UserCenterGen`), which a finished registration opens; none by default.
    virtual Page *makeUserCenterPage() { return nullptr; }
    // A new page of one printed-newspaper article, to be loaded by its id (`NewspaperArticleDetailGen`),
    // which search hits open; none by default.
    virtual Page *makeNewspaperArticlePage(quint64 /*newspaperArticleId*/) { return nullptr; }
};
