#pragma once

#include "data/account/session_context.h"

struct NavigationContext;

// Runs once after a successful sign-in (and after the AI-consent page) with
// the session context just read: sets the team the user acts for when that
// is clear and opens the first page. Navigates only while the signing-in
// page is still mounted.
class PostAuthNavigation {
public:
    static void handlePostAuth(const NavigationContext& context, const SessionContext& session);
};
