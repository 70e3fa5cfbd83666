#pragma once

#include "data/core/team_service.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <any>
#include <functional>

class DioClient;

// The team feature's seam. A default-constructed value uses the shared
// client and the application's router; tests replace single members.
struct TeamServices {
    DioClient* client = nullptr; // null: the shared client
    // Opens an in-app location on top of the current page.
    std::function<void(QString location)> push;
    // One page of members, failures raised; unset: the team service's.
    std::function<QCoro::Task<PaginatedResponse<TeamMember>>(PaginationParams params)> fetchPage;

    TeamService team() const;
    QCoro::Task<PaginatedResponse<TeamMember>> membersPage(PaginationParams params) const;
    void open(const QString& location) const;
};

// The three role tables of the team pages.
namespace team_roles {
enum class Tone { admin, member, viewer, other };
// "ADMIN", "MEMBER" and "VIEWER" exactly; anything else is other.
Tone toneOf(const QString& role);
// The initial of a name: its first letter upper-cased, "?" when empty.
QString initialOf(const QString& name);
} // namespace team_roles
