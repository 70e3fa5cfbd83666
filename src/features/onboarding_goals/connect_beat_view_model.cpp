#include "features/onboarding_goals/connect_beat_view_model.h"

#include "base/async.h"
#include "data/onboarding/walker_state.h"
#include "net/error_translator.h"
#include "ui/onboarding/beat_page_model.h"
#include "ui/onboarding/onboarding_timers.h"

#include <QSet>

namespace connect_beat {
bool isCompanyPageNetwork(const QString& provider)
{
    return provider == u"linkedin" || provider == u"linkedinCommunity";
}
} // namespace connect_beat

ConnectBeatViewModel::ConnectBeatViewModel(ConnectBeatServices services, QObject* parent)
    : ConnectionBeatViewModel(std::move(services), parent)
{ }

ConnectBeatViewModel::~ConnectBeatViewModel()
{
    if (_clearTimer)
        _services.clock().cancel(_clearTimer);
}

bool ConnectBeatViewModel::isConnected(const QString& key) const
{
    return connection_rules::connectPageConnected(*_snapshot, key);
}

bool ConnectBeatViewModel::canContinue() const
{
    if (!_state.load.isSettled() || _state.submitting())
        return false;
    bool any = false;
    for (const PersonaConnectionEntry& entry : _state.entries)
        any = any || isConnected(entry.provider);
    if (!any)
        return false;
    QSet<QString> groups;
    QSet<QString> metGroups;
    for (const PersonaConnectionEntry& entry : _state.entries) {
        const bool connected = isConnected(entry.provider);
        if (entry.isRequired() && !connected)
            return false;
        if (const std::optional<QString> group = entry.atLeastOneOfGroup()) {
            groups.insert(*group);
            if (connected)
                metGroups.insert(*group);
        }
    }
    if (groups != metGroups)
        return false;
    return !_state.companyPage.blocking();
}

QString ConnectBeatViewModel::continueHint() const
{
    if (_state.companyPage.blocking())
        return QStringLiteral("Choose which LinkedIn page I should read.");
    QSet<QString> groups;
    QSet<QString> metGroups;
    bool requiredMissing = false;
    for (const PersonaConnectionEntry& entry : _state.entries) {
        const bool connected = isConnected(entry.provider);
        requiredMissing = requiredMissing || (entry.isRequired() && !connected);
        if (const std::optional<QString> group = entry.atLeastOneOfGroup()) {
            groups.insert(*group);
            if (connected)
                metGroups.insert(*group);
        }
    }
    if (requiredMissing)
        return QStringLiteral("Connect the required account to continue.");
    if (groups != metGroups)
        return QStringLiteral("Connect at least one highlighted account to continue.");
    return QStringLiteral("Connect one account so we have somewhere to start.");
}

int ConnectBeatViewModel::companyPickerAfter() const
{
    if (!_state.companyPage.shown() || _state.entries.isEmpty())
        return -1;
    for (int i = int(_state.entries.size()) - 1; i >= 0; --i) {
        if (connect_beat::isCompanyPageNetwork(_state.entries.at(i).provider))
            return i;
    }
    // The account is connected although the persona does not list it: the
    // choice still has to be made, so the picker follows the last tile.
    return int(_state.entries.size()) - 1;
}

void ConnectBeatViewModel::fireScrape()
{
    const OnboardingWalkerApi api = _api;
    runDetached(api.triggerScrape());
}

void ConnectBeatViewModel::bootstrap()
{
    runDetached(load());
}

QCoro::Task<> ConnectBeatViewModel::load()
{
    QPointer<ConnectBeatViewModel> self(this);
    const LoadState::Ticket ticket = _state.load.begin();
    _state.commitError.reset();
    _snapshot->setRefreshHeld(true);
    Q_EMIT changed();
    const OnboardingWalkerApi api = _api;
    const QString professionType = _services.professionType();
    QCoro::Task<QList<PersonaConnectionEntry>> entriesCall = api.listPersonaConnections(professionType);
    QCoro::Task<> listsCall = _snapshot->load();
    std::optional<QString> failure;
    QList<PersonaConnectionEntry> entries;
    try {
        entries = co_await std::move(entriesCall);
    } catch (...) {
        failure = friendlyErrorMessage(std::current_exception());
    }
    try {
        co_await std::move(listsCall);
    } catch (...) {
        if (!failure)
            failure = friendlyErrorMessage(std::current_exception());
    }
    if (!self || !_state.load.isCurrent(ticket))
        co_return;
    _snapshot->setRefreshHeld(false);
    if (failure) {
        _state.load.fail(*failure);
        Q_EMIT changed();
        co_return;
    }
    _state.entries = std::move(entries);
    _state.load.set({});
    Q_EMIT changed();
    if (!_state.scrapeFired) {
        bool any = false;
        for (const PersonaConnectionEntry& entry : _state.entries)
            any = any || isConnected(entry.provider);
        if (any) {
            _state.scrapeFired = true;
            fireScrape();
        }
    }
    if (_snapshot->oauthConnected(QStringLiteral("linkedin"))
        || _snapshot->oauthConnected(QStringLiteral("linkedinCommunity")))
        runDetached(fetchCompanies());
}

void ConnectBeatViewModel::connectAccount(const QString& key)
{
    runDetached(handleConnect(key));
}

QCoro::Task<> ConnectBeatViewModel::handleConnect(QString key)
{
    if (!_snapshot->beginConnect(key))
        co_return;
    QPointer<ConnectBeatViewModel> self(this);
    const ConnectBeatServices services = _services;
    const OAuthConnectTarget target = connection_rules::connectLaunch(key);
    OAuthConnectResult result;
    try {
        result = co_await services.connectFor(target.provider, target.product);
        if (!self)
            co_return;
        co_await _snapshot->refresh();
        if (!self)
            co_return;
        _snapshot->endConnect();
        if (result.value(QStringLiteral("status")) != u"success") {
            const QString message = result.value(QStringLiteral("message"));
            snack(message.isEmpty() ? connect_beat::connectFailed : message);
            co_return;
        }
        const OAuthAssetPickerOutcome picked = co_await services.pickAssets(result);
        if (!self)
            co_return;
        if (picked == OAuthAssetPickerOutcome::attached) {
            co_await _snapshot->refresh();
            if (!self)
                co_return;
        }
    } catch (...) {
        const QString text = describeException(std::current_exception());
        if (!self)
            co_return;
        _snapshot->endConnect();
        if (!connection_rules::isCancelText(text))
            snack(connect_beat::connectFailed);
        co_return;
    }
    // The callback's word alone proves nothing: the account counts once the
    // server's own lists show it.
    if (!isConnected(key)) {
        snack(connect_beat::connectFailed);
        co_return;
    }
    fireScrape();
    markJustConnected(key);
    if (connect_beat::isCompanyPageNetwork(key))
        runDetached(fetchCompanies());
}

void ConnectBeatViewModel::markJustConnected(const QString& key)
{
    OnboardingTimers& clock = _services.clock();
    if (_clearTimer)
        clock.cancel(_clearTimer);
    _state.justConnected = key;
    QPointer<ConnectBeatViewModel> self(this);
    _clearTimer = clock.start(connect_beat::justConnectedFor, this, [self] {
        if (!self)
            return;
        self->_clearTimer = 0;
        self->_state.justConnected.reset();
        Q_EMIT self->changed();
    });
    Q_EMIT changed();
}

QCoro::Task<> ConnectBeatViewModel::fetchCompanies()
{
    // One read at a time: a connect while it runs asks for no second one.
    if (_state.companyPage.load.isLoading())
        co_return;
    QPointer<ConnectBeatViewModel> self(this);
    const LoadState::Ticket ticket = _state.companyPage.load.begin();
    _state.companyPage.error.reset();
    Q_EMIT changed();
    const OnboardingWalkerApi api = _api;
    std::optional<LinkedInCompanyAnchor> anchor;
    try {
        anchor = co_await api.getLinkedInCompanies();
    } catch (...) {
        anchor.reset();
    }
    if (!self || !_state.companyPage.load.isCurrent(ticket))
        co_return;
    CompanyPageChoice& choice = _state.companyPage;
    choice.load.set({});
    if (anchor && !anchor->needsSelection) {
        choice.needed = false;
        choice.options.clear();
    } else if (anchor) {
        choice.needed = true;
        choice.options = anchor->options;
        if (anchor->target) {
            for (const LinkedInCompanyOption& option : choice.options) {
                if (option.slug == *anchor->target) {
                    choice.chosen = option.slug;
                    choice.confirmed = true;
                }
            }
        }
    }
    Q_EMIT changed();
}

void ConnectBeatViewModel::chooseCompany(const QString& slug)
{
    _state.companyPage.chosen = slug;
    _state.companyPage.error.reset();
    Q_EMIT changed();
}

void ConnectBeatViewModel::confirmCompany()
{
    if (!_state.companyPage.chosen || _state.companyPage.saving())
        return;
    runDetached(saveCompany(*_state.companyPage.chosen));
}

QCoro::Task<> ConnectBeatViewModel::saveCompany(QString slug)
{
    QPointer<ConnectBeatViewModel> self(this);
    _state.companyPage.save.begin();
    _state.companyPage.error.reset();
    Q_EMIT changed();
    const OnboardingWalkerApi api = _api;
    bool saved = true;
    try {
        co_await api.selectLinkedInCompany(slug);
    } catch (...) {
        saved = false;
    }
    if (!self)
        co_return;
    if (!saved) {
        _state.companyPage.save.fail(connect_beat::companySaveFailed);
        _state.companyPage.error = connect_beat::companySaveFailed;
        Q_EMIT changed();
        co_return;
    }
    _state.companyPage.save.set({});
    _state.companyPage.confirmed = true;
    _state.companyPage.needed = false;
    Q_EMIT changed();
    fireScrape();
}

void ConnectBeatViewModel::continueOn()
{
    if (_state.submitting() || !canContinue())
        return;
    QStringList keys;
    for (const PersonaConnectionEntry& entry : _state.entries) {
        if (isConnected(entry.provider))
            keys << entry.provider;
    }
    if (keys.isEmpty())
        return;
    runDetached(commit(keys, false));
}

void ConnectBeatViewModel::skip()
{
    if (_state.submitting() || !_state.load.isSettled())
        return;
    runDetached(commit({}, true));
}

QCoro::Task<> ConnectBeatViewModel::commit(QStringList keys, bool skipped)
{
    return commitConnections(&OnboardingWalkerApi::commitConnect, std::move(keys), skipped,
        skipped ? connect_beat::skipFailed : connect_beat::continueFailed);
}

void ConnectBeatViewModel::goBack()
{
    if (_state.goingBack)
        return;
    runDetached(back());
}

QCoro::Task<> ConnectBeatViewModel::back()
{
    QPointer<ConnectBeatViewModel> self(this);
    _state.goingBack = true;
    Q_EMIT changed();
    const OnboardingWalkerApi api = _api;
    std::optional<QString> previous;
    try {
        previous = co_await api.previousBeat(QStringLiteral("connect"));
    } catch (...) {
        if (self) {
            _state.goingBack = false;
            Q_EMIT changed();
        }
        co_return;
    }
    if (!self)
        co_return;
    const std::optional<QString> route = previous ? routeForBeat(*previous) : std::nullopt;
    go(route.value_or(QStringLiteral("/onboarding/persona-pick")));
}
