#include "data/artifacts/saga_review_artifact.h"

#include "base/async.h"
#include "base/debug_print.h"

#include <QPointer>
#include <QSet>
#include <QTimer>

namespace {

QString sagaErrorText(std::exception_ptr error)
{
    return describeException(error);
}

} // namespace

SagaReviewGridArtifact::SagaReviewGridArtifact(
    QString interruptId, QString sagaId, std::shared_ptr<SagaReviewDataSource> source, QObject* parent)
    : Artifact(parent)
    , _interruptId(std::move(interruptId))
    , _sagaId(std::move(sagaId))
    , _api(std::move(source))
{
    runDetached(refresh());
    startPolling();
}

void SagaReviewGridArtifact::onVisibilityChanged(bool visible)
{
    if (visible)
        startPolling();
    else
        stopPolling();
}

bool SagaReviewGridArtifact::isPolling() const
{
    return _pollTimer != nullptr;
}

void SagaReviewGridArtifact::startPolling()
{
    if (_pollTimer || isDisposed())
        return;
    _pollTimer = new QTimer(this);
    _pollTimer->setInterval(pollInterval);
    connect(_pollTimer, &QTimer::timeout, this, [this] { runDetached(refresh(true)); });
    _pollTimer->start();
}

void SagaReviewGridArtifact::stopPolling()
{
    if (!_pollTimer)
        return;
    _pollTimer->stop();
    _pollTimer->deleteLater();
    _pollTimer = nullptr;
}

void SagaReviewGridArtifact::release()
{
    stopPolling();
}

std::optional<QString> SagaReviewGridArtifact::error() const
{
    return _review.failure();
}

QCoro::Task<> SagaReviewGridArtifact::refresh(bool silent)
{
    QPointer<SagaReviewGridArtifact> self(this);
    if (isDisposed())
        co_return;
    const LoadState::Ticket ticket = _review.begin(silent ? LoadRun::quiet : LoadRun::marked);
    if (!silent)
        Q_EMIT changed();
    std::optional<SagaReviewResponse> page;
    std::exception_ptr failure;
    try {
        page = co_await _api.fetchReview(_sagaId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || isDisposed())
        co_return;
    // An overtaken answer is older than what the newer refresh brings.
    if (!_review.isCurrent(ticket))
        co_return;
    if (!page) {
        debugPrint(QStringLiteral("[SagaReviewGridArtifact] refresh failed for ") + _sagaId
            + QStringLiteral(": ") + sagaErrorText(failure));
        // A quiet refresh fails without a word, unless it overtook a shown
        // one whose loading face it now has to end.
        if (!silent || _review.isLoading()) {
            _review.fail(loadFailedMessage);
            Q_EMIT changed();
        }
        co_return;
    }
    _review.set(std::move(*page));
    dropStaleState();
    if (_review.value()->saga.isTerminal())
        stopPolling();
    Q_EMIT changed();
}

void SagaReviewGridArtifact::dropStaleState()
{
    QSet<QString> ready;
    for (const SagaReviewRow* row : allRows()) {
        if (row->isReady())
            ready.insert(row->postId);
    }
    _selected.removeIf([&](const QString& id) { return !ready.contains(id); });
    for (auto it = _drafts.begin(); it != _drafts.end();) {
        if (ready.contains(it.key()))
            ++it;
        else
            it = _drafts.erase(it);
    }
}

QList<const SagaReviewRow*> SagaReviewGridArtifact::allRows() const
{
    QList<const SagaReviewRow*> rows;
    if (!_review.value())
        return rows;
    for (const SagaReviewSection& section : _review.value()->sections) {
        for (const SagaReviewRow& row : section.rows)
            rows << &row;
    }
    return rows;
}

const SagaReviewRow* SagaReviewGridArtifact::row(const QString& postId) const
{
    for (const SagaReviewRow* row : allRows()) {
        if (row->postId == postId)
            return row;
    }
    return nullptr;
}

int SagaReviewGridArtifact::readyRowCount() const
{
    int n = 0;
    for (const SagaReviewRow* row : allRows())
        n += row->isReady() ? 1 : 0;
    return n;
}

void SagaReviewGridArtifact::toggleSelected(const QString& postId)
{
    const SagaReviewRow* found = row(postId);
    if (!found || !found->isReady())
        return;
    if (!_selected.removeOne(postId))
        _selected << postId;
    Q_EMIT changed();
}

void SagaReviewGridArtifact::selectAllUnflagged()
{
    _selected.clear();
    for (const SagaReviewRow* row : allRows()) {
        if (row->isReady() && !_selected.contains(row->postId))
            _selected << row->postId;
    }
    Q_EMIT changed();
}

void SagaReviewGridArtifact::clearSelection()
{
    if (_selected.isEmpty())
        return;
    _selected.clear();
    Q_EMIT changed();
}

const QMap<QString, QString>* SagaReviewGridArtifact::draft(const QString& postId) const
{
    auto it = _drafts.constFind(postId);
    return it == _drafts.constEnd() ? nullptr : &*it;
}

void SagaReviewGridArtifact::setDraftValue(const QString& postId, const QString& name, const QString& value)
{
    const SagaReviewRow* found = row(postId);
    if (!found || !found->isReady())
        return;
    _drafts[postId].insert(name, value);
}

void SagaReviewGridArtifact::discardDraft(const QString& postId)
{
    _drafts.remove(postId);
}

QCoro::Task<bool> SagaReviewGridArtifact::finishAction(
    QCoro::Task<> call, const char* what, std::function<void()> beforeRefresh)
{
    QPointer<SagaReviewGridArtifact> self(this);
    try {
        co_await std::move(call);
    } catch (...) {
        debugPrint(QStringLiteral("[SagaReviewGridArtifact] ") + QLatin1String(what)
            + QStringLiteral(" failed: ") + sagaErrorText(std::current_exception()));
        co_return false;
    }
    if (!self || isDisposed())
        co_return true;
    if (beforeRefresh)
        beforeRefresh();
    co_await refresh(true);
    co_return true;
}

// Each action runs its call on a copy of the api kept in its own frame
// (the artifact may go while it runs).
QCoro::Task<bool> SagaReviewGridArtifact::skipRow(QString postId)
{
    SagaReviewApi api = _api;
    _selected.removeOne(postId);
    std::function<void()> forgetDraft = [this, postId] { _drafts.remove(postId); };
    co_return co_await finishAction(
        api.patchPost(_sagaId, postId, true, std::nullopt), "skipRow", forgetDraft);
}

QCoro::Task<bool> SagaReviewGridArtifact::editRowVariables(QString postId, QMap<QString, QString> variables)
{
    SagaReviewApi api = _api;
    // What was saved is the server's now; values typed since stay a draft.
    std::function<void()> settleDraft = [this, postId, variables] {
        auto it = _drafts.find(postId);
        if (it == _drafts.end())
            return;
        for (auto v = variables.cbegin(); v != variables.cend(); ++v) {
            if (it->value(v.key()) == v.value())
                it->remove(v.key());
        }
        if (it->isEmpty())
            _drafts.erase(it);
    };
    co_return co_await finishAction(
        api.patchPost(_sagaId, postId, std::nullopt, variables), "editRowVariables", settleDraft);
}

QCoro::Task<bool> SagaReviewGridArtifact::regenerateSelected(QString guidance)
{
    const QString trimmed = guidance.trimmed();
    if (_selected.isEmpty() || trimmed.isEmpty())
        co_return false;
    SagaReviewApi api = _api;
    co_return co_await finishAction(api.regenerate(_sagaId, trimmed, _selected), "regenerate", nullptr);
}

QCoro::Task<bool> SagaReviewGridArtifact::cancelRemaining()
{
    SagaReviewApi api = _api;
    std::function<void()> clear = [this] { clearSelection(); };
    co_return co_await finishAction(api.cancel(_sagaId), "cancel", clear);
}

QCoro::Task<bool> SagaReviewGridArtifact::release(
    QString scope, std::optional<int> canaryCount, QStringList postIds)
{
    SagaReviewApi api = _api;
    std::function<void()> clear = [this] { clearSelection(); };
    co_return co_await finishAction(api.release(_sagaId, scope, postIds, canaryCount), "release", clear);
}
