#pragma once

#include "base/json.h"
#include "data/desktop_context/desktop_context_api.h"
#include "data/desktop_context/desktop_context_buffer.h"
#include "data/desktop_context/desktop_context_channel.h"
#include "data/desktop_context/desktop_context_models.h"
#include "data/desktop_context/desktop_context_runtime.h"
#include "data/desktop_context/desktop_context_uploader.h"
#include "data/desktop_context/exclusion_matcher.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

enum class DesktopContextStatus { unavailable, disabled, idle, capturing, paused };

// The desktop context engine: one for the process. Once enabled it follows
// the foreground window through the native host, gates each window through
// the exclusion rules, limits how often it captures (a 1.2 s debounce, 6 a
// minute, 900 a day), classifies, normalises and redacts the text on the
// device, drops what it sent in the last 10 minutes, caps every field and
// queues the event for upload. It pauses itself when the user is away or
// the session is locked, adopts the preferences the server echoes (without
// saying it changed) and offers the chat the last recent event.
//
// Nothing in this build enables it: enable() is called only by the
// screen-awareness settings page's master switch.
class DesktopContextService : public QObject {
    Q_OBJECT
public:
    static constexpr int debounceMs = 1200;
    static constexpr int refreshBaseMs = 25'000;
    static constexpr int refreshJitterMs = 5000; // drawn from [-5000, 5000)
    static constexpr int watchdogMs = 60'000;
    static constexpr qint64 idleLimitMs = 300'000;
    static constexpr qint64 dedupWindowMs = 600'000;
    static constexpr int capturesPerMinute = 6;
    static constexpr int capturesPerDay = 900;
    static constexpr int requestedChars = 12'000;
    static constexpr qint64 chatContextMaxAgeMs = 300'000;
    static constexpr int chatExcerptChars = 600;

    struct Deps {
        std::unique_ptr<DesktopContextChannel> channel; // unset: the null host
        std::unique_ptr<DesktopContextApi> api;
        std::unique_ptr<DesktopContextBuffer> buffer; // unset: the buffer's own box store
        DesktopContextRuntime runtime; // unset members: the system's
        std::function<QCoro::Task<bool>()> ensureValidToken;
        std::function<QString()> currentUserId;
    };

    explicit DesktopContextService(Deps deps, QObject* parent = nullptr);
    ~DesktopContextService() override;

    // The process's engine, once the application made it (null before).
    static DesktopContextService* instance();
    static void setInstance(DesktopContextService* service);

    QCoro::Task<> enable();
    void disable();
    // A manual pause; it ends only with enable() or disable().
    void pause();
    // A manual pause that ends by itself after `duration` (unless enable,
    // disable or another pause came first).
    void pauseFor(std::chrono::milliseconds duration);
    void applyLocalSettings(const DesktopContextSettings& settings);
    // The context of a chat turn: the last event when it is recent and
    // nothing holds capture back; none otherwise.
    std::optional<Json> currentContextForChat() const;
    // The session guard's sign-in hook: does nothing, capture starts only
    // through enable().
    QCoro::Task<> onSignedIn();
    // The account scope ended (sign-out, team switch): capture off, the
    // buffer emptied, the last event and gate state forgotten.
    void endForAccount();
    // "Delete everything" succeeded: the events still queued go as well.
    void clearBuffer();

    DesktopContextStatus status() const { return _status; }
    const DesktopContextSettings& settings() const { return _settings; }
    bool isExcludedHere() const { return _isExcludedHere; }
    bool isNotOnWatchList() const { return _isNotOnWatchList; }
    bool isAutoPaused() const { return _isAutoPaused; }
    const std::optional<DesktopContextForegroundInfo>& lastGatedForeground() const
    {
        return _lastGatedForeground;
    }
    const std::optional<DesktopContextEvent>& lastEvent() const { return _lastEvent; }
    DesktopContextCapability& capability() { return _capability; }
    DesktopContextUploader& uploader() { return *_uploader; }
    DesktopContextBuffer& buffer() { return *_buffer; }
    DesktopContextApi& api() { return *_api; }
    bool isResumeTimerActive() const { return _resume->isActive(); }

Q_SIGNALS:
    void changed();

private:
    struct GateResult {
        bool excluded = false;
        bool notOnWatchList = false;
        DesktopApplicationType applicationType = DesktopApplicationType::other;
        bool appAllowed = false;
    };

    void setStatus(DesktopContextStatus status);
    void pauseWith(bool automatic, const QString& reason);
    void onChannelEvent(const DesktopContextChannelEvent& event);
    void restartPeriodicRefresh(const DesktopContextForegroundInfo& window);
    void startIdleWatchdog();
    GateResult evaluateGate(const DesktopContextForegroundInfo& window) const;
    bool allowCaptureUnderSafetyValves();
    QCoro::Task<> performCapture(DesktopContextForegroundInfo window, CaptureTrigger trigger);
    void applyServerPrefsEcho(const IngestBatchResult& result);
    bool isStoppedStatus() const;
    void stopTimers();

    std::unique_ptr<DesktopContextChannel> _channel;
    std::unique_ptr<DesktopContextApi> _api;
    std::unique_ptr<DesktopContextBuffer> _buffer;
    DesktopContextRuntime _runtime;
    std::function<QString()> _currentUserId;
    DesktopContextCapability _capability;
    std::unique_ptr<DesktopContextUploader> _uploader;

    DesktopContextStatus _status = DesktopContextStatus::unavailable;
    DesktopContextSettings _settings;
    ExclusionMatcher _matcher;
    bool _isExcludedHere = false;
    bool _isNotOnWatchList = false;
    bool _isAutoPaused = false;
    std::optional<DesktopContextForegroundInfo> _lastGatedForeground;
    std::optional<DesktopContextEvent> _lastEvent;
    std::optional<DesktopContextForegroundInfo> _pendingForeground;
    std::optional<QDateTime> _lastActivityAt;
    QHash<QString, QDateTime> _dedup;
    QList<QDateTime> _recentCaptures;
    QDate _counterDay;
    int _capturesToday = 0;
    bool _minuteValveLogged = false;
    bool _dayValveLogged = false;

    std::unique_ptr<DesktopContextTimer> _debounce;
    std::unique_ptr<DesktopContextTimer> _refresh;
    std::unique_ptr<DesktopContextTimer> _watchdog;
    std::unique_ptr<DesktopContextTimer> _resume;
    bool _subscribed = false;
};
