#include "features/onboarding_discovery/research_piece_store.h"

#include "base/async.h"
#include "features/onboarding_discovery/research_text.h"

#include <QPointer>

namespace {
using Status = ResearchPiece::Status;

ResearchPiece loadingPiece(QString text)
{
    ResearchPiece piece;
    piece.status = Status::loading;
    piece.text = std::move(text);
    return piece;
}
} // namespace

ResearchPieceStore::Calls ResearchPieceStore::callsFor(const OnboardingWalkerApi& api)
{
    Calls calls;
    calls.generate = [api](QString pieceId, bool force) -> QCoro::Task<SubstepGenerateAsyncResult> {
        return [](OnboardingWalkerApi client, QString id,
                   bool forced) -> QCoro::Task<SubstepGenerateAsyncResult> {
            co_return co_await client.generateSubstepAsync(forced, id);
        }(api, std::move(pieceId), force);
    };
    calls.commitSkip = [api](QString pieceId) -> QCoro::Task<> {
        return [](OnboardingWalkerApi client, QString id) -> QCoro::Task<> {
            Json outputs = Json::object();
            outputs["pickedCandidates"] = Json::array();
            const QString module = QStringLiteral("research");
            const QString skipped = QStringLiteral("SKIPPED");
            try {
                co_await client.commitSubstep(outputs, module, id, CommitOptions {}, skipped);
            } catch (...) {
                // Continue commits the piece again.
            }
        }(api, std::move(pieceId));
    };
    return calls;
}

ResearchPieceStore::ResearchPieceStore(Calls calls, OnboardingTimers& timers, QObject* parent)
    : ResearchPieceStore(std::move(calls), timers, Timing {}, parent)
{ }

ResearchPieceStore::ResearchPieceStore(Calls calls, OnboardingTimers& timers, Timing timing, QObject* parent)
    : QObject(parent)
    , _calls(std::move(calls))
    , _timers(timers)
    , _timing(timing)
{ }

ResearchPieceStore::~ResearchPieceStore()
{
    if (_pollTimer)
        _timers.cancel(_pollTimer);
    for (auto it = _retryTimers.cbegin(); it != _retryTimers.cend(); ++it)
        _timers.cancel(it.key());
}

void ResearchPieceStore::setPieces(QList<ResearchSubstepEntry> pieces)
{
    _pieces = std::move(pieces);
    Q_EMIT changed();
}

void ResearchPieceStore::setResearchStatuses(QHash<QString, ResearchPieceStatus> statuses)
{
    _statuses = std::move(statuses);
}

void ResearchPieceStore::setLocked(QSet<QString> locked)
{
    _locked = std::move(locked);
    Q_EMIT changed();
}

void ResearchPieceStore::loadAll(bool force)
{
    QList<ResearchSubstepEntry> toLoad;
    for (const ResearchSubstepEntry& entry : std::as_const(_pieces)) {
        if (_locked.contains(entry.id))
            continue;
        const auto present = _sections.constFind(entry.id);
        if (present != _sections.cend() && present->isReady() && !force)
            continue;
        _sections.insert(entry.id, loadingPiece(textOf(entry.id)));
        toLoad << entry;
    }
    Q_EMIT changed();
    for (const ResearchSubstepEntry& entry : toLoad)
        runDetached(load(entry, force));
}

std::optional<ResearchPiece> ResearchPieceStore::piece(const QString& id) const
{
    const auto it = _sections.constFind(id);
    if (it == _sections.cend())
        return std::nullopt;
    return *it;
}

bool ResearchPieceStore::canRetry(const QString& id) const
{
    return _retryCounts.value(id) < maxRetries && !_retrying.contains(id);
}

bool ResearchPieceStore::anyLoading() const
{
    for (const ResearchSubstepEntry& entry : _pieces) {
        if (_locked.contains(entry.id))
            continue;
        const auto it = _sections.constFind(entry.id);
        if (it != _sections.cend() && it->status == Status::loading)
            return true;
    }
    return false;
}

std::optional<ResearchPieceStatus> ResearchPieceStore::savedStatus(const QString& id) const
{
    const auto it = _statuses.constFind(id);
    if (it == _statuses.cend())
        return std::nullopt;
    return *it;
}

void ResearchPieceStore::setText(const QString& id, const QString& text)
{
    const auto it = _sections.find(id);
    if (it == _sections.end())
        _sections.insert(id, loadingPiece(text));
    else
        it->text = text;
}

QStringList ResearchPieceStore::picks(const QString& id) const
{
    return research::parseBullets(textOf(id));
}

QString ResearchPieceStore::textOf(const QString& id) const
{
    const auto it = _sections.constFind(id);
    return it == _sections.cend() ? QString() : it->text;
}

std::optional<ResearchSubstepEntry> ResearchPieceStore::entryFor(const QString& id) const
{
    for (const ResearchSubstepEntry& entry : _pieces) {
        if (entry.id == id)
            return entry;
    }
    return std::nullopt;
}

std::chrono::milliseconds ResearchPieceStore::now() const
{
    if (_calls.now)
        return _calls.now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

QCoro::Task<> ResearchPieceStore::load(ResearchSubstepEntry entry, bool force)
{
    QPointer<ResearchPieceStore> guard(this);
    const auto generate = _calls.generate;
    SubstepGenerateAsyncResult outcome;
    try {
        outcome = co_await generate(entry.id, force);
    } catch (...) {
        const QString text = research::describeLoadFailure(std::current_exception());
        if (!guard)
            co_return;
        stopPolling(entry.id);
        setError(entry.id, text);
        co_return;
    }
    if (!guard)
        co_return;
    if (std::holds_alternative<SubstepGenerateGenerating>(outcome)) {
        if (!_generatingSince.contains(entry.id))
            _generatingSince.insert(entry.id, now());
        _generating.insert(entry.id);
        ensurePollTimer();
        co_return;
    }
    stopPolling(entry.id);
    if (const auto* failed = std::get_if<SubstepGenerateFailed>(&outcome)) {
        setError(
            entry.id, failed->message.isEmpty() ? QStringLiteral("Generation failed.") : failed->message);
        co_return;
    }
    applyReady(entry, std::get<SubstepGenerateReady>(outcome).result);
}

void ResearchPieceStore::applyReady(const ResearchSubstepEntry& entry, const SubstepGenerateResult& result)
{
    QStringList labels;
    for (const SubstepCandidate& candidate : result.candidates)
        labels << candidate.label;
    const QString seeded = research::seededText(labels);
    ResearchPiece piece;
    piece.status = Status::ready;
    piece.text = seeded;
    piece.seededText = seeded;
    piece.result = result;
    _sections.insert(entry.id, piece);
    if (!_operates && result.operatesCandidates && !result.operatesCandidates->candidates.isEmpty())
        _operates = result.operatesCandidates;
    if (result.autoSkipped)
        _skipped.insert(entry.id);
    Q_EMIT changed();
    if (_calls.hooksArrived)
        _calls.hooksArrived(result.pamperingHooks);
    if (result.autoSkipped && !_autoSkipPrompted.contains(entry.id)) {
        _autoSkipPrompted.insert(entry.id);
        if (_calls.autoSkipped)
            _calls.autoSkipped(entry);
    }
}

void ResearchPieceStore::setError(const QString& id, const QString& message)
{
    ResearchPiece piece;
    piece.status = Status::error;
    piece.text = textOf(id);
    piece.message = message;
    _sections.insert(id, piece);
    Q_EMIT changed();
}

void ResearchPieceStore::ensurePollTimer()
{
    if (!_pollTimer)
        armPollTick();
}

void ResearchPieceStore::armPollTick()
{
    // A periodic tick: armed again as it fires, so a pass still running
    // makes the next tick do nothing.
    _pollTimer = _timers.start(_timing.pollEvery, this, [this] {
        armPollTick();
        runDetached(pollGenerating());
    });
}

void ResearchPieceStore::stopPolling(const QString& id)
{
    _generating.remove(id);
    _generatingSince.remove(id);
    if (_generating.isEmpty() && _pollTimer) {
        _timers.cancel(_pollTimer);
        _pollTimer = 0;
    }
}

QCoro::Task<> ResearchPieceStore::pollGenerating()
{
    if (_pollInFlight || _generating.isEmpty())
        co_return;
    QPointer<ResearchPieceStore> guard(this);
    _pollInFlight = true;
    try {
        co_await pollGeneratingOnce();
    } catch (...) { }
    if (guard)
        _pollInFlight = false;
}

QCoro::Task<> ResearchPieceStore::pollGeneratingOnce()
{
    QPointer<ResearchPieceStore> guard(this);
    const QList<QString> ids(_generating.cbegin(), _generating.cend());
    for (const QString& id : ids) {
        if (!guard)
            co_return;
        const std::optional<ResearchSubstepEntry> entry = entryFor(id);
        if (!entry) {
            stopPolling(id);
            continue;
        }
        const auto since = _generatingSince.constFind(id);
        if (since == _generatingSince.cend() || now() - *since <= _timing.giveUpAfter) {
            co_await load(*entry, false);
            continue;
        }
        stopPolling(id);
        setError(id, tookTooLongText());
    }
}

void ResearchPieceStore::approve(const QString& id)
{
    _approved.insert(id);
    Q_EMIT changed();
}

void ResearchPieceStore::open(const QString& id)
{
    if (_skipped.contains(id)) {
        unskip(id);
        return;
    }
    if (_approved.remove(id))
        Q_EMIT changed();
}

void ResearchPieceStore::retry(const QString& id)
{
    const int count = _retryCounts.value(id);
    if (count >= maxRetries || _retrying.contains(id))
        return;
    const std::optional<ResearchSubstepEntry> entry = entryFor(id);
    if (!entry)
        return;
    _retryCounts.insert(id, count + 1);
    _retrying.insert(id);
    Q_EMIT changed();
    const int timer = _timers.start(_timing.retryStep * (count + 1), this, [this, entry = *entry] {
        for (auto it = _retryTimers.begin(); it != _retryTimers.end(); ++it) {
            if (it.value() == entry.id) {
                _retryTimers.erase(it);
                break;
            }
        }
        _retrying.remove(entry.id);
        _sections.insert(entry.id, loadingPiece(textOf(entry.id)));
        _approved.remove(entry.id);
        Q_EMIT changed();
        runDetached(load(entry, true));
    });
    _retryTimers.insert(timer, id);
}

void ResearchPieceStore::skip(const QString& id)
{
    _skipped.insert(id);
    _approved.remove(id);
    Q_EMIT changed();
    if (_calls.commitSkip)
        runDetached(_calls.commitSkip(id));
}

void ResearchPieceStore::unskip(const QString& id)
{
    if (_skipped.remove(id))
        Q_EMIT changed();
}

void ResearchPieceStore::reopenLocked(const QString& id)
{
    const std::optional<ResearchSubstepEntry> entry = entryFor(id);
    if (!entry || !_locked.contains(id))
        return;
    const std::optional<ResearchPieceStatus> saved = savedStatus(id);
    const QString content = saved && saved->content ? *saved->content : QString();
    _locked.remove(id);
    if (content.trimmed().isEmpty()) {
        _sections.insert(id, loadingPiece(QString()));
        Q_EMIT changed();
        runDetached(load(*entry, false));
        return;
    }
    const QString text = research::asBulletLines(content);
    SubstepGenerateResult result;
    for (const QString& line : research::parseBullets(text)) {
        SubstepCandidate candidate;
        candidate.label = line;
        candidate.confidence = 1.0;
        result.candidates << candidate;
    }
    result.source = QStringLiteral("preflight");
    ResearchPiece piece;
    piece.status = Status::ready;
    piece.text = text;
    piece.seededText = text;
    piece.result = result;
    _sections.insert(id, piece);
    Q_EMIT changed();
}
