#include "data/desktop_context/desktop_context_channel.h"

#include "base/debug_print.h"

CaptureResult CaptureResult::failure(const QString& reason)
{
    CaptureResult result;
    result.captureMethod = QStringLiteral("error");
    result.error = reason;
    return result;
}

CaptureResult CaptureResult::fromJson(const Json& object)
{
    const json::Reader r(json::requireObject(object, "captureNow reply"));
    CaptureResult result;
    result.text = r.string("text");
    result.textTruncated = r.boolean("textTruncated");
    result.captureMethod = r.string("captureMethod", QStringLiteral("unknown"));
    result.browserUrl = r.optString("browserUrl");
    result.browserTabTitle = r.optString("browserTabTitle");
    result.durationMs = r.truncatedInteger("durationMs");
    result.error = r.optString("error");
    r.optObject("foreground");
    r.optNumber("elementsVisited");
    return result;
}

CaptureResult CaptureResult::fromReply(const std::optional<Json>& reply)
{
    if (!reply || reply->is_null())
        return failure(QStringLiteral("empty_response"));
    try {
        return fromJson(*reply);
    } catch (const std::exception& e) {
        const QString error = QString::fromUtf8(e.what());
        debugPrint(QStringLiteral("[DesktopContextChannel] captureNow failed: ") + error);
        return failure(QStringLiteral("exception: ") + error);
    }
}

namespace desktop_context {

std::optional<DesktopContextChannelEvent> tryParseEvent(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    const json::Reader r(value);
    const QString type = r.string("type");
    if (type == QLatin1String("foregroundChanged")) {
        r.optString("at");
        const std::optional<Json> foreground = r.objectIfMap("foreground");
        if (!foreground)
            return std::nullopt;
        return ForegroundChangedEvent { DesktopContextForegroundInfo::fromJson(*foreground) };
    }
    if (type == QLatin1String("sessionLocked"))
        return SessionLockedEvent {};
    if (type == QLatin1String("sessionUnlocked"))
        return SessionUnlockedEvent {};
    if (type == QLatin1String("permissionChanged"))
        return PermissionChangedEvent { r.boolean("granted") };
    if (type == QLatin1String("observerError"))
        return ObserverErrorEvent { r.string("code", QStringLiteral("unknown")), r.string("message") };
    return std::nullopt;
}

} // namespace desktop_context

void DesktopContextChannel::deliver(const Json& value)
{
    std::optional<DesktopContextChannelEvent> event;
    try {
        event = desktop_context::tryParseEvent(value);
    } catch (const std::exception& e) {
        debugPrint(
            QStringLiteral("[DesktopContextChannel] events stream error: ") + QString::fromUtf8(e.what()));
        return;
    }
    if (event && _handler) {
        const EventHandler handler = _handler;
        handler(*event);
    }
}

QCoro::Task<CaptureResult> NullDesktopContextChannel::captureNow(bool, bool, int)
{
    co_return CaptureResult::failure(QStringLiteral("missing_plugin"));
}

QCoro::Task<std::optional<DesktopContextForegroundInfo>> NullDesktopContextChannel::getForegroundWindow()
{
    co_return std::nullopt;
}

QCoro::Task<bool> NullDesktopContextChannel::startObserving()
{
    co_return false;
}

QCoro::Task<bool> DesktopContextCapability::probe()
{
    if (!_cached) {
        ++_probes;
        _cached = true;
    }
    co_return *_cached;
}

QCoro::Task<bool> DesktopContextCapability::refresh()
{
    _cached.reset();
    co_return co_await probe();
}
