#pragma once

#include "ApplicationParts.h"

// Stands in for the subsystems start-up would need, for tests and benchmarks that run the
// application delegate without them: no home page, no cart, nothing to refresh or remove.
class NoParts : public ApplicationParts
{
public:
    std::shared_ptr<UserCarCollections> makeEmptyCart() override { return nullptr; }
    Page *makeHomePage() override { return nullptr; }
    void removeNewsCaches() override {}
    void refreshHomePage(Page *) override {}
};
