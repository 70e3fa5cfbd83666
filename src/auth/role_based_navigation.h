#pragma once

#include "data/account/session_context.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class AuthService;
struct NavigationContext;

// Which page is home, by who the user is to the system and by the width of
// the window.
class RoleBasedNavigation {
public:
    // Windows this wide (logical pixels) and wider are expanded.
    static constexpr int expandedMinWidth = 840;

    static const QString dashboard; // "/dashboard"
    static const QString unifiedHome; // "/unified-home"
    static const QString supporterHome; // "/supporter-home"
    static const QString teamSelector; // "/team-selector"
    static const QString onboardingWalker; // "/onboarding/walker"
    static const QString aiConsent; // "/onboarding/ai-consent"
    static const QString login; // "/login"

    // "/dashboard" when expanded, else "/unified-home".
    static QString homeForWidth(int windowWidth);
    static QString homeForBreakpoint(const NavigationContext& context);

    // The home of a session context: an owner goes to the onboarding walker
    // until onboarding is complete and then to the breakpoint home; a user
    // with no team goes to the supporter home when supporting a leader, else
    // to the walker; a team member goes to the breakpoint home.
    static QString homeOf(const SessionContext& session, int windowWidth);

    // From the held session context without a request; else the breakpoint
    // home while a team is current; else "/login".
    static QString getHomeRouteSync(
        const NavigationContext& context, const std::optional<SessionContext>& session);
    // The same with the shared AuthService's session context.
    static QString getHomeRouteSync(const NavigationContext& context);

    // After reading the session context once from the server.
    static QCoro::Task<QString> getHomeRoute(NavigationContext context, AuthService& auth);
    static QCoro::Task<QString> getHomeRoute(NavigationContext context);

    // Whether the narrow-screen drawer may offer an entry for `route`.
    static bool canAccessRoute(
        const NavigationContext& context, const QString& route, const std::optional<SessionContext>& session);
    static bool canAccessRoute(const NavigationContext& context, const QString& route);
};
