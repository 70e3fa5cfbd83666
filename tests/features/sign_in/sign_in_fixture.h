#pragma once

#include "auth/auth_fixture.h"
#include "features/sign_in/sign_in_services.h"

#include <QPointer>
#include <QWidget>

// The authentication fixture seen by a page: its service, and a navigation
// that is mounted while the page exists and records where it went.
struct SignInFixture : AuthFixture {
    QStringList went;

    SignInServices services(std::chrono::milliseconds retryPause = std::chrono::milliseconds(1))
    {
        SignInServices s;
        s.auth = service.get();
        s.sessionRetryPause = retryPause;
        s.navigation = [this](QWidget* page) {
            NavigationContext c = this->page.context();
            QPointer<QWidget> guard(page);
            c.mounted = [guard] { return !guard.isNull(); };
            c.go = [this](const QString& location, const RouteExtra&) { went << location; };
            return c;
        };
        return s;
    }

    static Json ownerSession()
    {
        return Json { { "userId", "u1" }, { "hasOwnWorkspace", true },
            { "ownWorkspace", { { "onboardingComplete", true } } }, { "teamMemberships", Json::array() } };
    }

    void serveLoginFor(const Json& userJson = user())
    {
        serveLogin(Json { { "access_token", "at" }, { "refresh_token", "rt" }, { "user", userJson } });
    }
};
