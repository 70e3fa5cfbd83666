#include "features/team/team_view_models.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "base/url_utils.h"
#include "data/core/task_status.h"

#include <QHash>
#include <QPointer>

TeamPageViewModel::TeamPageViewModel(TeamServices services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
{ }

void TeamPageViewModel::load()
{
    runDetached(doLoad());
}

const QList<TeamMember>& TeamPageViewModel::members() const
{
    return _state.members.valueOrEmpty();
}

QCoro::Task<> TeamPageViewModel::doLoad()
{
    QPointer<TeamPageViewModel> self(this);
    const LoadState::Ticket ticket = _state.members.begin();
    _listTicket = ticket;
    _state.currentPage = 1;
    _state.hasMore = true;
    Q_EMIT changed();
    debugPrint(QStringLiteral("[TeamPage] Loading team members..."));
    _state.nextPage.reset();
    try {
        const PaginationParams params { 1, pageSize };
        const PaginatedResponse<TeamMember> page = co_await _services.membersPage(params);
        if (!self || !_state.members.isCurrent(ticket))
            co_return;
        _state.members.set(page.items);
        _state.hasMore = page.pagination.hasNext;
        Q_EMIT changed();
        debugPrint(QStringLiteral("[TeamPage] Loaded %1 team members").arg(members().size()));
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[TeamPage] Error loading team members: ") + QString::fromUtf8(e.what()));
        if (!self || !_state.members.isCurrent(ticket))
            co_return;
        _state.members.fail(QStringLiteral("Failed to load team members"));
        Q_EMIT changed();
    }
}

void TeamPageViewModel::loadMore()
{
    if (_state.loadingMore() || !_state.hasMore || !_state.members.isLoaded())
        return;
    runDetached(doLoadMore(_listTicket, _state.currentPage + 1));
}

void TeamPageViewModel::scrolled(int offset, int maximum)
{
    if (offset >= maximum - 200)
        loadMore();
}

QCoro::Task<> TeamPageViewModel::doLoadMore(LoadState::Ticket ticket, int pageNumber)
{
    QPointer<TeamPageViewModel> self(this);
    const LoadState::Ticket next = _state.nextPage.begin();
    Q_EMIT changed();
    try {
        const PaginationParams params { pageNumber, pageSize };
        const PaginatedResponse<TeamMember> page = co_await _services.membersPage(params);
        // A refresh since then started the list anew.
        if (!self || !_state.members.isCurrent(ticket) || !_state.nextPage.isCurrent(next))
            co_return;
        _state.currentPage = pageNumber;
        *_state.members.value() += page.items;
        _state.hasMore = page.pagination.hasNext;
        _state.nextPage.set({});
        Q_EMIT changed();
    } catch (const std::exception&) {
        if (!self || !_state.members.isCurrent(ticket) || !_state.nextPage.isCurrent(next))
            co_return;
        _state.nextPage.fail(QStringLiteral("Failed to load more team members"));
        Q_EMIT changed();
    }
}

void TeamPageViewModel::openMember(const TeamMember& member)
{
    _services.open(QStringLiteral("/team/member/") + url_utils::pathSegment(member.userId));
}

TeamPageViewModel::RoleCounts TeamPageViewModel::roleCounts() const
{
    RoleCounts counts;
    const QList<TeamMember>& all = members();
    counts.total = int(all.size());
    for (const TeamMember& m : all) {
        switch (team_roles::toneOf(m.role)) {
        case team_roles::Tone::admin:
            ++counts.admins;
            break;
        case team_roles::Tone::member:
            ++counts.members;
            break;
        case team_roles::Tone::viewer:
            ++counts.viewers;
            break;
        case team_roles::Tone::other:
            break;
        }
    }
    return counts;
}

MemberDetailViewModel::MemberDetailViewModel(TeamServices services, QString userId, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
    , _userId(std::move(userId))
{ }

void MemberDetailViewModel::load()
{
    runDetached(doLoad());
}

QCoro::Task<> MemberDetailViewModel::doLoad()
{
    const TeamService team = _services.team();
    QCoro::Task<std::optional<Json>> task = team.getTeamMemberDetails(_userId);
    const Loadable<std::optional<Json>>::Changed changed = changedCallback();
    const LoadDescribe noDescription;
    co_await _state.member.run(this, std::move(task), noDescription, changed);
}

const std::optional<Json>& MemberDetailViewModel::member() const
{
    return _state.member.valueOrEmpty();
}

std::optional<QString> MemberDetailViewModel::error() const
{
    if (!_state.member.isSettled() || member())
        return std::nullopt;
    return QStringLiteral("Member not found");
}

void MemberDetailViewModel::edit()
{
    // The server holds this line too; acting for a leader, only a member
    // who manages the team gets the edit page.
    if (!_services.permitted(QStringLiteral("team_management"))) {
        _services.presenter.error(QStringLiteral("Access denied"));
        _services.replace(QStringLiteral("/team"));
        return;
    }
    _services.open(
        QStringLiteral("/team/member/") + url_utils::pathSegment(_userId) + QStringLiteral("/edit"));
}

QString MemberDetailViewModel::text(const char* key) const
{
    if (!member())
        return {};
    const Json* value = json::find(*member(), key);
    return value && value->is_string() ? json::toQString(value->get<std::string>()) : QString();
}

QString MemberDetailViewModel::title() const
{
    if (!member())
        return QStringLiteral("Member Details");
    const QString name = text("name");
    const Json* value = json::find(*member(), "name");
    return value && value->is_string() ? name : QStringLiteral("Member");
}

QList<PermissionGroup> MemberDetailViewModel::groupPermissions(const Json& permissions)
{
    static const QList<std::pair<const char*, QStringList>> table {
        { "Content", { "content_management", "content_approval" } },
        { "Team", { "team_management", "team_view" } },
        { "Tasks", { "task_management", "task_view" } },
        { "Calendar", { "calendar_management", "calendar_view" } },
        { "Analytics", { "analytics_view", "analytics_export", "analytics_access" } },
        { "Social Media", { "social_media_management", "social_media_view" } },
        { "Notes & Files", { "notes_management", "notes_view", "files_management", "files_view" } },
        { "AI", { "ai_chat" } },
        { "Contacts", { "contacts_management", "contacts_view", "contact_lists_view" } },
        { "Supporters", { "supporters_view" } },
        { "Digests", { "digest_view" } },
        { "Leaders", { "leaders_view", "leader_support_view", "leader_support_manage" } },
        { "Decisions", { "mandates_management", "mandates_view" } },
        { "Prompts", { "prompts_management", "prompts_view" } },
        { "Research", { "research_management", "research_view" } },
        { "Messaging", { "messaging_view" } },
    };
    QList<PermissionGroup> groups;
    if (!permissions.is_object())
        return groups;
    for (auto it = permissions.begin(); it != permissions.end(); ++it) {
        if (!it.value().is_boolean())
            continue;
        const QString key = QString::fromStdString(it.key());
        QString group = QStringLiteral("Other");
        for (const auto& [name, keys] : table) {
            if (keys.contains(key)) {
                group = QString::fromLatin1(name);
                break;
            }
        }
        auto found = std::find_if(
            groups.begin(), groups.end(), [&group](const PermissionGroup& g) { return g.name == group; });
        if (found == groups.end()) {
            groups << PermissionGroup { group, {} };
            found = groups.end() - 1;
        }
        found->permissions << MemberPermission { key, it.value().get<bool>() };
    }
    return groups;
}

QList<TaskSummaryCount> MemberDetailViewModel::taskSummary(const Json& record)
{
    const Json* summary = json::find(record, "tasksByStatus");
    const auto count = [summary](const char* key) -> qint64 {
        if (!summary || !summary->is_object())
            return 0;
        const Json* value = json::find(*summary, key);
        return value && value->is_number() ? value->get<qint64>() : 0;
    };
    return { { QStringLiteral("Total"), count("total") }, { formatTaskStatus("PENDING"), count("pending") },
        { formatTaskStatus("IN_PROGRESS"), count("inProgress") },
        { formatTaskStatus("COMPLETED"), count("completed") } };
}

std::optional<ScreenSnapshot> MemberDetailViewModel::buildScreenSnapshot() const
{
    if (!member())
        return std::nullopt;
    Json envelope { { "id", _userId.toStdString() } };
    for (const char* key : { "name", "role", "status", "email" }) {
        if (const Json* value = json::find(*member(), key))
            envelope[key] = *value;
    }
    ScreenSnapshot snapshot;
    snapshot.source = QStringLiteral("team.detail");
    snapshot.capturedAt = ScreenSnapshot::nowText();
    snapshot.targetEntityId = _userId;
    ScreenSnapshotModule module;
    module.moduleId = QStringLiteral("team.detail");
    module.title = QStringLiteral("This team member");
    module.itemCount = 1;
    module.envelope = envelope;
    snapshot.modules << module;
    return snapshot;
}
