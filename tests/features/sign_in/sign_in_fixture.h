#pragma once

#include "auth/auth_fixture.h"
#include "features/sign_in/sign_in_services.h"
#include "ui/kit/overlays/feature_presenter.h"

#include <QPointer>
#include <QWidget>

// What a view model showed through its presenter, one line each:
// "confirm:<title>", "inform:<title>|<message>", "info:<title>|<message>",
// "error:<title>". Confirmations are answered with `answer`.
struct RecordingPresenter {
    QStringList shown;
    std::optional<bool> answer;

    FeaturePresenter presenter()
    {
        FeaturePresenter p;
        p.confirm = [this](FeaturePresenter::Confirm request) {
            shown << QStringLiteral("confirm:") + request.title;
            return answerWith(answer);
        };
        p.inform = [this](QString title, QString message) {
            shown << QStringLiteral("inform:") + title + QLatin1Char('|') + message;
            return closed();
        };
        p.toast = [this](ToastVariant variant, QString title, QString message) {
            if (variant == ToastVariant::error)
                shown << QStringLiteral("error:") + title;
            else
                shown << QStringLiteral("info:") + title + QLatin1Char('|') + message;
        };
        return p;
    }

private:
    static QCoro::Task<std::optional<bool>> answerWith(std::optional<bool> answer) { co_return answer; }
    static QCoro::Task<> closed() { co_return; }
};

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
