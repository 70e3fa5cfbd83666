#pragma once

#include "auth/navigation_context.h"
#include "base/async.h"
#include "base/view_model.h"
#include "data/onboarding/walker_client.h"
#include "features/onboarding_goals/connect_beat_services.h"
#include "features/onboarding_goals/connection_snapshot.h"

#include <QString>

#include <utility>

// What the beats that connect accounts in place (connect, subjects,
// conditional connect) hold alike: the seam, the page's navigation, the
// walker client and the two connection lists, which follow the
// application's state and whose changes are the view model's.
template<class State> class ConnectionBeatViewModel : public StateViewModel<State> {
public:
    explicit ConnectionBeatViewModel(ConnectBeatServices services, QObject* parent)
        : StateViewModel<State>(parent)
        , _services(std::move(services))
        , _navigation(_services.navigationFor(nullptr))
        , _api(_services.walkerApi())
        , _snapshot(new ConnectionSnapshot(_services.connections, this))
    {
        QObject::connect(_snapshot, &ConnectionSnapshot::changed, this, &ViewModel::changed);
        _snapshot->followApplicationState();
    }

    // How the page navigates; without one, the seam's navigation of no page.
    void setNavigation(NavigationContext navigation) { _navigation = std::move(navigation); }
    ConnectionSnapshot* snapshot() const { return _snapshot; }
    const OnboardingWalkerApi& api() const { return _api; }

    // Reads the connection lists again.
    void refresh() { runDetached(_snapshot->refresh()); }

protected:
    void go(const QString& route) { _navigation.navigate(route); }
    void snack(const QString& text) { _services.presenter.error(text); }

    ConnectBeatServices _services;
    NavigationContext _navigation;
    OnboardingWalkerApi _api;
    ConnectionSnapshot* _snapshot = nullptr;
};
