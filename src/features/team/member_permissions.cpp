#include "features/team/member_permissions.h"

namespace member_permissions {

namespace {

Row row(const char* key, const char* label, const char* turnsOn, bool member, bool viewer)
{
    return Row { QString::fromLatin1(key), QString::fromUtf8(label),
        turnsOn ? std::optional<QString>(QString::fromLatin1(turnsOn)) : std::nullopt, member, viewer };
}

} // namespace

const QStringList& savedOrder()
{
    static const QStringList keys { "ai_chat", "content_management", "content_approval", "team_management",
        "team_view", "task_management", "task_view", "calendar_management", "calendar_view",
        "analytics_access", "analytics_export", "social_media_management", "social_media_view",
        "social_media_accounts_management", "notes_management", "notes_view", "files_management",
        "files_view", "supporters_management", "supporters_view", "contacts_management", "contacts_view",
        "contact_lists_management", "contact_lists_view", "mandates_management", "mandates_view",
        "goals_management", "goals_view", "competitors_management", "competitors_view", "profile_view",
        "profile_manage", "research_management", "research_view", "prompts_management", "prompts_view",
        "digest_view", "messaging_view", "messaging_management", "reviews_view", "reviews_manage",
        "strategies_view", "strategies_management", "subjects_view", "subjects_management", "ads_view",
        "ads_management", "engagement_view", "engagement_management", "playbook_view", "playbook_management",
        "memory_view", "memory_management", "leader_support_view", "leader_support_manage" };
    return keys;
}

const QList<Group>& groups()
{
    static const QList<Group> table {
        { QStringLiteral("Office"),
            { row("task_view", "View tasks", nullptr, true, true),
                row("task_management", "Assign and manage tasks", "task_view", false, false),
                row("calendar_view", "View calendar", nullptr, true, true),
                row("calendar_management", "Manage calendar events", "calendar_view", false, false),
                row("notes_view", "View notes", nullptr, true, true),
                row("notes_management", "Manage notes", "notes_view", true, false),
                row("files_view", "View files", nullptr, true, true),
                row("files_management", "Manage files", "files_view", true, false) } },
        { QStringLiteral("Team"),
            { row("team_view", "View the team", nullptr, true, true),
                row("team_management", "Invite and remove team members", "team_view", false, false),
                row("supporters_view", "View supporters", nullptr, false, false),
                row("supporters_management", "Manage supporters", "supporters_view", false, false) } },
        { QStringLiteral("Contacts"),
            { row("contacts_view", "View contacts", nullptr, true, true),
                row("contacts_management", "Manage contacts", "contacts_view", false, false),
                row("contact_lists_view", "View contact lists", nullptr, true, true),
                row("contact_lists_management", "Manage contact lists", "contact_lists_view", false,
                    false) } },
        { QStringLiteral("Vesk"),
            { row("mandates_view", "View decisions", nullptr, true, true),
                row("mandates_management", "Manage decisions", "mandates_view", false, false),
                row("strategies_view", "View strategies", nullptr, true, true),
                row("strategies_management", "Manage strategies", "strategies_view", true, false),
                row("goals_view", "View goals", nullptr, true, true),
                row("goals_management", "Manage goals", "goals_view", false, false),
                row("subjects_view", "View subjects", nullptr, true, true),
                row("subjects_management", "Manage subjects", "subjects_view", false, false),
                row("competitors_view", "View competitors", nullptr, true, true),
                row("competitors_management", "Manage competitors", "competitors_view", false, false) } },
        { QStringLiteral("Updates"),
            { row("messaging_view", "View messaging setup", nullptr, true, true),
                row("messaging_management", "Manage messaging credentials", "messaging_view", false, false),
                row("reviews_view", "View reviews", nullptr, true, true),
                row("reviews_manage", "Approve and edit review replies", "reviews_view", true, false),
                row("engagement_view", "View public comments", nullptr, true, true),
                row("engagement_management", "Approve and edit comment replies", "engagement_view", true,
                    false),
                row("ads_view", "View ad campaigns", nullptr, true, true),
                row("ads_management", "Manage ads and approve spend", "ads_view", true, false),
                row("social_media_view", "View social data", nullptr, true, true),
                row("social_media_management", "Manage social tracking", "social_media_view", false, false),
                row("social_media_accounts_management", "Connect and disconnect social accounts", nullptr,
                    false, false) } },
        { QStringLiteral("Analytics"),
            { row("analytics_access", "View analytics", nullptr, false, false),
                row("analytics_export", "Export analytics reports", nullptr, false, false) } },
        { QStringLiteral("Your knowledge"),
            { row("profile_view", "View your profile", nullptr, true, true),
                row("profile_manage", "Edit your profile", "profile_view", false, false),
                row("research_view", "View research data", nullptr, true, true),
                row("research_management", "Edit research data", "research_view", false, false),
                row("playbook_view", "View playbooks", nullptr, true, true),
                row("playbook_management", "Edit playbooks", "playbook_view", false, false),
                row("memory_view", "View memory", nullptr, true, true),
                row("memory_management", "Confirm auto-captured memory", "memory_view", true, false),
                row("prompts_view", "View AI prompts", nullptr, true, true),
                row("prompts_management", "Edit AI prompts", "prompts_view", false, false) } },
        { QStringLiteral("AI and content"),
            { row("ai_chat", "Use AI Chat on your behalf", nullptr, true, false),
                row("digest_view", "View digests", nullptr, true, true),
                row("content_management", "Create and edit content", nullptr, false, false),
                row("content_approval", "Approve content", nullptr, false, false) } },
        { QStringLiteral("Leader support"),
            { row("leader_support_view", "View leaders you support", nullptr, true, false),
                row("leader_support_manage", "Pledge support on your behalf", "leader_support_view", false,
                    false) } },
    };
    return table;
}

QString roleDescription(const QString& role)
{
    if (role == QLatin1String("ADMIN"))
        return QStringLiteral("Full access — can manage everything on your behalf.");
    if (role == QLatin1String("MEMBER"))
        return QStringLiteral("Day-to-day access — can see and act on most things.");
    if (role == QLatin1String("VIEWER"))
        return QStringLiteral("Read-only — can see what is happening, cannot change it.");
    return {};
}

} // namespace member_permissions

namespace {

// Manage key to view key, and back.
const QHash<QString, QString>& viewOf()
{
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> m;
        for (const member_permissions::Group& g : member_permissions::groups()) {
            for (const member_permissions::Row& r : g.rows) {
                if (r.turnsOn)
                    m.insert(r.key, *r.turnsOn);
            }
        }
        return m;
    }();
    return map;
}

} // namespace

MemberPermissionFlags::MemberPermissionFlags()
{
    for (const QString& key : member_permissions::savedOrder())
        _flags.insert(key, false);
}

MemberPermissionFlags MemberPermissionFlags::fromRecord(const Json& permissions)
{
    MemberPermissionFlags flags;
    if (!permissions.is_object())
        return flags;
    for (const QString& key : member_permissions::savedOrder()) {
        const Json* value = json::find(permissions, key.toStdString().c_str());
        flags._flags[key] = value && value->is_boolean() && value->get<bool>();
    }
    return flags;
}

bool MemberPermissionFlags::isLocked(const QString& key) const
{
    for (auto it = viewOf().cbegin(); it != viewOf().cend(); ++it) {
        if (it.value() == key && isOn(it.key()))
            return true;
    }
    return false;
}

void MemberPermissionFlags::set(const QString& key, bool on)
{
    if (!_flags.contains(key) || isLocked(key))
        return;
    _flags[key] = on;
    if (on) {
        if (const auto view = viewOf().constFind(key); view != viewOf().cend())
            _flags[*view] = true;
        return;
    }
    for (auto it = viewOf().cbegin(); it != viewOf().cend(); ++it) {
        if (it.value() == key)
            _flags[it.key()] = false;
    }
}

bool MemberPermissionFlags::applyRole(const QString& role)
{
    const bool admin = role == QLatin1String("ADMIN");
    const bool member = role == QLatin1String("MEMBER");
    const bool viewer = role == QLatin1String("VIEWER");
    if (!admin && !member && !viewer)
        return false;
    for (const member_permissions::Group& g : member_permissions::groups()) {
        for (const member_permissions::Row& r : g.rows)
            _flags[r.key] = admin || (member ? r.memberDefault : r.viewerDefault);
    }
    return true;
}

int MemberPermissionFlags::grantedCount() const
{
    int on = 0;
    for (const QString& key : member_permissions::savedOrder())
        on += isOn(key) ? 1 : 0;
    return on;
}

QString MemberPermissionFlags::countText() const
{
    return QString::number(grantedCount()) + QStringLiteral(" of ")
        + QString::number(member_permissions::savedOrder().size()) + QStringLiteral(" granted");
}

QList<std::pair<QString, bool>> MemberPermissionFlags::saved() const
{
    QList<std::pair<QString, bool>> out;
    for (const QString& key : member_permissions::savedOrder())
        out << std::pair { key, isOn(key) };
    return out;
}
