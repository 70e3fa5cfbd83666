#pragma once

#include "data/desktop_context/desktop_context_api.h"
#include "data/desktop_context/desktop_context_buffer.h"
#include "data/desktop_context/desktop_context_runtime.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <array>
#include <functional>
#include <memory>

// Queues events in the buffer and uploads them in batches of 20: as soon as
// 20 wait, every 60 s while started, and after a failure on a widening
// back-off (5, 15, 45, 120, 300, then every 900 s). Events of another user
// than the signed-in one are dropped, never sent.
class DesktopContextUploader : public QObject {
    Q_OBJECT
public:
    static constexpr int batchSize = 20;
    static constexpr int flushPeriodMs = 60'000;
    static constexpr std::array<int, 6> backoffSeconds { 5, 15, 45, 120, 300, 900 };

    struct Deps {
        DesktopContextBuffer* buffer = nullptr;
        DesktopContextApi* api = nullptr;
        DesktopContextRuntime runtime;
        // Whether a usable token is at hand (the shared client's check).
        std::function<QCoro::Task<bool>()> ensureValidToken;
        // The signed-in user's id; events captured for another are dropped.
        std::function<QString()> currentUserId;
    };

    explicit DesktopContextUploader(Deps deps, QObject* parent = nullptr);
    ~DesktopContextUploader() override;

    std::function<void()> onAuthLost;
    std::function<void(const IngestBatchResult&)> onServerPrefsEcho;

    void start();
    void stop();
    // Appends at once; a flush it triggers runs afterwards.
    void enqueue(const DesktopContextEvent& event, const QString& userId);
    QCoro::Task<> flushNow();
    void dispose();

    bool isFlushing() const { return _flushing; }
    bool isAuthLost() const { return _authLost; }
    int backoffIndex() const { return _backoffIndex; }
    bool isBackoffPending() const { return _backoff && _backoff->isActive(); }
    // Clears a lost authorisation (a new account scope).
    void resetAuthLost() { _authLost = false; }

private:
    QCoro::Task<bool> flushOneBatch(int size);
    QCoro::Task<bool> handleOutcome(IngestOutcome outcome, QList<BufferedEvent> batch);
    void scheduleBackoffRetry();
    void resetBackoff();
    void applySuccessfulEcho(const IngestBatchResult& result);

    Deps _deps;
    std::unique_ptr<DesktopContextTimer> _periodic;
    std::unique_ptr<DesktopContextTimer> _backoff;
    int _backoffIndex = 0;
    bool _flushing = false;
    bool _authLost = false;
    bool _disposed = false;
};
