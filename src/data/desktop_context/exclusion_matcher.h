#pragma once

#include "data/desktop_context/desktop_context_models.h"

#include <QString>
#include <QStringList>

// The off-limits and watch-list tests the engine asks before it looks at a
// window and again once it knows the page's website. Identifiers, names,
// hosts and entries are compared trimmed and in lower case.
//
// Built in and not switchable: password managers, PIN-entry dialogs,
// keyrings and privilege prompts (Linux executables and window classes, the
// other desktops' executables and bundle identifiers), and the sign-in
// hosts of the big identity providers.
class ExclusionMatcher {
public:
    ExclusionMatcher() = default;
    explicit ExclusionMatcher(const DesktopContextSettings& settings);

    bool isAppExcluded(const QString& applicationId, const QString& name) const;
    bool isAppAllowed(const QString& applicationId, const QString& name) const;
    bool isDomainExcluded(const QString& host) const;
    bool isDomainAllowed(const QString& host) const;

    // The built-in lists (for the settings page's locked rows and tests).
    static const QStringList& builtInExecutables(); // exact, compared with the identifier
    static const QStringList& builtInLinuxApplications(); // exact, identifier or name (window class)
    static const QStringList& builtInPrefixes(); // the identifier begins with one
    static const QStringList& builtInLinuxPrefixes(); // the identifier or the name begins with one
    static const QStringList& builtInDomains();

private:
    QList<DesktopContextExclusion> _excludedApps;
    QStringList _excludedDomains;
    QList<DesktopContextExclusion> _allowedApps;
    QStringList _allowedDomains;
};

namespace desktop_context {
// A title that holds the words sign in or log in (apart, together or with a
// hyphen) as whole words, read as desktop_text::foldTitle() folds it.
bool isAuthWindowTitle(const QString& title);
DesktopApplicationType guessApplicationType(const QString& applicationId, const QString& name);
} // namespace desktop_context
