#include "data/core/help_topic.h"

namespace help_topic {

namespace {
struct Entry {
    HelpTopic topic;
    const char* name;
    const char* label;
    QStringList prefixes;
};

const QList<Entry>& entries()
{
    static const QList<Entry> table {
        { HelpTopic::goalsStrategy, "goalsStrategy", "Goals & strategy",
            { "/goals", "/strategies", "/decisions" } },
        { HelpTopic::watching, "watching", "Watching & alerts",
            { "/input-streams", "/subjects", "/profile/competitors", "/profile/operates-subjects",
                "/mentions", "/cameras", "/audit" } },
        { HelpTopic::dashboard, "dashboard", "Dashboard", { "/dashboard", "/updates", "/your-activity" } },
        { HelpTopic::approvals, "approvals", "Approvals", { "/approvals" } },
        { HelpTopic::checkIns, "checkIns", "Check-ins", { "/digests", "/digest", "/routines" } },
        { HelpTopic::messaging, "messaging", "Messaging", { "/messaging", "/sequences", "/configurations" } },
        { HelpTopic::office, "office", "Tasks & calendar", { "/tasks", "/calendar", "/notes", "/projects" } },
        { HelpTopic::publishing, "publishing", "Publishing", { "/broadcast", "/reviews" } },
        { HelpTopic::teamSupporters, "teamSupporters", "Team & supporters",
            { "/team", "/my-leaders", "/my-supporters", "/contacts", "/associates", "/my-vesk-card" } },
        { HelpTopic::analytics, "analytics", "Analytics", { "/analytics", "/reports" } },
        { HelpTopic::ads, "ads", "Ads", { "/ads" } },
        { HelpTopic::money, "money", "Money & customers", { "/pipeline" } },
        { HelpTopic::personalizing, "personalizing", "Personalizing Vesk",
            { "/profile/playbooks", "/profile/memory" } },
        { HelpTopic::research, "research", "Research", { "/profile/research-context" } },
        { HelpTopic::documents, "documents", "Documents", { "/documents" } },
        { HelpTopic::creating, "creating", "Things Vesk makes for you",
            { "/profile/brand-kit", "/profile/what-i-make" } },
        { HelpTopic::accounts, "accounts", "Accounts", { "/settings/accounts" } },
    };
    return table;
}

const Entry& entryOf(HelpTopic topic)
{
    return entries().at(int(topic));
}
} // namespace

const QList<HelpTopic>& all()
{
    static const QList<HelpTopic> topics = [] {
        QList<HelpTopic> list;
        for (const Entry& e : entries())
            list << e.topic;
        return list;
    }();
    return topics;
}

QString name(HelpTopic topic)
{
    return QString::fromLatin1(entryOf(topic).name);
}

std::optional<HelpTopic> fromName(const QString& name)
{
    for (const Entry& e : entries()) {
        if (name == QLatin1String(e.name))
            return e.topic;
    }
    return std::nullopt;
}

QString label(HelpTopic topic)
{
    return QString::fromUtf8(entryOf(topic).label);
}

QStringList routePrefixes(HelpTopic topic)
{
    return entryOf(topic).prefixes;
}

QString allTopicsLabel()
{
    return QStringLiteral("All topics");
}

} // namespace help_topic

std::optional<HelpTopic> routeToHelpTopic(const QString& path)
{
    for (HelpTopic topic : help_topic::all()) {
        for (const QString& prefix : help_topic::routePrefixes(topic)) {
            if (path == prefix)
                return topic;
            if (path.startsWith(prefix) && path.size() > prefix.size()) {
                const QChar next = path.at(prefix.size());
                if (next == QLatin1Char('/') || next == QLatin1Char('?'))
                    return topic;
            }
        }
    }
    return std::nullopt;
}

QString helpCentreLocationFor(const QString& path)
{
    const std::optional<HelpTopic> topic = routeToHelpTopic(path);
    if (!topic)
        return QStringLiteral("/profile/help");
    return QStringLiteral("/profile/help?topic=") + help_topic::name(*topic);
}
