#pragma once

#include "account_state/account_scope.h"

#include <QCoro/QCoroTask>

// The one way an account scope ends; sign-out (every end of a session) and
// the team switch call it. In this order: the data cache is cleared (all
// but the signed-in user), the session context cache is forgotten; at
// sign-out the acting team, the memberships and the focus held in memory
// are reset as well; then the scope itself ends (AccountScope::end: its
// objects are destroyed and every registered reset runs, features' parts
// among them); at a team switch the service locator is told last.
//
// At sign-out nothing is thrown. At a team switch a failure to clear the
// data cache reaches the caller, once everything else has run.
QCoro::Task<> endAccountScope(ScopeEnd reason);
