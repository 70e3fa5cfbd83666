#include "data/desktop_context/desktop_context_uploader.h"

#include "base/async.h"
#include "base/debug_print.h"

#include <QPointer>

namespace {
const QString agentVersion = QStringLiteral("unknown");
}

DesktopContextUploader::DesktopContextUploader(Deps deps, QObject* parent)
    : QObject(parent)
    , _deps(std::move(deps))
    , _periodic(_deps.runtime.makeTimer())
    , _backoff(_deps.runtime.makeTimer())
{ }

DesktopContextUploader::~DesktopContextUploader() = default;

void DesktopContextUploader::start()
{
    QPointer<DesktopContextUploader> self(this);
    _periodic->start(flushPeriodMs, true, [self] {
        if (self)
            runDetached(self->flushNow());
    });
}

void DesktopContextUploader::stop()
{
    _periodic->stop();
    _backoff->stop();
}

void DesktopContextUploader::dispose()
{
    _disposed = true;
    stop();
}

void DesktopContextUploader::enqueue(const DesktopContextEvent& event, const QString& userId)
{
    _deps.buffer->push(event, userId);
    if (_deps.buffer->length() >= batchSize)
        runDetached(flushNow());
}

QCoro::Task<> DesktopContextUploader::flushNow()
{
    if (_flushing || _authLost || _disposed)
        co_return;
    QPointer<DesktopContextUploader> self(this);
    _flushing = true;
    try {
        while (self && !self->_disposed && self->_deps.buffer->isInitialized()
            && self->_deps.buffer->length() > 0) {
            const bool goOn = co_await self->flushOneBatch(batchSize);
            if (!goOn)
                break;
        }
    } catch (...) {
        if (self)
            self->_flushing = false;
        throw;
    }
    if (self)
        self->_flushing = false;
}

QCoro::Task<bool> DesktopContextUploader::flushOneBatch(int size)
{
    QList<BufferedEvent> batch = _deps.buffer->peekBatch(size, _deps.runtime.now());
    if (batch.isEmpty())
        co_return false;
    // Events captured for another account never leave with this one's token.
    const QString user = _deps.currentUserId ? _deps.currentUserId() : QString();
    QList<qint64> foreign;
    QList<BufferedEvent> own;
    for (const BufferedEvent& item : batch) {
        if (item.userId != user)
            foreign << item.key;
        else
            own << item;
    }
    if (!foreign.isEmpty()) {
        debugPrint(QStringLiteral("[DesktopContextUploader] dropping ") + QString::number(foreign.size())
            + QStringLiteral(" events of another account"));
        _deps.buffer->remove(foreign);
    }
    if (own.isEmpty())
        co_return true;
    QList<DesktopContextEvent> events;
    for (const BufferedEvent& item : own)
        events << item.event;
    debugPrint(QStringLiteral("[DesktopContextUploader] uploading ") + QString::number(events.size())
        + QStringLiteral(" events"));
    QPointer<DesktopContextUploader> self(this);
    const QString version = agentVersion;
    IngestOutcome outcome = co_await _deps.api->postEvents(version, events);
    if (!self)
        co_return false;
    co_return co_await self->handleOutcome(std::move(outcome), std::move(own));
}

QCoro::Task<bool> DesktopContextUploader::handleOutcome(IngestOutcome outcome, QList<BufferedEvent> batch)
{
    QList<qint64> keys;
    for (const BufferedEvent& item : batch)
        keys << item.key;
    if (auto* success = std::get_if<IngestSuccess>(&outcome)) {
        _deps.buffer->remove(keys);
        resetBackoff();
        applySuccessfulEcho(success->result);
        co_return true;
    }
    if (std::holds_alternative<IngestNetworkError>(outcome)) {
        scheduleBackoffRetry();
        co_return false;
    }
    if (auto* rejected = std::get_if<IngestRejected>(&outcome)) {
        debugPrint(QStringLiteral("[DesktopContextUploader] dropping poison-pill batch (status=")
            + QString::number(rejected->statusCode) + QStringLiteral(", size=")
            + QString::number(batch.size()) + QLatin1Char(')'));
        _deps.buffer->remove(keys);
        co_return true;
    }
    if (std::holds_alternative<IngestPayloadTooLarge>(outcome)) {
        if (batch.size() > 1) {
            const int half = std::max(1, int(batch.size()) / 2);
            co_return co_await flushOneBatch(half);
        }
        debugPrint(
            QStringLiteral("[DesktopContextUploader] dropping poison-pill event (413 at batch size 1): key=")
            + QString::number(batch.first().key));
        _deps.buffer->remove(keys);
        co_return true;
    }
    // Unauthorised: make sure of the token and try once more.
    QPointer<DesktopContextUploader> self(this);
    const bool usable = _deps.ensureValidToken ? co_await _deps.ensureValidToken() : false;
    if (!self)
        co_return false;
    if (usable) {
        QList<DesktopContextEvent> events;
        for (const BufferedEvent& item : batch)
            events << item.event;
        const QString version = agentVersion;
        IngestOutcome second = co_await self->_deps.api->postEvents(version, events);
        if (!self)
            co_return false;
        if (auto* success = std::get_if<IngestSuccess>(&second)) {
            self->_deps.buffer->remove(keys);
            self->resetBackoff();
            self->applySuccessfulEcho(success->result);
            co_return true;
        }
    }
    self->_authLost = true;
    debugPrint(QStringLiteral("[DesktopContextUploader] 401 survived retry — pausing (AUTH_LOST)"));
    if (self->onAuthLost)
        self->onAuthLost();
    co_return false;
}

void DesktopContextUploader::scheduleBackoffRetry()
{
    _backoff->stop();
    const int seconds = backoffSeconds[std::size_t(_backoffIndex)];
    if (_backoffIndex < int(backoffSeconds.size()) - 1)
        ++_backoffIndex;
    QPointer<DesktopContextUploader> self(this);
    _backoff->start(seconds * 1000, false, [self] {
        if (self && !self->_authLost && !self->_disposed)
            runDetached(self->flushNow());
    });
}

void DesktopContextUploader::resetBackoff()
{
    _backoffIndex = 0;
    _backoff->stop();
}

void DesktopContextUploader::applySuccessfulEcho(const IngestBatchResult& result)
{
    if (onServerPrefsEcho)
        onServerPrefsEcho(result);
    const QDateTime cutoff = _deps.runtime.now().addMSecs(-qint64(result.retentionDays) * 24 * 3600 * 1000);
    _deps.buffer->purgeOlderThan(cutoff);
}
