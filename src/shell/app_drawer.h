#pragma once

#include "navigation/menu_sections.h"
#include "ui/kit/overlays/overlay_entry.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

class Router;

// The narrow-screen navigation drawer: the brand header, the NAVIGATION and
// SUPPORT menus (menu_sections::drawerMenuSections, filtered by
// RoleBasedNavigation::canAccessRoute), the LEGAL & INFO links and "Logout".
// A tile closes the drawer first: a route is taken 200 ms later, a link is
// opened outside the app (or "Could not open link" is shown).
class AppDrawer : public QWidget {
    Q_OBJECT
public:
    static constexpr int drawerWidth = 304;
    static constexpr int headerHeight = 140;
    static constexpr int navigationDelayMs = 200;

    // What the drawer asks of the rest of the application; tests replace it.
    struct Services {
        std::function<bool(const QUrl& url)> openExternal; // default: the desktop, http(s)/mailto only
        std::function<QCoro::Task<>(QString reason)> signOut; // default: AuthService
        // Which guarded entries the drawer offers; default: RoleBasedNavigation.
        std::function<bool(QWidget* context, const QString& route)> canOpen;
        std::function<QString(QWidget* context)> homeRoute; // default: RoleBasedNavigation
    };
    static void setServices(Services services);
    static void resetServices();

    // `context` is the page that opened the drawer (home route and access
    // checks read its window); `router` takes the tiles' routes; `close`
    // closes the drawer's layer.
    AppDrawer(
        QWidget* context, QPointer<Router> router, std::function<void()> close, QWidget* parent = nullptr);

    const QList<MenuSection>& sections() const { return _sections; }
    QString homeRoute() const { return _homeRoute; }
    // The tile with `label` (null when not shown).
    QWidget* tileFor(const QString& label) const;
    QStringList tileLabels() const;

    // `overCurrent`: pushed over the current page, else gone to.
    void navigateAndClose(const QString& route, bool overCurrent = false);
    void launchExternalUrl(const QString& address);
    void handleLogout();

    static QUrl privacyPolicyUrl();
    static QUrl termsOfUseUrl();
    static QUrl aboutUrl();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<> doLogout();
    void closeDrawer();

    QPointer<Router> _router;
    std::function<void()> _close;
    QString _homeRoute;
    QList<MenuSection> _sections;
    QHash<QString, QWidget*> _tiles;
};

// The drawer's layer: the drawer at the window's left edge over a black
// barrier at 54 %, sliding in from off-screen over 246 ms (ease-out cubic). A
// tap on the barrier does not close it; Esc does. Counts as an open modal.
class DrawerEntry : public OverlayEntry {
    Q_OBJECT
public:
    static constexpr int slideMs = 246;

    explicit DrawerEntry(OverlayHost* host);
    void setContent(QWidget* content);
    QWidget* content() const { return _content; }
    QRect drawerGeometry() const;

protected:
    void layoutContent() override;
    bool isOnSurface(const QPoint& pos) const override;
    void barrierTapped() override { }

private:
    QPointer<QWidget> _content;
};

// Opens the drawer over the window of `context`; completes when it closed.
QCoro::Task<> openAppDrawer(QWidget* context);
