#pragma once

#include "account_state/team_context_view_model.h"
#include "navigation/route_extra.h"

#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>

class QWidget;

// The calling page as home routing, the permission checks and the team
// switch see it: whether it is still there, the logical width of its
// window, the acting-team notifier above it, how it navigates (always
// replacing the location) and how it shows a warning toast.
//
// A default-constructed context is not mounted, has no notifier and does
// nothing.
struct NavigationContext {
    using Navigate = std::function<void(const QString& location, const RouteExtra& extra)>;
    using WarningToast = std::function<void(
        const QString& title, const QString& message, std::chrono::milliseconds duration)>;

    std::function<bool()> mounted;
    std::function<int()> windowWidth;
    QPointer<TeamContextViewModel> teamContext;
    Navigate go;
    WarningToast showWarningToast;

    bool isMounted() const { return mounted && mounted(); }
    int width() const { return windowWidth ? windowWidth() : 0; }
    // Navigates when the page is still mounted; otherwise does nothing.
    // Throws what the navigation throws.
    void navigate(const QString& location, const RouteExtra& extra = {}) const;
    // Shows the toast when the page is still mounted and a presenter exists.
    void warn(const QString& title, const QString& message, std::chrono::milliseconds duration) const;

    // For a page widget: mounted while the widget exists, the width of its
    // top-level window, the application's acting-team notifier, the router
    // that shows the widget (else the application's router), and the toast
    // presenter installed with setToastPresenter().
    static NavigationContext forWidget(QWidget* page);

    // The application's warning toast (the component kit's), installed once
    // by the application root.
    static void setToastPresenter(WarningToast presenter);
};
