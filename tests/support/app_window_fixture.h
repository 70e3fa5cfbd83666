#pragma once

// The application's real window, for tests that drive it as a person does:
// opened at a size with the application's root and overlay host, closed with
// them.

#include "account_state/auth_state.h"
#include "account_state/team_context_view_model.h"
#include "auth/auth_service.h"
#include "navigation/shell_chrome_state.h"
#include "signed_in_window.h"

#include <QTest>

#include <memory>
#include <optional>

class AppWindowFixture {
protected:
    // Signs `email` in against the stand-in and works for `leader` (the
    // first team it is on when none is named); false when either fails.
    static bool signInWorkingFor(const QString& email, const QString& leader = {})
    {
        runTask(AuthService::instance().signInWithEmail(email, StandInAccounts::defaultPassword));
        if (!AuthService::instance().currentUser())
            return false;
        const std::optional<SessionContext> context = runTask(AuthService::instance().fetchSessionContext());
        if (!context)
            return false;
        std::optional<SessionTeamMembership> team;
        for (const SessionTeamMembership& membership : context->memberships()) {
            if (!team && (leader.isEmpty() || membership.leaderId == leader))
                team = membership;
        }
        if (!leader.isEmpty() && !team)
            return false;
        if (team)
            TeamContextViewModel::instance().setCurrentTeam(team->leaderId, *team);
        authState().setAuthenticated(true);
        return true;
    }

    // Signs `email` in, acting for `leader` (a leader id among its
    // memberships; empty: its first membership, if any), unless that account
    // is the one signed in already; the window is closed on a switch.
    bool signInAs(const QString& email, const QString& leader = {})
    {
        const QString account = leader.isEmpty() ? email : email + QStringLiteral(" for ") + leader;
        if (_account == account)
            return true;
        closeWindow();
        if (!_account.isEmpty()) {
            authState().setAuthenticated(false);
            runTask(AuthService::instance().signOut(QStringLiteral("switching accounts")));
        }
        _account.clear();
        if (!signInWorkingFor(email, leader))
            return false;
        _account = account;
        return true;
    }

    bool openWindow(int width, int height) { return openAppWindow(_window, _root, QSize(width, height)); }

    void closeWindow()
    {
        ShellChromeState::instance().setMiddleColumnCollapsed(false);
        closeAppWindow(_window, _root);
    }

    // The shell and its bars follow the router on the next turns of the
    // event loop.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QTest::qWait(0);
    }

    std::unique_ptr<AppWindow> _window;
    std::unique_ptr<MyApp> _root;
    QString _account; // the account signInAs signed in, "email for leader"
};
