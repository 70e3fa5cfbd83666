#pragma once

#include "data/account/session_context.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

class AuthService;
struct NavigationContext;

// The steps the sign-in pages share after the server accepted a sign-in.
namespace sign_in_routing {

inline constexpr int sessionAttempts = 3;

// Up to three single tries of the session context, `pause` apart (none after
// the last); a failed try is logged with the attempt number, not passed on.
// Stops early when `stillWanted` answers false.
QCoro::Task<std::optional<SessionContext>> fetchSessionContextWithRetry(
    AuthService& auth, std::chrono::milliseconds pause, std::function<bool()> stillWanted);

// Opens the first page: the post-sign-in routing for a known session
// context; without one the onboarding walker for a user whose onboarding is
// pending, else the home route that role-based navigation finds. Navigates
// only while the page is mounted.
QCoro::Task<> routeAfterSignIn(
    NavigationContext navigation, std::optional<SessionContext> session, AuthService& auth);

} // namespace sign_in_routing
