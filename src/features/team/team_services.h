#pragma once

#include "data/core/team_service.h"
#include "ui/kit/overlays/feature_presenter.h"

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
    // Replaces the location; unset: the router's go().
    std::function<void(QString location)> go;
    // Leaves the page on top; unset: the router's pop().
    std::function<void()> pop;
    // Whether the acting member holds a permission; a check passes when no
    // team is selected. Unset: the acting team's.
    std::function<bool(QString key)> hasPermission;
    FeaturePresenter presenter; // unset members: set by the page (kitOver)
    // One page of members, failures raised; unset: the team service's.
    std::function<QCoro::Task<PaginatedResponse<TeamMember>>(PaginationParams params)> fetchPage;

    TeamService team() const;
    QCoro::Task<PaginatedResponse<TeamMember>> membersPage(PaginationParams params) const;
    void open(const QString& location) const;
    void replace(const QString& location) const;
    void back() const;
    bool permitted(const QString& key) const;
};

// The three role tables of the team pages.
namespace team_roles {
enum class Tone { admin, member, viewer, other };
// "ADMIN", "MEMBER" and "VIEWER" exactly; anything else is other.
Tone toneOf(const QString& role);
// The initial of a name: its first letter upper-cased, "?" when empty.
QString initialOf(const QString& name);
} // namespace team_roles
