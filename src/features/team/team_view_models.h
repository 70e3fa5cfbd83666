#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/chat_payloads/screen_snapshot.h"
#include "data/core/team_member.h"
#include "features/team/team_services.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

struct TeamPageState {
    // The members of the pages loaded so far; a failed refresh keeps them.
    Loadable<QList<TeamMember>> members;
    // A next page's load; a refresh drops it.
    LoadOnly nextPage;
    bool hasMore = true;
    int currentPage = 1;

    bool loadingMore() const { return nextPage.isLoading(); }
};

// The team page ("/team"): members 20 at a time, the next page when the
// list nears its end. A next page that arrives after a refresh is dropped.
class TeamPageViewModel : public StateViewModel<TeamPageState> {
    Q_OBJECT
public:
    static constexpr int pageSize = 20;

    explicit TeamPageViewModel(TeamServices services, QObject* parent = nullptr);

    void load();
    // The members loaded so far.
    const QList<TeamMember>& members() const;
    // Only once the list is loaded, while no next page loads and the server
    // has more.
    void loadMore();
    // The list scrolled: within 200 pixels of the end loads the next page.
    void scrolled(int offset, int maximum);
    void openMember(const TeamMember& member);

    struct RoleCounts {
        int total = 0; // the loaded members
        int admins = 0;
        int members = 0;
        int viewers = 0; // shown only above 0
    };
    RoleCounts roleCounts() const;

private:
    QCoro::Task<> doLoad();
    QCoro::Task<> doLoadMore(LoadState::Ticket ticket, int page);

    TeamServices _services;
    // The list's newest load, which a next page belongs to.
    LoadState::Ticket _listTicket = 0;
};

// One permission of the member's grouped list.
struct MemberPermission {
    QString key;
    bool granted = false;
};
struct PermissionGroup {
    QString name;
    QList<MemberPermission> permissions;
};

struct TaskSummaryCount {
    QString label;
    qint64 value = 0;
};

struct MemberDetailState {
    // The record of the newest load; none: "Member not found".
    Loadable<std::optional<Json>> member;
};

// One member ("/team/member/:userId"), read-only.
class MemberDetailViewModel : public StateViewModel<MemberDetailState> {
    Q_OBJECT
public:
    MemberDetailViewModel(TeamServices services, QString userId, QObject* parent = nullptr);

    void load();
    void edit();
    // The loaded record; none before a load gave one or when none was found.
    const std::optional<Json>& member() const;
    // "Member not found" once a load gave no record.
    std::optional<QString> error() const;
    QString title() const; // "Member Details", the name, or "Member"
    QString text(const char* key) const; // a text member, else empty

    // The true and false entries of "permissions", by area, areas in the
    // order their first entry shows.
    static QList<PermissionGroup> groupPermissions(const Json& permissions);
    // Total, not started, working on it, done from "tasksByStatus".
    static QList<TaskSummaryCount> taskSummary(const Json& record);
    // The member as the assistant sees it; none without a record.
    std::optional<ScreenSnapshot> buildScreenSnapshot() const;

private:
    QCoro::Task<> doLoad();

    TeamServices _services;
    QString _userId;
};
