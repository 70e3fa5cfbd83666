#pragma once

#include <QString>

#include <functional>
#include <optional>

// What the global redirect reads for one navigation.
struct RedirectInput {
    QString path; // the location's path
    QString fullPath; // the matched chain's pattern; empty when nothing matched
    bool signedIn = false;
    bool postAuthInProgress = false;
};

// The global redirect: who may see which location. A signed-in user stays
// anywhere except "/" and (unless a sign-in page is routing them itself)
// "/login", which lead home; a signed-out user may only see the sign-in,
// contact, help, onboarding and e-mail collection patterns and is otherwise
// sent to "/login", `onSignedOutRedirect` being told the pattern first.
namespace redirect_rule {

std::optional<QString> evaluate(const RedirectInput& input, const std::function<QString()>& homeRoute,
    const std::function<void(const QString& fullPath, bool signedIn)>& onSignedOutRedirect = {});

// The file-log line written for a signed-out redirect.
QString signedOutLogLine(const QString& fullPath, bool signedIn);

} // namespace redirect_rule

// The route-level redirects of a few shell routes; each returns the location to
// go to, or none to stay.
namespace shell_redirects {

// "/dashboard" and "/scope": the breakpoint home on a narrow window when the
// pattern is exactly `ownPath`.
std::optional<QString> breakpointOnly(
    const QString& fullPath, const QString& ownPath, bool windowExpanded, const QString& breakpointHome);
// "/settings": "/settings/accounts" on an expanded window when the pattern is
// exactly "/settings".
std::optional<QString> settings(const QString& fullPath, bool windowExpanded);
// "/notifications": tab=approval leads to "/amplify" (filter=amplify) or "/approvals".
std::optional<QString> notifications(const QString& query);
// "/_dev/onboarding-lab": "/" in production unless the workspace is a demo.
std::optional<QString> devLab(bool production, bool demoWorkspace);
// "/broadcast/notifications" and "/pending-actions": "/approvals" with the
// query kept, every "filter=" written as "vesk=".
QString approvals(const QString& query);

} // namespace shell_redirects
