#pragma once

#include "account_state/feature_module.h"

#include <QString>

#include <optional>

// The supporter network's module: "/associates", "/my-supporters",
// "/my-vesk-card", "/my-leaders", "/support/enter", "/support-join/:cardId"
// and "/support/join/:cardId".
FeatureModule supportersModule();

// The permission a team member needs for one of the module's shell pages:
// "/my-supporters" supporters_view, "/my-vesk-card" and "/my-leaders"
// leader_support_view, "/associates" team_view; none for the others.
std::optional<QString> supportersRoutePermission(const QString& route);
