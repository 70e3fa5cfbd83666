#pragma once

#include "navigation/menu_sections.h"
#include "navigation/shell_mode.h"
#include "shell/menu_list_column.h"

#include <QStringList>

namespace test_pages {

// The pages of the rail: each icon's page, then every entry of the menus the
// middle column shows for the notifications, setup, command centre and
// settings modes, as the acting member sees them; each path once.
inline QStringList railPages()
{
    QStringList pages;
    const auto add = [&pages](const QString& route) {
        if (!route.isEmpty() && !pages.contains(route))
            pages << route;
    };
    for (const ShellMode mode : { ShellMode::dashboard, ShellMode::conversation, ShellMode::notifications,
             ShellMode::setup, ShellMode::commandCenter, ShellMode::settings }) {
        if (const std::optional<shell_mode::RailEntry> entry = shell_mode::railEntry(mode))
            add(entry->route);
    }
    const QList<QList<MenuSection>> menus
        = { menu_sections::notificationsMenuSections(), menu_sections::setupMenuSections(),
              menu_sections::commandCenterMenuSections(), menu_sections::settingsMenuSections(false) };
    for (const QList<MenuSection>& menu : menus) {
        for (const MenuSection& section : filterMenuSectionsByPermission(menu)) {
            for (const MenuItem& item : section.items) {
                if (!item.onTap)
                    add(item.route);
            }
        }
    }
    return pages;
}

} // namespace test_pages
