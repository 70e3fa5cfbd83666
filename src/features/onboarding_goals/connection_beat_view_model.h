#pragma once

#include "auth/navigation_context.h"
#include "base/async.h"
#include "base/view_model.h"
#include "data/onboarding/walker_client.h"
#include "features/onboarding_goals/connect_beat_services.h"
#include "features/onboarding_goals/connection_snapshot.h"
#include "ui/onboarding/beat_page_model.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <exception>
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
    // The walker call that commits a beat's connected accounts.
    using CommitCall
        = QCoro::Task<> (OnboardingWalkerApi::*)(QStringList selectedProviders, bool skipped) const;

    void go(const QString& route) { _navigation.navigate(route); }
    // Goes to `route` after the current frame, unless the view model is gone.
    void goAfterFrame(const QString& route)
    {
        QPointer<ConnectionBeatViewModel> guard(this);
        _services.runAfterFrame([guard, route] {
            if (guard)
                guard->go(route);
        });
    }
    void snack(const QString& text) { _services.presenter.error(text); }

    // Commits `keys` (or the skip) through `call` while the state says
    // submitting, then hands back to the walker. A failure ends submitting,
    // keeps its text in the state's commitError and shows `failure`.
    QCoro::Task<> commitConnections(CommitCall call, QStringList keys, bool skipped, QString failure)
    {
        QPointer<ConnectionBeatViewModel> self(this);
        this->_state.submission.begin();
        Q_EMIT this->changed();
        const OnboardingWalkerApi api = _api;
        try {
            co_await (api.*call)(keys, skipped);
        } catch (...) {
            const QString text = describeException(std::current_exception());
            if (!self)
                co_return;
            this->_state.submission.fail(text);
            this->_state.commitError = text;
            Q_EMIT this->changed();
            snack(failure);
            co_return;
        }
        if (self)
            go(beat_pages::walkerRoute);
    }

    ConnectBeatServices _services;
    NavigationContext _navigation;
    OnboardingWalkerApi _api;
    ConnectionSnapshot* _snapshot = nullptr;
};
