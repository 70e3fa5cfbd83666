#include "navigation/menu_sections.h"

#include "navigation/route_location.h"

#include <QHash>

namespace menu_sections {

namespace {

AreaLabel& areaLabelSource()
{
    static AreaLabel source;
    return source;
}

MenuItem item(const char* label, const char* route, const char* icon, const char* count = nullptr,
    const char* permission = nullptr)
{
    MenuItem entry;
    entry.label = QString::fromUtf8(label);
    entry.route = QString::fromUtf8(route);
    entry.iconAsset = QString::fromUtf8(icon);
    if (count)
        entry.countKey = QString::fromUtf8(count);
    if (permission)
        entry.permissionKey = QString::fromUtf8(permission);
    return entry;
}

MenuSection section(const char* title, QList<MenuItem> items)
{
    return MenuSection { QString::fromUtf8(title), std::move(items), std::nullopt, std::nullopt };
}

MenuSection areaSection(const char* key, QList<MenuItem> items)
{
    const QString areaKey = QString::fromUtf8(key);
    return MenuSection { areaSectionTitle(areaKey), std::move(items),
        QStringLiteral("/insight/area.") + areaKey, areaKey };
}

QHash<QString, QString> queryMap(const QString& query)
{
    QHash<QString, QString> map;
    for (const auto& [key, value] : route_location::parseQuery(query)) {
        if (!map.contains(key))
            map.insert(key, value);
    }
    return map;
}

bool underBase(const QString& path, const QString& base)
{
    return path == base
        || (path.startsWith(base) && path.size() > base.size() && path.at(base.size()) == u'/');
}

bool queryContained(const QString& entryQuery, const QHash<QString, QString>& current)
{
    for (const auto& [key, value] : route_location::parseQuery(entryQuery)) {
        if (!current.contains(key) || current.value(key) != value)
            return false;
    }
    return true;
}

} // namespace

void setAreaLabelSource(AreaLabel source)
{
    areaLabelSource() = std::move(source);
}

QString areaSectionTitle(const QString& areaKey)
{
    if (const AreaLabel& source = areaLabelSource()) {
        if (const auto label = source(areaKey))
            return label->toUpper();
    }
    static const QHash<QString, QString> labels {
        { QStringLiteral("money"), QStringLiteral("Money") },
        { QStringLiteral("sales"), QStringLiteral("Sales") },
        { QStringLiteral("customers"), QStringLiteral("Customers") },
        { QStringLiteral("messaging"), QStringLiteral("Messages") },
        { QStringLiteral("reputation"), QStringLiteral("Reputation") },
        { QStringLiteral("marketing"), QStringLiteral("Marketing") },
        { QStringLiteral("ops"), QStringLiteral("Operations") },
        { QStringLiteral("market"), QStringLiteral("Market") },
    };
    return labels.value(areaKey, areaKey).toUpper();
}

QList<MenuSection> notificationsMenuSections()
{
    return {
        section("WHAT NEEDS YOU",
            { item("Notifications", "/notifications", "notification.svg", "notificationsUnread"),
                item("Awaiting your approval", "/approvals", "post.svg", "broadcastsPending"),
                item("Requests to amplify", "/amplify", "post.svg", "amplifyRequests"),
                item("System Alerts", "/system-alerts", "notification.svg", "systemAlerts") }),
        section("REPORTS",
            { item("Daily Reports", "/reports/by-subject", "audit.svg"),
                item("Goals we are pursuing", "/reports/by-goal", "target.svg"),
                item("Your digital Mentions", "/reports/mentions", "mentions.svg", nullptr,
                    "analytics_access"),
                item("Your Social Media", "/reports/social", "social-media.svg", nullptr,
                    "analytics_access") }),
    };
}

QList<MenuSection> setupMenuSections()
{
    return {
        section("WHAT I KNOW ABOUT YOU",
            { item("About You", "/profile/research-context", "personalized.svg", nullptr, "research_view"),
                item("Playbooks", "/profile/playbooks", "notes.svg", "playbooks", "playbook_view"),
                item("Memory", "/profile/memory", "notes.svg", nullptr, "memory_view"),
                item("What you run", "/profile/operates-subjects", "target.svg", "operatesSubjects") }),
        section("WHAT I AM WATCHING",
            { item("Your Business", "/settings/accounts", "account.svg"),
                item("Rest of the World", "/rest-of-the-world", "website.svg") }),
        section("WHAT MATTERS TO YOU",
            { item("Goals", "/goals", "target.svg", "goals", "goals_view"),
                item("Decisions", "/decisions", "automated.svg", "decisions", "mandates_view") }),
        section("WHAT I AM DOING FOR YOU",
            { item("Scheduled check-ins", "/routines", "calendar.svg", "routines"),
                item("Follow-up plans", "/sequences", "automated.svg", "sequences"),
                item("Projects", "/projects", "folder.svg", "projects") }),
        section("YOUR CONFIGURATIONS",
            { item("Brand Kit", "/profile/brand-kit", "business.svg", nullptr, "brand_kit_view"),
                item("WhatsApp Templates", "/configurations/whatsapp-templates", "messaging.svg", nullptr,
                    "messaging_view"),
                item("Email Templates", "/configurations/email-templates", "email.svg", nullptr,
                    "messaging_view"),
                item("SMS Templates", "/configurations/sms-templates", "messaging.svg", nullptr,
                    "messaging_view"),
                item("Voice Templates", "/configurations/voice-templates", "mic.svg", nullptr,
                    "messaging_view") }),
        section("A FEW TIPS FOR YOU",
            { item("Prompts", "/profile/help/prompts", "magic.svg"),
                item("How-tos", "/profile/help/howtos", "faq.svg"),
                item("What I can make", "/profile/what-i-make", "magic.svg", nullptr, "skill_usage") }),
    };
}

QList<MenuSection> commandCenterMenuSections()
{
    return {
        section("WHAT I RUN FOR YOU",
            { item("Notes", "/notes", "notes.svg", "notes", "notes_management"),
                item("Documents", "/documents", "documents.svg", "documents", "files_management"),
                item("My Vesk Card", "/my-vesk-card", "qr_code.svg", nullptr, "leader_support_view") }),
        areaSection("money",
            { item("Invoices", "/invoices", "invoice.svg", nullptr, "analytics_access"),
                item("Cash Position", "/cash-position", "wallet.svg", nullptr, "analytics_access"),
                item("Cloud Spend", "/insight/cloud.detail?title=Cloud%20Spend", "cloud.svg", nullptr,
                    "analytics_access") }),
        areaSection("sales", { item("Pipeline", "/pipeline", "target.svg", nullptr, "contacts_view") }),
        areaSection("customers",
            { item("Customers", "/customers", "contact.svg", nullptr, "contacts_view"),
                item("Contacts", "/contacts", "contacts.svg", "contacts", "contacts_view") }),
        areaSection("messaging",
            { item("Messaging", "/messaging", "messaging.svg"),
                item("Emails", "/emails", "email.svg", nullptr, "messaging_view") }),
        areaSection("reputation", { item("Reviews", "/reviews", "star.svg", nullptr, "reviews_view") }),
        areaSection("marketing",
            { item("SM Activity", "/your-activity", "activity.svg"),
                item("Your SM Analytics", "/analytics", "analytics.svg", nullptr, "analytics_access"),
                item("My Broadcasts", "/broadcast/activity", "post.svg"),
                item("Campaigns", "/analytics/campaigns", "policy.svg", nullptr, "analytics_access"),
                item("Ads", "/ads", "campaign.svg", nullptr, "ads_view"),
                item("Supporters", "/my-supporters", "supporter.svg", "supporters", "supporters_view") }),
        areaSection("ops",
            { item("Tasks", "/tasks", "tasks.svg", "tasks", "task_view"),
                item("Calendar", "/calendar", "calendar.svg", nullptr, "calendar_view"),
                item("Team", "/team", "team.svg", "team", "team_view") }),
        areaSection("market",
            { item("Important Developments", "/updates", "updates.svg"),
                item("Leaders", "/my-leaders", "crown.svg", "leaders", "leader_support_view") }),
    };
}

QList<MenuSection> settingsMenuSections(bool administrator, std::function<void(QWidget*)> onUploadLogs)
{
    QList<MenuItem> diagnostics;
    if (administrator) {
        MenuItem upload = item("Upload Logs", "/settings/diagnostics/upload-logs", "export.svg");
        // Without a handler the entry must still never navigate to a page that does not exist.
        upload.onTap = onUploadLogs ? std::move(onUploadLogs) : [](QWidget*) {};
        diagnostics << upload;
    }
    diagnostics << item("Copy IDs", "/settings/diagnostics/copy", "version.svg");
    return {
        section("ACCOUNT",
            { item("Update Password", "/settings/privacy", "password.svg"),
                item("Notification settings", "/settings/notifications", "notification.svg"),
                item("AI and your data", "/settings/ai-and-your-data", "privacy.svg") }),
        section("DIAGNOSTICS", diagnostics),
        section("SYSTEM", { item("Theme", "/settings/theme", "settings.svg") }),
        section("SUPPORT", { item("Contact us", "/settings/contact", "help.svg") }),
    };
}

QList<MenuSection> drawerMenuSections(
    const QString& homeRoute, const std::function<bool(const QString& route)>& canOpen)
{
    MenuItem home = item("Home", "", "home.svg");
    home.route = homeRoute;
    QList<MenuItem> navigation { home, item("Updates", "/updates", "updates.svg") };
    for (MenuItem guarded : { item("Office", "/office", "office.svg"), item("Goals", "/goals", "target.svg"),
             item("Content", "/content", "conversation.svg") }) {
        if (canOpen && canOpen(guarded.route))
            navigation << guarded;
    }
    navigation << item("Profile", "/profile", "profile.svg");
    QList<MenuSection> sections { section("NAVIGATION", navigation) };
    for (const MenuSection& settings : settingsMenuSections(false)) {
        if (settings.title == QLatin1String("SUPPORT"))
            sections << settings;
    }
    return sections;
}

QList<MenuSection> filterByPermission(
    const QList<MenuSection>& sections, const std::function<bool(const QString& key)>& granted)
{
    QList<MenuSection> kept;
    for (const MenuSection& source : sections) {
        MenuSection filtered = source;
        filtered.items.clear();
        for (const MenuItem& entry : source.items) {
            if (!entry.permissionKey || (granted && granted(*entry.permissionKey)))
                filtered.items << entry;
        }
        if (!filtered.items.isEmpty())
            kept << filtered;
    }
    return kept;
}

bool isSelected(const MenuSection& section, const QString& entryRoute, const QString& location)
{
    const auto current = route_location::split(location);
    const auto currentQuery = queryMap(current.query);
    const int mark = entryRoute.indexOf(QLatin1Char('?'));
    const QString base = mark < 0 ? entryRoute : entryRoute.left(mark);
    if (!underBase(current.path, base))
        return false;
    if (mark >= 0)
        return queryContained(entryRoute.mid(mark + 1), currentQuery);
    for (const MenuItem& sibling : section.items) {
        const int siblingMark = sibling.route.indexOf(QLatin1Char('?'));
        if (siblingMark < 0 || sibling.route.left(siblingMark) != base)
            continue;
        if (queryContained(sibling.route.mid(siblingMark + 1), currentQuery))
            return false;
    }
    return true;
}

} // namespace menu_sections
