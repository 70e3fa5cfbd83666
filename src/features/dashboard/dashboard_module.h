#pragma once

#include "account_state/feature_module.h"

class QWidget;
struct RouteState;

// The dashboard feature: the desktop dashboard at "/dashboard". It keeps
// nothing of an account itself: the tiles' data belongs to the engine's
// orchestrator and the layout configuration, which the account scope ends.
FeatureModule dashboardModule();

// The unified home's page on a narrow window ("/unified-home"): the narrow
// home of `route` in the unified home's frame. The application installs it
// as the home feature's narrow page.
QWidget* buildNarrowUnifiedHomePage(const RouteState& route);
