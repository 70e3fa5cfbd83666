#pragma once

#include "auth/auth_fixture.h"
#include "features/sign_in/sign_in_services.h"
#include "recording_presenter.h"
#include "ui/kit/overlays/feature_presenter.h"

#include <QPointer>
#include <QWidget>

// What a view model showed through its presenter, one line each:
// "confirm:<title>", "inform:<title>|<message>", "info:<title>|<message>",
// "error:<title>". Confirmations are answered with `confirmAnswer`.
inline RecordingPresenter signInPresenter()
{
    RecordingPresenter r;
    r.informLine = [](const QString& title, const QString& message) -> QString {
        return QStringLiteral("inform:") + title + QLatin1Char('|') + message;
    };
    r.toastLine = [](const RecordingPresenter::Toast& toast) -> QString {
        if (toast.variant == ToastVariant::error)
            return QStringLiteral("error:") + toast.title;
        return QStringLiteral("info:") + toast.title + QLatin1Char('|') + toast.message;
    };
    return r;
}

// The authentication fixture seen by a page: its service, and a navigation
// that is mounted while the page exists and records where it went.
struct SignInFixture : AuthFixture {
    QStringList went;
    // Whether the navigation handed to a view model directly is mounted.
    bool viewMounted = true;

    // The navigation a page would hand its view model.
    NavigationContext navigation()
    {
        NavigationContext c = page.context();
        c.mounted = [this] { return viewMounted; };
        c.go = [this](const QString& location, const RouteExtra&) { went << location; };
        return c;
    }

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
