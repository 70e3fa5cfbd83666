#pragma once

#include "base/json.h"
#include "data/desktop_context/desktop_context_models.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

// What one capture of the foreground window returned.
struct CaptureResult {
    QString text;
    bool textTruncated = false;
    QString captureMethod = QStringLiteral("unknown");
    std::optional<QString> browserUrl;
    std::optional<QString> browserTabTitle;
    qint64 durationMs = 0;
    std::optional<QString> error; // set exactly when the capture failed

    bool failed() const { return error.has_value(); }
    static CaptureResult failure(const QString& reason);
    // The host's reply map; throws json::TypeError for a value of the wrong type.
    static CaptureResult fromJson(const Json& object);
    // A host's reply as a host implementation hands it on: none gives the
    // failure "empty_response"; a reply that does not read is logged and
    // gives "exception: " and the error.
    static CaptureResult fromReply(const std::optional<Json>& reply);
};

struct ForegroundChangedEvent {
    DesktopContextForegroundInfo foreground;
};
struct SessionLockedEvent { };
struct SessionUnlockedEvent { };
struct PermissionChangedEvent {
    bool granted = false;
};
struct ObserverErrorEvent {
    QString code = QStringLiteral("unknown");
    QString message;
};
using DesktopContextChannelEvent = std::variant<ForegroundChangedEvent, SessionLockedEvent,
    SessionUnlockedEvent, PermissionChangedEvent, ObserverErrorEvent>;

namespace desktop_context {
// One value the host reported: nothing for a value that is no map, an
// unknown type or a "foregroundChanged" without its window; throws
// json::TypeError for a field of the wrong type.
std::optional<DesktopContextChannelEvent> tryParseEvent(const Json& value);
} // namespace desktop_context

// The application's side of the native host. None of the calls throws.
class DesktopContextChannel {
public:
    using EventHandler = std::function<void(const DesktopContextChannelEvent&)>;
    virtual ~DesktopContextChannel() = default;

    // Always asks for at most 12,000 characters within 800 ms.
    virtual QCoro::Task<CaptureResult> captureNow(bool includeBrowser, bool includeText, int maxChars) = 0;
    virtual QCoro::Task<std::optional<DesktopContextForegroundInfo>> getForegroundWindow() = 0;
    virtual QCoro::Task<bool> startObserving() = 0;
    virtual void stopObserving() = 0;

    // Where the host's events go (one handler; unset drops them).
    void setEventHandler(EventHandler handler) { _handler = std::move(handler); }
    bool hasEventHandler() const { return bool(_handler); }

protected:
    // Reads one reported value and hands it on; a value that does not read
    // is logged ("[DesktopContextChannel] events stream error: ...") and dropped.
    void deliver(const Json& value);

private:
    EventHandler _handler;
};

// The host where none exists (the default, and always on Wayland): every
// call answers as a missing plugin, silently.
class NullDesktopContextChannel : public DesktopContextChannel {
public:
    QCoro::Task<CaptureResult> captureNow(bool includeBrowser, bool includeText, int maxChars) override;
    QCoro::Task<std::optional<DesktopContextForegroundInfo>> getForegroundWindow() override;
    QCoro::Task<bool> startObserving() override;
    void stopObserving() override { }
};

// The cached capability probe: one probe shared until refresh().
class DesktopContextCapability {
public:
    QCoro::Task<bool> probe();
    QCoro::Task<bool> refresh();
    int probesStarted() const { return _probes; }

private:
    std::optional<bool> _cached;
    int _probes = 0;
};
