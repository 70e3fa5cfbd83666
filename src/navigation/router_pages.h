#pragma once

#include "navigation/page_transition.h"
#include "navigation/route.h"
#include "navigation/router_redirects.h"
#include "navigation/router_stacks.h"

#include <QString>

#include <span>
#include <vector>

class Router;

namespace router_detail {

// Plans the pages a resolved location asks for and builds them into a
// transaction for the stacks: a go lays the chain onto the stacks from the
// bottom, keeping what it can; a push stacks the top page (wrapped in the
// shells it lacks). Nothing on the stacks changes until the transaction is
// applied.
class PageBuilder {
public:
    PageBuilder(Router* router, Route::Builder errorBuilder, PageTransition defaultTransition);

    // The page levels of `resolution`, root first; empty (with `failure`
    // set) when the location's route has no page.
    std::vector<PlanItem> plan(const Resolution& resolution, QString* failure) const;

    bool buildGo(Stack& root, const Resolution& resolution, Transaction& tx);
    // Stacks the resolution's page: into the shell already on screen when
    // the location belongs to it, else onto the stack reached, wrapped in new
    // instances of the shells it lacks. With `removing`, that entry (the top
    // of `removingStack`) leaves in the same step.
    bool buildPush(Stack& root, const Resolution& resolution, const CompletionPtr& completion,
        Stack* removingStack, Entry* removing, Transaction& tx);

    const PageTransition& defaultTransition() const { return _defaultTransition; }

private:
    bool planInto(const Resolution& resolution, Transaction& tx) const;
    bool buildInto(Stack& stack, std::span<const PlanItem> items, Transaction& tx);
    std::unique_ptr<Entry> buildEntry(const PlanItem& item, Transaction& tx);
    QWidget* buildErrorPage(const RouteState& state) const;

    Router* _router;
    Route::Builder _errorBuilder;
    PageTransition _defaultTransition;
};

} // namespace router_detail
