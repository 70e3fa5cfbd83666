#include "features/profile/profile_module.h"

#include "features/profile/brand_kit_page.h"
#include "features/profile/profile_page.h"
#include "features/profile/research_context_page.h"
#include "features/profile/what_i_make_page.h"
#include "navigation/route_registry.h"
#include "navigation/route_state.h"

FeatureModule profileModule()
{
    FeatureModule module;
    module.name = QStringLiteral("profile");
    module.registerRoutes = [] {
        RouteRegistry::setPage(
            QStringLiteral("/profile"), [](const RouteState&) -> QWidget* { return new ProfilePage; });
        RouteRegistry::setPage(QStringLiteral("/profile/research-context"),
            [](const RouteState&) -> QWidget* { return new ResearchContextRoutePage; });
        RouteRegistry::setPage(QStringLiteral("/profile/brand-kit"),
            [](const RouteState&) -> QWidget* { return new BrandKitPage; });
        RouteRegistry::setPage(QStringLiteral("/profile/what-i-make"),
            [](const RouteState&) -> QWidget* { return new WhatIMakePage; });
    };
    return module;
}
