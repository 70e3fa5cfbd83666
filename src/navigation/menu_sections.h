#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// One entry of a shell menu.
struct MenuItem {
    QString label;
    QString route; // a path, optionally followed by "?" and a query
    QString iconAsset; // file under "assets/icons/"
    std::optional<QString> countKey;
    std::optional<QString> permissionKey;
    // Run instead of navigating; given the widget that was tapped.
    std::function<void(QWidget* context)> onTap;
};

struct MenuSection {
    QString title;
    QList<MenuItem> items;
    std::optional<QString> headerRoute;
    std::optional<QString> areaKey;
};

namespace menu_sections {

// The area's label (money: "Money", ...); the key itself when unknown. The
// caller may install the dashboard's area registry.
using AreaLabel = std::function<std::optional<QString>(const QString& areaKey)>;
void setAreaLabelSource(AreaLabel source);
QString areaSectionTitle(const QString& areaKey);

QList<MenuSection> notificationsMenuSections();
QList<MenuSection> setupMenuSections();
QList<MenuSection> commandCenterMenuSections();
// "Upload Logs" is present only for an administrator; `onUploadLogs` is its tap.
QList<MenuSection> settingsMenuSections(bool administrator, std::function<void(QWidget*)> onUploadLogs = {});

// The narrow-screen drawer's menus: NAVIGATION (home, updates, office,
// goals, content, profile; the office, goals and content entries only where
// `canOpen` allows their route) and the settings menu's SUPPORT section,
// with "Help" opening `helpRoute` after "Contact us" when one is given (the
// help centre the wide layout's top bar opens).
QList<MenuSection> drawerMenuSections(const QString& homeRoute,
    const std::function<bool(const QString& route)>& canOpen, const QString& helpRoute = {});

// Keeps, in order, the entries without a permission key and those `granted`
// allows; drops sections left empty.
QList<MenuSection> filterByPermission(
    const QList<MenuSection>& sections, const std::function<bool(const QString& key)>& granted);

// Whether `entryRoute` is the selected entry of `section` on the location
// `location` (path and query).
bool isSelected(const MenuSection& section, const QString& entryRoute, const QString& location);

} // namespace menu_sections
