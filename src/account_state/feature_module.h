#pragma once

#include <QString>

#include <functional>

// What one feature folder hands the application: one value, returned by
// <name>Module() in features/<name>/<name>_module.h and found through the
// generated module list (features/feature_modules.h), so that adding a feature
// touches only its own folder and its one vesk_add_feature() call.
//
// The shell's menus stay tables keyed by route (navigation/menu_sections.h):
// an entry names a route, and the route is served once its feature has
// registered the page; a feature adds no menu entries of its own.
struct FeatureModule {
    QString name; // the folder's name: "sign_in"

    // Hands the route table the feature's pages (RouteRegistry::setPage).
    // Called once, before the router is created.
    std::function<void()> registerRoutes;

    // What the feature keeps for the signed-in account or the acting team:
    // AccountScope::provide<T>() for the objects it looks up in the current
    // scope, AccountScope::addReset() for process-wide state that must be
    // cleared when a scope ends. Called once at start-up; unset when the
    // feature keeps nothing of an account.
    std::function<void()> registerAccountScope;
};
