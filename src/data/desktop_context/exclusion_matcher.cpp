#include "data/desktop_context/exclusion_matcher.h"

#include "data/desktop_context/desktop_context_text.h"

#include <QRegularExpression>

#include <array>

namespace {

QString norm(const QString& text)
{
    return text.trimmed().toLower();
}

bool entryMatches(const DesktopContextExclusion& entry, const QString& id, const QString& name)
{
    const QString value = norm(entry.value);
    const QString label = norm(entry.label);
    if (value.isEmpty() && label.isEmpty())
        return false;
    const auto hits = [&](const QString& candidate) {
        return !candidate.isEmpty() && (candidate == id || (!name.isEmpty() && candidate == name));
    };
    return hits(value) || hits(label);
}

bool domainMatches(const QString& host, const QString& domain)
{
    const QString d = norm(domain);
    if (d.isEmpty())
        return false;
    return host == d || host.endsWith(QLatin1Char('.') + d);
}

bool anyEntryMatches(const QList<DesktopContextExclusion>& entries, const QString& id, const QString& name)
{
    for (const DesktopContextExclusion& entry : entries) {
        if (entryMatches(entry, id, name))
            return true;
    }
    return false;
}

bool anyDomainMatches(const QStringList& domains, const QString& host)
{
    for (const QString& domain : domains) {
        if (domainMatches(host, domain))
            return true;
    }
    return false;
}

QStringList values(const QList<DesktopContextExclusion>& entries)
{
    QStringList list;
    for (const DesktopContextExclusion& entry : entries)
        list << entry.value;
    return list;
}

} // namespace

ExclusionMatcher::ExclusionMatcher(const DesktopContextSettings& settings)
    : _excludedApps(settings.excludedApps)
    , _excludedDomains(values(settings.excludedDomains))
    , _allowedApps(settings.allowedApps)
    , _allowedDomains(values(settings.allowedDomains))
{ }

const QStringList& ExclusionMatcher::builtInExecutables()
{
    static const QStringList list { QStringLiteral("1password.exe"),
        QStringLiteral("1password.browsersupport.exe"), QStringLiteral("bitwarden.exe"),
        QStringLiteral("keepass.exe"), QStringLiteral("keepassxc.exe"), QStringLiteral("lastpass.exe"),
        QStringLiteral("dashlane.exe"), QStringLiteral("nordpass.exe"), QStringLiteral("enpass.exe"),
        QStringLiteral("credentialuibroker.exe"), QStringLiteral("logonui.exe"),
        QStringLiteral("consent.exe"), QStringLiteral("sechealthui.exe"),
        // bundle identifiers
        QStringLiteral("com.1password.1password"), QStringLiteral("com.agilebits.onepassword7"),
        QStringLiteral("com.bitwarden.desktop"), QStringLiteral("org.keepassxc.keepassxc"),
        QStringLiteral("com.lastpass.lastpass"), QStringLiteral("in.sinew.enpass-desktop"),
        QStringLiteral("com.apple.keychainaccess"), QStringLiteral("com.apple.securityagent"),
        QStringLiteral("com.apple.passwords") };
    return list;
}

const QStringList& ExclusionMatcher::builtInLinuxApplications()
{
    // Executables, desktop ids and window classes, all lower case.
    static const QStringList list { QStringLiteral("1password"), QStringLiteral("bitwarden"),
        QStringLiteral("keepassxc"), QStringLiteral("org.keepassxc.keepassxc"), QStringLiteral("keepass2"),
        QStringLiteral("keepass"), QStringLiteral("enpass"), QStringLiteral("nordpass"),
        QStringLiteral("lastpass"), QStringLiteral("dashlane"), QStringLiteral("gnome-passwordsafe"),
        QStringLiteral("org.gnome.passwordsafe"), QStringLiteral("gopass"), QStringLiteral("qtpass"),
        QStringLiteral("seahorse"), QStringLiteral("org.gnome.seahorse.application"),
        QStringLiteral("kwalletmanager5"), QStringLiteral("kwalletmanager"), QStringLiteral("kwalletd5"),
        QStringLiteral("kwalletd6"), QStringLiteral("gnome-keyring-daemon"), QStringLiteral("gcr-prompter"),
        QStringLiteral("gcr-viewer"), QStringLiteral("pkexec"), QStringLiteral("lxpolkit"),
        QStringLiteral("mate-polkit"), QStringLiteral("ssh-askpass"), QStringLiteral("ksshaskpass"),
        QStringLiteral("x11-ssh-askpass"), QStringLiteral("gnome-ssh-askpass"), QStringLiteral("lxqt-sudo"),
        QStringLiteral("kdesu"), QStringLiteral("gksu"), QStringLiteral("zenity-password") };
    return list;
}

const QStringList& ExclusionMatcher::builtInPrefixes()
{
    static const QStringList list { QStringLiteral("keeper"), QStringLiteral("com.dashlane."),
        QStringLiteral("com.nordpass.") };
    return list;
}

const QStringList& ExclusionMatcher::builtInLinuxPrefixes()
{
    // PIN-entry dialogs (pinentry-gtk-2, pinentry-qt...), polkit agents
    // (polkit-gnome-authentication-agent-1, polkit-kde-authentication-agent-1...).
    static const QStringList list { QStringLiteral("pinentry"), QStringLiteral("polkit-"),
        QStringLiteral("org.kde.polkit-"), QStringLiteral("keepassxc") };
    return list;
}

const QStringList& ExclusionMatcher::builtInDomains()
{
    static const QStringList list { QStringLiteral("accounts.google.com"),
        QStringLiteral("login.microsoftonline.com"), QStringLiteral("login.live.com"),
        QStringLiteral("signin.aws.amazon.com"), QStringLiteral("okta.com"), QStringLiteral("onelogin.com"),
        QStringLiteral("id.atlassian.com"), QStringLiteral("auth0.com"), QStringLiteral("duosecurity.com") };
    return list;
}

bool ExclusionMatcher::isAppExcluded(const QString& applicationId, const QString& name) const
{
    const QString id = norm(applicationId);
    const QString n = norm(name);
    if (id.isEmpty() && n.isEmpty())
        return false;
    if (!id.isEmpty()) {
        if (builtInExecutables().contains(id))
            return true;
        for (const QString& prefix : builtInPrefixes()) {
            if (id.startsWith(prefix))
                return true;
        }
    }
    for (const QString& candidate : { id, n }) {
        if (candidate.isEmpty())
            continue;
        if (builtInLinuxApplications().contains(candidate))
            return true;
        for (const QString& prefix : builtInLinuxPrefixes()) {
            if (candidate.startsWith(prefix))
                return true;
        }
    }
    return anyEntryMatches(_excludedApps, id, n);
}

bool ExclusionMatcher::isAppAllowed(const QString& applicationId, const QString& name) const
{
    const QString id = norm(applicationId);
    const QString n = norm(name);
    if (id.isEmpty() && n.isEmpty())
        return false;
    return anyEntryMatches(_allowedApps, id, n);
}

bool ExclusionMatcher::isDomainExcluded(const QString& host) const
{
    const QString h = norm(host);
    if (h.isEmpty())
        return false;
    return anyDomainMatches(builtInDomains(), h) || anyDomainMatches(_excludedDomains, h);
}

bool ExclusionMatcher::isDomainAllowed(const QString& host) const
{
    const QString h = norm(host);
    if (h.isEmpty())
        return false;
    return anyDomainMatches(_allowedDomains, h);
}

namespace desktop_context {

bool isAuthWindowTitle(const QString& title)
{
    if (title.trimmed().isEmpty())
        return false;
    static const QRegularExpression pattern(
        QStringLiteral("\\b(sign[\\s-]?in|log[\\s-]?in)\\b"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch found = pattern.match(desktop_text::foldTitle(title));
    // A title that cannot be searched is kept out like a sign-in window.
    return !found.isValid() || found.hasMatch();
}

DesktopApplicationType guessApplicationType(const QString& applicationId, const QString& name)
{
    struct Kind {
        DesktopApplicationType type;
        std::initializer_list<const char*> keywords;
    };
    static const std::array<Kind, 8> kinds { {
        { DesktopApplicationType::browser,
            { "chrome", "msedge", "firefox", "safari", "opera", "brave", "arc", "vivaldi", "iexplore" } },
        { DesktopApplicationType::email, { "outlook", "thunderbird", "airmail", "spark", "mail.exe" } },
        { DesktopApplicationType::document, { "winword", "word.exe", "pages", "notion", "docs.exe" } },
        { DesktopApplicationType::spreadsheet, { "excel", "numbers", "sheets", "calc.exe" } },
        { DesktopApplicationType::ide,
            { "code.exe", "idea", "pycharm", "webstorm", "clion", "rider", "xcode", "sublime", "atom",
                "devenv", "android studio", "rustrover" } },
        { DesktopApplicationType::terminal,
            { "cmd.exe", "powershell", "windowsterminal", "iterm", "conhost", "bash" } },
        { DesktopApplicationType::chat,
            { "slack", "teams", "discord", "zoom", "telegram", "whatsapp", "messages.exe" } },
        { DesktopApplicationType::design,
            { "figma", "sketch", "illustrator", "photoshop", "xd.exe", "canva" } },
    } };
    const QString id = applicationId.toLower();
    const QString n = name.toLower();
    for (const Kind& kind : kinds) {
        for (const char* keyword : kind.keywords) {
            const QLatin1String k(keyword);
            if (id.contains(k) || n.contains(k))
                return kind.type;
        }
    }
    return DesktopApplicationType::other;
}

} // namespace desktop_context
