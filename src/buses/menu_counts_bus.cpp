#include "buses/menu_counts_bus.h"

#include "account_state/account_scope.h"
#include "account_state/auth_state.h"
#include "account_state/change_feed.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "net/dio_client.h"

#include <exception>

namespace {

QCoro::Task<Json> fetchFromServer()
{
    // A background fetch the user did not ask for: a failure is logged, never
    // shown as a toast.
    RequestOptions options;
    options.suppressErrorToast = true;
    const HttpResponse response
        = co_await DioClient::instance().get(QStringLiteral("/dashboard/menu-counts"), std::move(options));
    co_return response.isJson() ? response.body() : Json();
}

} // namespace

MenuCountsBus& MenuCountsBus::instance()
{
    static MenuCountsBus* bus = new MenuCountsBus;
    return *bus;
}

MenuCountsBus::MenuCountsBus()
{
    followChanges();
    connect(
        &AccountScopeNotifier::instance(), &AccountScopeNotifier::ended, this, &MenuCountsBus::followChanges);
    // The counts belong to the account: none of them shows in the next one.
    connect(&authState(), &AuthState::changed, this, [this] {
        if (authState().isAuthenticated() || (!_loaded && _counts == MenuCounts::empty()))
            return;
        _counts = MenuCounts::empty();
        _loaded = false;
        emit changed();
    });
}

void MenuCountsBus::followChanges()
{
    ChangeFeed::current().subscribe(this,
        { ChangeKind::goal, ChangeKind::sourceAdapter, ChangeKind::subject, ChangeKind::playbook,
            ChangeKind::contact, ChangeKind::note, ChangeKind::task, ChangeKind::followUpPlan },
        [this](const ChangeBatch&) { runDetached(refresh()); });
}

void MenuCountsBus::ensureLoaded()
{
    if (_fetchState.isLoading() || _loaded)
        return;
    runDetached(refresh());
}

QCoro::Task<> MenuCountsBus::refresh()
{
    if (_fetchState.isLoading())
        co_return;
    _fetchState.begin();
    Fetch fetch = _fetch ? _fetch : Fetch(fetchFromServer);
    std::exception_ptr failure;
    Json body;
    try {
        body = co_await fetch();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        _fetchState.fail(describeException(failure));
        // Once per run of failures; the next success starts a new one.
        if (!std::exchange(_failureLogged, true))
            debugPrint(QStringLiteral("[MenuCountsBus] fetch failed: ") + describeException(failure));
        if (!_loaded) {
            _loaded = true;
            emit changed();
        }
        co_return;
    }
    if (!body.is_object() || !body.contains("status") || body["status"] != "ok" || !body.contains("data")
        || !body["data"].is_object()) {
        _fetchState.fail(QStringLiteral("unexpected reply"));
        co_return;
    }
    _failureLogged = false;
    try {
        _counts = MenuCounts::fromJson(body["data"]);
    } catch (const std::exception& e) {
        // A count of the wrong type: keep what was there.
        _fetchState.fail(QString::fromUtf8(e.what()));
        debugPrint(QStringLiteral("[MenuCountsBus] fetch failed: ") + QString::fromUtf8(e.what()));
        if (!_loaded) {
            _loaded = true;
            emit changed();
        }
        co_return;
    }
    _fetchState.set({});
    _loaded = true;
    emit changed();
}

void MenuCountsBus::resetForTeamSwitch()
{
    _counts = MenuCounts::empty();
    _loaded = false;
    emit changed();
}

void MenuCountsBus::setFetchForTesting(Fetch fetch)
{
    _fetch = std::move(fetch);
    _counts = MenuCounts::empty();
    _loaded = false;
    _fetchState.reset();
}
