#include "features/onboarding_goals/subjects_beat_view_model.h"

#include "base/async.h"
#include "net/error_translator.h"
#include "ui/onboarding/beat_page_model.h"

namespace subjects_beat {
bool hasNativeLaunch(const QString& slug)
{
    return setupPageSlugs.contains(slug) || connection_rules::subjectsLaunch(slug).has_value();
}
} // namespace subjects_beat

SubjectsBeatViewModel::SubjectsBeatViewModel(ConnectBeatServices services, QObject* parent)
    : ConnectionBeatViewModel(std::move(services), parent)
{ }

bool SubjectsBeatViewModel::isConnected(const QString& slug) const
{
    return connection_rules::subjectsConnected(*_snapshot, slug);
}

bool SubjectsBeatViewModel::hasSetupRequest(const QString& label) const
{
    for (const SubjectSetupRequest& request : _state.setupRequests) {
        if (request.subjectLabel == label)
            return true;
    }
    return false;
}

bool SubjectsBeatViewModel::canContinue() const
{
    return !_state.submitting() && _state.load.isSettled()
        && (!_state.picked.isEmpty() || !_state.custom.isEmpty());
}

Json SubjectsBeatViewModel::continueOutputs() const
{
    Json picks = Json::array();
    for (const QString& id : _state.picked.inPickOrder())
        picks.push_back(json::toStd(id));
    Json custom = Json::array();
    for (const QString& item : _state.custom)
        custom.push_back(json::toStd(item));
    Json outputs { { "picks", picks }, { "custom", custom } };
    if (!_state.setupRequests.isEmpty()) {
        Json needs = Json::array();
        for (const SubjectSetupRequest& request : _state.setupRequests)
            needs.push_back(request.toJson());
        outputs["fdeNeeds"] = needs;
    }
    if (!_state.connectedAccounts.isEmpty()) {
        Json accounts = Json::array();
        for (const SubjectConnectedAccount& account : _state.connectedAccounts)
            accounts.push_back(account.toJson());
        outputs["connectedProviders"] = accounts;
    }
    return outputs;
}

void SubjectsBeatViewModel::bootstrap()
{
    runDetached(load());
}

QCoro::Task<> SubjectsBeatViewModel::load()
{
    QPointer<SubjectsBeatViewModel> self(this);
    const LoadState::Ticket ticket = _state.load.begin();
    _snapshot->setRefreshHeld(true);
    Q_EMIT changed();
    const OnboardingWalkerApi api = _api;
    try {
        const WalkerState walker = co_await api.getState();
        if (!self || !_state.load.isCurrent(ticket))
            co_return;
        auto opening = beat_pages::openingSubstep(api, walker.currentSubstep, subjects_beat::moduleId);
        const std::optional<WalkerCurrentSubstep> substep = co_await std::move(opening);
        if (!self || !_state.load.isCurrent(ticket))
            co_return;
        // Nothing of this beat to show: the walker takes over.
        if (beat_pages::walkerTakesOver(walker, substep, subjects_beat::moduleId)) {
            _state.redirecting = true;
            Q_EMIT changed();
            goAfterFrame(beat_pages::walkerRoute);
            co_return;
        }
        const Json config = substep && substep->config.is_object() ? substep->config : Json::object();
        const json::Reader r(config);
        QList<SubjectProposal> proposals;
        for (const Json& entry : r.objectList("subjectProposals"))
            proposals << SubjectProposal::fromJson(entry);
        co_await _snapshot->load();
        if (!self || !_state.load.isCurrent(ticket))
            co_return;
        QList<SubjectProposal> catalogue;
        for (const Json& entry : r.objectList("catalogOptions"))
            catalogue << SubjectProposal::fromJson(entry);
        _state.catalogueExpanded = r.boolean("expandCatalog", false);
        _state.title = r.string("title", QStringLiteral("What do you want to keep an eye on?"));
        _state.allowCustom = r.boolean("allowCustom", true);
        _state.proposals = std::move(proposals);
        _state.catalogue = std::move(catalogue);
        _state.progress = walker.progressAtBeat(subjects_beat::moduleId);
        for (const SubjectProposal& proposal : _state.proposals)
            _state.picked.insert(proposal.id);
        _state.load.set({});
    } catch (...) {
        const QString text = friendlyErrorMessage(std::current_exception());
        if (!self || !_state.load.isCurrent(ticket))
            co_return;
        _state.load.fail(text);
    }
    _snapshot->setRefreshHeld(false);
    Q_EMIT changed();
}

void SubjectsBeatViewModel::toggleProposal(const QString& id)
{
    if (_state.picked.contains(id)) {
        _state.picked.remove(id);
        _state.expanded.remove(id);
    } else {
        _state.picked.insert(id);
        _state.expanded.insert(id);
    }
    Q_EMIT changed();
}

void SubjectsBeatViewModel::toggleExpanded(const QString& id)
{
    _state.expanded.toggle(id);
    Q_EMIT changed();
}

void SubjectsBeatViewModel::toggleCatalogue()
{
    _state.catalogueExpanded = !_state.catalogueExpanded;
    Q_EMIT changed();
}

bool SubjectsBeatViewModel::addCustomItem(const QString& text)
{
    const QString item = text.trimmed();
    if (item.isEmpty())
        return true;
    const QString lowered = item.toLower();
    bool duplicate = false;
    for (const SubjectProposal& proposal : _state.proposals)
        duplicate = duplicate || proposal.label.toLower() == lowered;
    for (const QString& own : _state.custom)
        duplicate = duplicate || own.toLower() == lowered;
    if (duplicate) {
        snack(subjects_beat::duplicate);
        return false;
    }
    _state.custom << item;
    Q_EMIT changed();
    return true;
}

void SubjectsBeatViewModel::removeCustomItem(int position)
{
    if (position < 0 || position >= _state.custom.size())
        return;
    _state.custom.removeAt(position);
    Q_EMIT changed();
}

void SubjectsBeatViewModel::connectSubject(const QString& slug, const SubjectProposal& entry)
{
    runDetached(handleConnect(slug, entry));
}

void SubjectsBeatViewModel::recordConnected(const QString& seedId, const QString& slug)
{
    const SubjectConnectedAccount account { seedId, slug };
    if (!_state.connectedAccounts.contains(account))
        _state.connectedAccounts << account;
    Q_EMIT changed();
}

QCoro::Task<> SubjectsBeatViewModel::handleConnect(QString slug, SubjectProposal entry)
{
    if (_snapshot->connecting())
        co_return;
    if (subjects_beat::setupPageSlugs.contains(slug)) {
        co_await handleSetupPage(slug, entry.id);
        co_return;
    }
    const std::optional<OAuthConnectTarget> target = connection_rules::subjectsLaunch(slug);
    if (!target) {
        co_await handleSetupRequest(entry.label, entry.category);
        co_return;
    }
    QPointer<SubjectsBeatViewModel> self(this);
    const ConnectBeatServices services = _services;
    _snapshot->beginConnect(slug);
    OAuthConnectResult result;
    try {
        result = co_await services.connectFor(target->provider, target->product);
        if (!self)
            co_return;
        co_await services.pickAssets(result);
        if (!self)
            co_return;
        co_await _snapshot->refresh();
        if (!self)
            co_return;
    } catch (...) {
        const QString text = describeException(std::current_exception());
        if (!self)
            co_return;
        _snapshot->endConnect();
        if (!connection_rules::isCancelText(text))
            snack(subjects_beat::connectFailed);
        co_return;
    }
    _snapshot->endConnect();
    if (result.value(QStringLiteral("status")) != u"success") {
        const QString message = result.value(QStringLiteral("message"));
        snack(message.isEmpty() ? subjects_beat::connectFailed : message);
        co_return;
    }
    // The callback's word alone proves nothing: the account is recorded once
    // the server's own lists show it.
    if (!isConnected(slug)) {
        snack(subjects_beat::connectFailed);
        co_return;
    }
    recordConnected(entry.id, slug);
}

QCoro::Task<> SubjectsBeatViewModel::handleSetupPage(QString slug, QString seedId)
{
    QPointer<SubjectsBeatViewModel> self(this);
    const ConnectBeatServices services = _services;
    _snapshot->beginConnect(slug);
    std::optional<bool> finished;
    try {
        finished = co_await services.openSetupPageFor(slug);
    } catch (...) {
        finished = false;
    }
    if (!self)
        co_return;
    if (!finished) {
        // No set-up page is registered for this connector in this build.
        services.logError(QStringLiteral("[Subjects] no setup page for ") + slug);
        _snapshot->endConnect();
        snack(subjects_beat::connectFailed);
        co_return;
    }
    co_await _snapshot->refresh();
    if (!self)
        co_return;
    _snapshot->endConnect();
    // The own-key page says whether it finished; the store set-ups are
    // judged by the refreshed lists.
    const bool confirmed = slug == u"razorpay" ? *finished : isConnected(slug);
    if (confirmed)
        recordConnected(seedId, slug);
}

void SubjectsBeatViewModel::requestSetup(const SubjectProposal& entry)
{
    runDetached(handleSetupRequest(entry.label, entry.category));
}

QCoro::Task<> SubjectsBeatViewModel::handleSetupRequest(QString label, QString category)
{
    QPointer<SubjectsBeatViewModel> self(this);
    const ConnectBeatServices services = _services;
    const std::optional<QString> tool = co_await services.askSetUpToolFor(label);
    if (!self || !tool)
        co_return;
    if (hasSetupRequest(label))
        co_return;
    SubjectSetupRequest request;
    request.subjectLabel = label;
    const QString trimmed = tool->trimmed();
    if (!trimmed.isEmpty())
        request.toolName = trimmed;
    if (!category.isEmpty())
        request.category = category;
    _state.setupRequests << request;
    Q_EMIT changed();
}

void SubjectsBeatViewModel::continueOn()
{
    if (!canContinue())
        return;
    runDetached(commit(continueOutputs(), false));
}

void SubjectsBeatViewModel::skip()
{
    if (_state.submitting())
        return;
    runDetached(commit(Json { { "skipped", true } }, true));
}

QCoro::Task<> SubjectsBeatViewModel::commit(Json outputs, bool skipped)
{
    QPointer<SubjectsBeatViewModel> self(this);
    _state.submission.begin();
    Q_EMIT changed();
    const OnboardingWalkerApi api = _api;
    const QString module = subjects_beat::moduleId;
    const QString substep = QStringLiteral("pick");
    try {
        co_await api.commitSubstep(outputs, module, substep);
    } catch (...) {
        if (!self)
            co_return;
        const QString text = skipped ? subjects_beat::skipFailed : subjects_beat::saveFailed;
        _state.submission.fail(text);
        Q_EMIT changed();
        snack(text);
        co_return;
    }
    if (self)
        go(beat_pages::walkerRoute);
}
