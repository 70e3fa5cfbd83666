#include "features/onboarding_discovery/research_page_model.h"

#include "base/async.h"
#include "net/error_translator.h"
#include "ui/onboarding/beat_page_model.h"
#include "ui/onboarding/profession_type.h"

#include <QPointer>

namespace {
int g_emptyRounds = 0;
const QString researchModule = QStringLiteral("research");
} // namespace

int ResearchPageModel::emptyRounds()
{
    return g_emptyRounds;
}

void ResearchPageModel::resetEmptyRounds()
{
    g_emptyRounds = 0;
}

ResearchPageModel::ResearchPageModel(
    OnboardingWalkerApi api, Calls calls, OnboardingTimers& timers, QObject* parent)
    : ResearchPageModel(std::move(api), std::move(calls), timers, Timing {}, parent)
{ }

ResearchPageModel::ResearchPageModel(
    OnboardingWalkerApi api, Calls calls, OnboardingTimers& timers, Timing timing, QObject* parent)
    : QObject(parent)
    , _api(std::move(api))
    , _calls(std::move(calls))
    , _timers(timers)
{
    _lines = new DiscoveryLineQueue(timers, timing.lines, this);
    QPointer<ResearchPageModel> self(this);
    _autoSkip = new AutoSkipPrompt(
        timers, timing.autoSkipBatch,
        [self](const QString& message, const QList<ResearchSubstepEntry>& batch) {
            if (!self || batch.isEmpty() || !self->_calls.showPrompt)
                return;
            const QString first = batch.first().id;
            self->_calls.showPrompt(message, [self, first] {
                if (self)
                    self->answerPiece(first);
            });
        },
        this);
    ResearchPieceStore::Calls storeCalls = ResearchPieceStore::callsFor(_api);
    storeCalls.hooksArrived = [self](const Json& hooks) {
        if (self)
            self->_lines->enqueue(hooks);
    };
    storeCalls.autoSkipped = [self](const ResearchSubstepEntry& piece) {
        if (self)
            self->_autoSkip->queue(piece);
    };
    _store = new ResearchPieceStore(storeCalls, timers, timing.pieces, this);
    _chapters = new ResearchChapters(_api, this);
    connect(_store, &ResearchPieceStore::changed, this, &ResearchPageModel::changed);
    connect(_chapters, &ResearchChapters::changed, this, &ResearchPageModel::changed);
    connect(_lines, &DiscoveryLineQueue::changed, this, &ResearchPageModel::changed);
}

ResearchPageModel::~ResearchPageModel() = default;

std::optional<QString> ResearchPageModel::loadError() const
{
    return _load.failure();
}

ResearchPageModel::View ResearchPageModel::view() const
{
    if (loading())
        return View::loading;
    if (_load.hasFailed()) {
        bool anySection = false;
        for (const ResearchSubstepEntry& entry : _store->pieces())
            anySection = anySection || _store->piece(entry.id).has_value();
        if (!anySection)
            return View::error;
    }
    if (_identityPending && _identityHint)
        return View::identity;
    return View::content;
}

void ResearchPageModel::setFreeText(const QString& text)
{
    const bool wasEmpty = _freeText.trimmed().isEmpty();
    _freeText = text;
    if (wasEmpty != _freeText.trimmed().isEmpty())
        Q_EMIT changed();
}

void ResearchPageModel::go(const QString& route, const Json& extra)
{
    if (_calls.go)
        _calls.go(route, extra);
}

void ResearchPageModel::leaveAfterFrame(const QString& route)
{
    QPointer<ResearchPageModel> guard(this);
    auto leave = [guard, route] {
        if (guard)
            guard->go(route);
    };
    if (_calls.afterFrame)
        _calls.afterFrame(leave);
    else
        leave();
}

QCoro::Task<QString> ResearchPageModel::resolveProfessionType()
{
    const std::optional<QString> local = _calls.pickedRoleId ? _calls.pickedRoleId() : std::nullopt;
    const QString fromDevice = onboarding::resolveProfessionType(local, std::nullopt);
    if (fromDevice != QStringLiteral("OTHER") || !_calls.serverProfessionType)
        co_return fromDevice;
    // The device's pick is gone (the flow choice page resets it) or names no
    // role: the server remembers what the leader picked.
    std::optional<QString> server;
    try {
        auto call = _calls.serverProfessionType();
        server = co_await std::move(call);
    } catch (...) {
        server.reset();
    }
    co_return onboarding::resolveProfessionType(std::nullopt, server);
}

QCoro::Task<> ResearchPageModel::bootstrap()
{
    QPointer<ResearchPageModel> guard(this);
    const LoadState::Ticket ticket = _load.begin();
    Q_EMIT changed();
    const OnboardingWalkerApi api = _api;
    try {
        const QString type = co_await resolveProfessionType();
        if (!guard || !_load.isCurrent(ticket))
            co_return;
        _professionType = type;
        auto substepsCall = api.listResearchSubsteps(type);
        auto stateCall = api.getState();
        const QList<ResearchSubstepEntry> pieces = co_await std::move(substepsCall);
        const WalkerState state = co_await std::move(stateCall);
        if (!guard || !_load.isCurrent(ticket))
            co_return;
        if (pieces.isEmpty()) {
            // Going back to the walker again would bring the leader straight
            // back here: one round, then an error with Retry.
            if (++g_emptyRounds > 1) {
                _load.fail(noPiecesText());
                Q_EMIT changed();
                co_return;
            }
            leaveAfterFrame(beat_pages::walkerRoute);
            co_return;
        }
        g_emptyRounds = 0;
        std::optional<WalkerCurrentSubstep> substep = state.currentSubstep;
        if (substep && substep->kind != WalkerSubstepKind::research
            && state.progress.completed < state.progress.total) {
            const QString beat = researchModule;
            substep = co_await api.getBeatSubstep(beat);
            if (!guard || !_load.isCurrent(ticket))
                co_return;
            if (!substep) {
                leaveAfterFrame(beat_pages::walkerRoute);
                co_return;
            }
        }
        auto hintCall = api.getIdentityHint();
        const std::optional<IdentityHint> hint = co_await std::move(hintCall);
        if (!guard || !_load.isCurrent(ticket))
            co_return;
        QHash<QString, ResearchPieceStatus> statuses;
        QSet<QString> locked;
        for (const auto& [id, status] : state.researchStatuses) {
            statuses.insert(id, status);
            if (status.isTerminal())
                locked.insert(id);
        }
        const Json config = substep && substep->config.is_object() ? substep->config : Json::object();
        _chapters->configure(config);
        _store->setResearchStatuses(statuses);
        _store->setLocked(locked);
        _store->setPieces(pieces);
        _progress
            = state.progressAtBeat(QStringLiteral("research")); // its own step, also when reached by Back
        _identityHint = hint;
        _identityPending = hint.has_value();
        _load.set({});
        Q_EMIT changed();
        if (!hint)
            _store->loadAll();
    } catch (...) {
        const QString text = friendlyErrorMessage(std::current_exception());
        if (!guard || !_load.isCurrent(ticket))
            co_return;
        _load.fail(text);
        Q_EMIT changed();
    }
}

void ResearchPageModel::proceedAfterIdentity()
{
    if (!_identityPending)
        return;
    _identityPending = false;
    Q_EMIT changed();
    _store->loadAll();
}

QList<ResearchSubstepEntry> ResearchPageModel::committablePieces() const
{
    QList<ResearchSubstepEntry> out;
    for (const ResearchSubstepEntry& entry : _store->pieces()) {
        if (!_store->isLocked(entry.id))
            out << entry;
    }
    return out;
}

bool ResearchPageModel::needsOperatorContext() const
{
    if (!_freeText.trimmed().isEmpty() || _store->pieces().isEmpty())
        return false;
    for (const ResearchSubstepEntry& entry : _store->pieces()) {
        if (_store->isSkipped(entry.id))
            continue;
        if (_store->isLocked(entry.id))
            return false;
        const std::optional<ResearchPiece> piece = _store->piece(entry.id);
        if (piece && piece->isReady() && !piece->text.trimmed().isEmpty())
            return false;
    }
    return true;
}

bool ResearchPageModel::waitingForPieces() const
{
    for (const ResearchSubstepEntry& entry : committablePieces()) {
        const std::optional<ResearchPiece> piece = _store->piece(entry.id);
        if (!piece || piece->status == ResearchPiece::Status::loading)
            return true;
    }
    return false;
}

bool ResearchPageModel::continueEnabled() const
{
    return !_submission.isLoading() && !needsOperatorContext() && !waitingForPieces()
        && _chapters->operatesReady();
}

std::optional<QString> ResearchPageModel::continueReason() const
{
    if (_submission.isLoading())
        return std::nullopt;
    if (waitingForPieces())
        return waitingHint();
    if (needsOperatorContext())
        return contextReason();
    if (!_chapters->operatesReady())
        return _chapters->singleMode() ? singlePlaceReason() : namePlaceReason();
    if (_chapters->operatesError())
        return operatesStoppedReason();
    if (_chapters->competitorsError())
        return competitorsStoppedReason();
    if (_chapters->outcomeWarningGiven() && _chapters->competitorsHaveIssue())
        return outcomesStoppedReason();
    return std::nullopt;
}

QString ResearchPageModel::continueLabel() const
{
    if (!_submission.isLoading())
        return QStringLiteral("Continue");
    const int total = int(committablePieces().size()) + (_chapters->showsOperates() ? 1 : 0)
        + (_chapters->showsCompetitors() ? 1 : 0);
    return QStringLiteral("Saving %1 of %2…").arg(_savedCount.value_or(0)).arg(total);
}

std::optional<QString> ResearchPageModel::summaryLine() const
{
    for (const ResearchSubstepEntry& entry : _store->pieces()) {
        const std::optional<ResearchPiece> piece = _store->piece(entry.id);
        if (piece && piece->isReady() && piece->result && piece->result->summary
            && !piece->result->summary->trimmed().isEmpty())
            return piece->result->summary->trimmed();
    }
    return std::nullopt;
}

QCoro::Task<> ResearchPageModel::onContinue()
{
    if (_submission.isLoading() || waitingForPieces() || !_chapters->operatesReady())
        co_return;
    QPointer<ResearchPageModel> guard(this);
    _submission.begin();
    _savedCount = 0;
    _continueError.reset();
    Q_EMIT changed();
    const OnboardingWalkerApi api = _api;
    const QString shared = _freeText.trimmed();
    const QList<ResearchSubstepEntry> pieces = committablePieces();
    try {
        for (int i = 0; i < pieces.size(); ++i) {
            const QString id = pieces.at(i).id;
            const bool skipped = _store->isSkipped(id);
            const std::optional<ResearchPiece> piece = _store->piece(id);
            const QStringList picks
                = skipped || !piece || !piece->isReady() ? QStringList() : _store->picks(id);
            Json outputs = Json::object();
            Json picked = Json::array();
            for (const QString& line : picks)
                picked.push_back(json::toStd(line));
            outputs["pickedCandidates"] = std::move(picked);
            if (i == 0 && !shared.isEmpty())
                outputs["freeText"] = json::toStd(shared);
            const QString module = researchModule;
            const std::optional<QString> status
                = skipped ? std::optional<QString>(QStringLiteral("SKIPPED")) : std::nullopt;
            const CommitOptions options;
            co_await api.commitSubstep(outputs, module, id, options, status);
            if (!guard)
                co_return;
            _savedCount = i + 1;
            Q_EMIT changed();
        }
        if (_chapters->showsOperates()) {
            const bool ok = co_await _chapters->commitOperates();
            if (!guard)
                co_return;
            if (!ok) {
                _submission.set({});
                Q_EMIT changed();
                co_return;
            }
            _savedCount = _savedCount.value_or(0) + 1;
            Q_EMIT changed();
        }
        if (_chapters->showsCompetitors()) {
            const bool ok = co_await _chapters->commitCompetitors();
            if (!guard)
                co_return;
            if (!ok) {
                _submission.set({});
                Q_EMIT changed();
                co_return;
            }
            _savedCount = _savedCount.value_or(0) + 1;
            Q_EMIT changed();
        }
        go(beat_pages::walkerRoute);
    } catch (...) {
        const QString text = friendlyErrorMessage(std::current_exception());
        if (!guard)
            co_return;
        _continueError = QStringLiteral("We couldn't save your research: ") + text;
        _submission.fail(*_continueError);
        _savedCount.reset();
        Q_EMIT changed();
    }
}

QCoro::Task<> ResearchPageModel::goBack()
{
    if (_goingBack)
        co_return;
    _goingBack = true;
    QPointer<ResearchPageModel> guard(this);
    const OnboardingWalkerApi api = _api;
    std::optional<QString> beat;
    bool answered = true;
    try {
        const QString own = researchModule;
        beat = co_await api.previousBeat(own);
    } catch (...) {
        answered = false;
    }
    if (!guard)
        co_return;
    const std::optional<QString> route = beat ? routeForBeat(*beat) : std::nullopt;
    if (route) {
        go(*route);
        co_return;
    }
    _goingBack = false;
    if (answered)
        _canGoBack = false;
    Q_EMIT changed();
}

void ResearchPageModel::answerPiece(const QString& pieceId)
{
    goToInterview(pieceId, QStringLiteral("/onboarding/research"));
}

void ResearchPageModel::goToInterview(const QString& substepId, const std::optional<QString>& returnTo)
{
    go(QStringLiteral("/onboarding/research/interview"),
        Json { { "stepId", "research" }, { "substepId", json::toStd(substepId) },
            { "returnTo", json::toStd(returnTo.value_or(beat_pages::walkerRoute)) } });
}
