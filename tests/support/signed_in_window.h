#pragma once

#include "account_state/auth_state.h"
#include "app/app_root.h"
#include "app/app_window.h"
#include "auth/auth_service.h"
#include "navigation/router.h"
#include "stand_in/stand_in_session.h"
#include "task_runner.h"
#include "ui/kit/kit_accessibility.h"
#include "ui/kit/overlays/overlay_host.h"

#include <QApplication>
#include <QSize>
#include <QTest>

#include <memory>

// The application's real window at `size`, with the application's root and
// overlay host, shown and active; false when it never showed.
inline bool openAppWindow(std::unique_ptr<AppWindow>& window, std::unique_ptr<MyApp>& root, QSize size)
{
    window = std::make_unique<AppWindow>();
    OverlayHost::setApplicationHost(OverlayHost::install(window.get()));
    window->resize(size);
    root = std::make_unique<MyApp>(window.get());
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return false;
    QApplication::setActiveWindow(window.get());
    return true;
}

inline void closeAppWindow(std::unique_ptr<AppWindow>& window, std::unique_ptr<MyApp>& root)
{
    root.reset();
    OverlayHost::setApplicationHost(nullptr);
    window.reset();
}

// The whole client as a person meets it after signing in: the stand-in
// backend in this process, one account signed in, and the real window with
// the application root and its shell. For the tests that walk the pages of
// one signed-in person.
struct SignedInWindow {
    std::unique_ptr<StandInSession> session;
    std::unique_ptr<AppWindow> window;
    std::unique_ptr<MyApp> root;

    // Starts the stand-in, signs `email` in and opens the window at `size`;
    // false (with the reason in the test log) when any step fails.
    bool open(const QString& email, QSize size = QSize(1280, 800))
    {
        session = std::make_unique<StandInSession>();
        if (!session->start())
            return false;
        runTask(AuthService::instance().initialize());
        runTask(AuthService::instance().signInWithEmail(email, StandInAccounts::defaultPassword));
        if (!AuthService::instance().currentUser()
            || !runTask(AuthService::instance().fetchSessionContext())) {
            qWarning("could not sign %s in against the stand-in", qPrintable(email));
            return false;
        }
        authState().setAuthenticated(true);
        KitAccessibility::install();
        return openAppWindow(window, root, size);
    }

    void close()
    {
        closeAppWindow(window, root);
        authState().setAuthenticated(false);
        session.reset();
    }

    Router* router() const { return appRouter(); }
};
