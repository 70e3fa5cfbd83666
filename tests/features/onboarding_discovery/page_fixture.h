#pragma once

#include "data/onboarding/fake_onboarding_transport.h"
#include "features/onboarding_discovery/discovery_services.h"
#include "recording_navigation.h"

#include <QStringList>

#include <memory>

// Services for the discovery pages over a fake transport: navigations and
// snack bars are recorded, a frame runs its work at once.
struct DiscoveryPageFixture {
    std::shared_ptr<FakeOnboardingTransport> transport = std::make_shared<FakeOnboardingTransport>();
    QStringList navigations;
    QStringList errors;

    OnboardingDiscoveryServices services()
    {
        OnboardingDiscoveryServices s;
        auto fake = transport;
        s.walkerApi
            = [fake] { return OnboardingWalkerApi(std::static_pointer_cast<OnboardingTransport>(fake)); };
        s.repository
            = [fake] { return OnboardingRepository(std::static_pointer_cast<OnboardingTransport>(fake)); };
        s.navigation = [this](QWidget*) { return recordingNavigation(navigations); };
        s.afterFrame = [](std::function<void()> fn) { fn(); };
        s.userName = [] { return QStringLiteral("Ada"); };
        s.presenter.toast = [this](ToastVariant, QString title, QString) { errors << title; };
        return s;
    }

    void serveState(const Json& config, const char* module, const char* substep = "s")
    {
        const Json state { { "currentSubstep",
                               { { "moduleId", module }, { "substepId", substep }, { "kind", "module" },
                                   { "config", config } } },
            { "progress", { { "completed", 4 }, { "total", 12 } } } };
        transport->on("GET", QStringLiteral("/onboarding/state"), FakeOnboardingTransport::json(200, state));
    }
};
