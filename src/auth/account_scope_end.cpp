#include "auth/account_scope_end.h"

#include "account_state/scope_context_view_model.h"
#include "account_state/service_locator.h"
#include "account_state/team_context_view_model.h"
#include "auth/session_context_cache.h"
#include "platform/data_cache.h"

#include <exception>

QCoro::Task<> endAccountScope(ScopeEnd reason)
{
    const bool signOut = reason == ScopeEnd::signOut;
    std::exception_ptr cacheFailure;
    try {
        DataCache::clearAll();
    } catch (...) {
        cacheFailure = std::current_exception();
    }
    SessionContextCache::clear();
    if (signOut) {
        try {
            TeamContextViewModel::instance().resetForSignOut();
        } catch (...) { }
        ScopeContextViewModel::instance().resetForSignOut();
    }
    co_await AccountScope::end(reason);
    if (!signOut) {
        ServiceLocator::instance().resetForTeamSwitch();
        if (cacheFailure)
            std::rethrow_exception(cacheFailure);
    }
}
