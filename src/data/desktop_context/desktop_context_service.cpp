#include "data/desktop_context/desktop_context_service.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "data/desktop_context/desktop_context_text.h"

#include <QCryptographicHash>
#include <QPointer>
#include <QUrl>
#include <QUuid>

namespace {

DesktopContextService* g_instance = nullptr;

std::optional<QString> hostOnly(const std::optional<QString>& address)
{
    if (!address || address->isEmpty())
        return std::nullopt;
    QString text = *address;
    if (!text.contains(QStringLiteral("://")))
        text = QStringLiteral("https://") + text;
    const QUrl url(text);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url.host();
}

QString sha256Hex(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Titles carry mail subjects and one-time codes: they are redacted like
// the text before they are capped. Nothing when the redaction failed.
std::optional<QString> redactedTitle(const QString& title, int cap)
{
    const desktop_text::RedactionResult redacted = desktop_text::redact(title);
    if (redacted.failed)
        return std::nullopt;
    return desktop_context::capText(redacted.text, cap);
}

DesktopContextRuntime completed(DesktopContextRuntime runtime)
{
    const DesktopContextRuntime system = DesktopContextRuntime::system();
    if (!runtime.now)
        runtime.now = system.now;
    if (!runtime.makeTimer)
        runtime.makeTimer = system.makeTimer;
    if (!runtime.bounded)
        runtime.bounded = system.bounded;
    return runtime;
}

} // namespace

DesktopContextService::DesktopContextService(Deps deps, QObject* parent)
    : QObject(parent)
    , _channel(deps.channel ? std::move(deps.channel) : std::make_unique<NullDesktopContextChannel>())
    , _api(std::move(deps.api))
    , _buffer(deps.buffer ? std::move(deps.buffer) : std::make_unique<DesktopContextBuffer>())
    , _runtime(completed(std::move(deps.runtime)))
    , _currentUserId(deps.currentUserId)
    , _matcher(_settings)
{
    DesktopContextUploader::Deps uploaderDeps;
    uploaderDeps.buffer = _buffer.get();
    uploaderDeps.api = _api.get();
    uploaderDeps.runtime = _runtime;
    uploaderDeps.ensureValidToken = std::move(deps.ensureValidToken);
    uploaderDeps.currentUserId = _currentUserId;
    _uploader = std::make_unique<DesktopContextUploader>(std::move(uploaderDeps));
    QPointer<DesktopContextService> self(this);
    _uploader->onAuthLost = [self] {
        if (self)
            self->pauseWith(false, QStringLiteral("auth_lost"));
    };
    _uploader->onServerPrefsEcho = [self](const IngestBatchResult& result) {
        if (self)
            self->applyServerPrefsEcho(result);
    };
    _debounce = _runtime.makeTimer();
    _refresh = _runtime.makeTimer();
    _watchdog = _runtime.makeTimer();
    _resume = _runtime.makeTimer();
}

DesktopContextService::~DesktopContextService()
{
    if (g_instance == this)
        g_instance = nullptr;
    _channel->setEventHandler({});
    stopTimers();
    _uploader->dispose();
}

DesktopContextService* DesktopContextService::instance()
{
    return g_instance;
}

void DesktopContextService::setInstance(DesktopContextService* service)
{
    g_instance = service;
}

bool DesktopContextService::isStoppedStatus() const
{
    return _status == DesktopContextStatus::paused || _status == DesktopContextStatus::disabled
        || _status == DesktopContextStatus::unavailable;
}

void DesktopContextService::setStatus(DesktopContextStatus status)
{
    _status = status;
}

void DesktopContextService::stopTimers()
{
    _debounce->stop();
    _refresh->stop();
    _watchdog->stop();
    _resume->stop();
}

QCoro::Task<> DesktopContextService::enable()
{
    QPointer<DesktopContextService> self(this);
    co_await _capability.probe();
    if (!self)
        co_return;
    const bool observing = co_await self->_channel->startObserving();
    if (!self)
        co_return;
    if (!observing) {
        debugPrint(QStringLiteral("[DesktopContextService] startObserving() returned false — capability said "
                                  "available but the observer could not attach."));
        self->setStatus(DesktopContextStatus::unavailable);
        Q_EMIT self->changed();
        co_return;
    }
    if (!self->_subscribed) {
        self->_channel->setEventHandler([self](const DesktopContextChannelEvent& event) {
            if (self)
                self->onChannelEvent(event);
        });
        self->_subscribed = true;
    }
    self->_resume->stop();
    self->setStatus(DesktopContextStatus::idle);
    self->_isExcludedHere = false;
    self->_isNotOnWatchList = false;
    self->_isAutoPaused = false;
    self->_lastActivityAt = self->_runtime.now();
    self->startIdleWatchdog();
    self->_uploader->resetAuthLost();
    self->_uploader->start();
    Q_EMIT self->changed();

    const std::optional<DesktopContextForegroundInfo> window = co_await self->_channel->getForegroundWindow();
    if (!self || !window || self->isStoppedStatus())
        co_return;
    self->_pendingForeground = window;
    self->restartPeriodicRefresh(*window);
    runDetached(self->performCapture(*window, CaptureTrigger::foregroundChange));
}

void DesktopContextService::disable()
{
    _channel->setEventHandler({});
    _subscribed = false;
    _channel->stopObserving();
    stopTimers();
    _uploader->stop();
    setStatus(DesktopContextStatus::disabled);
    _isExcludedHere = false;
    _isNotOnWatchList = false;
    _isAutoPaused = false;
    Q_EMIT changed();
}

void DesktopContextService::pause()
{
    _resume->stop();
    pauseWith(false, QStringLiteral("manual"));
}

void DesktopContextService::pauseFor(std::chrono::milliseconds duration)
{
    if (_status == DesktopContextStatus::unavailable || _status == DesktopContextStatus::disabled)
        return;
    pause();
    QPointer<DesktopContextService> self(this);
    _resume->start(int(duration.count()), false, [self] {
        if (!self || self->_status != DesktopContextStatus::paused)
            return;
        debugPrint(QStringLiteral("[DesktopContextService] timed pause ended — resuming"));
        self->_isAutoPaused = false;
        self->setStatus(DesktopContextStatus::idle);
        self->_lastActivityAt = self->_runtime.now();
        Q_EMIT self->changed();
    });
}

void DesktopContextService::pauseWith(bool automatic, const QString& reason)
{
    if (_status == DesktopContextStatus::unavailable || _status == DesktopContextStatus::disabled)
        return;
    const QString flag = automatic ? QStringLiteral("true") : QStringLiteral("false");
    debugPrint(QStringLiteral("[DesktopContextService] pausing (auto=") + flag + QStringLiteral(", reason=")
        + reason + QLatin1Char(')'));
    _refresh->stop();
    _debounce->stop();
    const bool manuallyPaused = _status == DesktopContextStatus::paused && !_isAutoPaused;
    setStatus(DesktopContextStatus::paused);
    _isAutoPaused = automatic && !manuallyPaused;
    _isExcludedHere = false;
    _isNotOnWatchList = false;
    Q_EMIT changed();
}

void DesktopContextService::onChannelEvent(const DesktopContextChannelEvent& event)
{
    if (const auto* changedEvent = std::get_if<ForegroundChangedEvent>(&event)) {
        _lastActivityAt = _runtime.now();
        if (_isAutoPaused) {
            _isAutoPaused = false;
            setStatus(DesktopContextStatus::idle);
            Q_EMIT changed();
        }
        _pendingForeground = changedEvent->foreground;
        QPointer<DesktopContextService> self(this);
        _debounce->start(debounceMs, false, [self] {
            if (!self || !self->_pendingForeground)
                return;
            const DesktopContextForegroundInfo window = *self->_pendingForeground;
            self->restartPeriodicRefresh(window);
            runDetached(self->performCapture(window, CaptureTrigger::foregroundChange));
        });
    } else if (std::holds_alternative<SessionLockedEvent>(event)) {
        pauseWith(true, QStringLiteral("session_locked"));
    } else if (std::holds_alternative<SessionUnlockedEvent>(event)) {
        if (_isAutoPaused) {
            _isAutoPaused = false;
            setStatus(DesktopContextStatus::idle);
            _lastActivityAt = _runtime.now();
            Q_EMIT changed();
        }
    } else if (const auto* permission = std::get_if<PermissionChangedEvent>(&event)) {
        if (permission->granted) {
            runDetached(_capability.refresh());
        } else {
            setStatus(DesktopContextStatus::unavailable);
            Q_EMIT changed();
        }
    } else if (const auto* error = std::get_if<ObserverErrorEvent>(&event)) {
        debugPrint(QStringLiteral("[DesktopContextService] observer error: ") + error->code + QLatin1Char(' ')
            + error->message);
    }
}

void DesktopContextService::restartPeriodicRefresh(const DesktopContextForegroundInfo& window)
{
    _refresh->stop();
    const int period = refreshBaseMs + _runtime.bounded(-refreshJitterMs, refreshJitterMs);
    QPointer<DesktopContextService> self(this);
    _refresh->start(period, true, [self, window] {
        if (!self || self->isStoppedStatus())
            return;
        runDetached(self->performCapture(window, CaptureTrigger::periodicRefresh));
    });
}

void DesktopContextService::startIdleWatchdog()
{
    _watchdog->stop();
    QPointer<DesktopContextService> self(this);
    _watchdog->start(watchdogMs, true, [self] {
        if (!self || self->isStoppedStatus() || !self->_lastActivityAt)
            return;
        if (self->_lastActivityAt->msecsTo(self->_runtime.now()) > idleLimitMs)
            self->pauseWith(true, QStringLiteral("no_foreground_activity"));
    });
}

DesktopContextService::GateResult DesktopContextService::evaluateGate(
    const DesktopContextForegroundInfo& window) const
{
    GateResult result;
    result.applicationType = desktop_context::guessApplicationType(window.applicationId, window.application);
    // A private browser window the host recognised is never looked at (the
    // consent promises it).
    result.excluded = _matcher.isAppExcluded(window.applicationId, window.application)
        || desktop_context::isAuthWindowTitle(window.windowTitle) || window.isPrivateBrowsing.value_or(false);
    if (result.excluded)
        return result;
    result.appAllowed = _matcher.isAppAllowed(window.applicationId, window.application);
    const bool passes = _settings.watchMode != QLatin1String("selected") || result.appAllowed
        || (result.applicationType == DesktopApplicationType::browser && !_settings.allowedDomains.isEmpty());
    result.notOnWatchList = !passes;
    return result;
}

bool DesktopContextService::allowCaptureUnderSafetyValves()
{
    const QDateTime now = _runtime.now();
    _recentCaptures.removeIf([&now](const QDateTime& t) { return t.msecsTo(now) > 60'000; });
    if (_recentCaptures.size() >= capturesPerMinute) {
        if (!_minuteValveLogged) {
            _minuteValveLogged = true;
            debugPrint(QStringLiteral("[DesktopContextService] per-minute capture safety valve hit (6/min) — "
                                      "dropping until the window clears."));
        }
        return false;
    }
    _minuteValveLogged = false;
    const QDate today = now.date();
    if (today != _counterDay) {
        _counterDay = today;
        _capturesToday = 0;
        _dayValveLogged = false;
    }
    if (_capturesToday < capturesPerDay) {
        _recentCaptures << now;
        ++_capturesToday;
        return true;
    }
    if (!_dayValveLogged) {
        _dayValveLogged = true;
        debugPrint(
            QStringLiteral("[DesktopContextService] daily capture safety valve hit (900/day) — dropping "
                           "until the day rolls over."));
    }
    return false;
}

QCoro::Task<> DesktopContextService::performCapture(
    DesktopContextForegroundInfo window, CaptureTrigger trigger)
{
    if (isStoppedStatus())
        co_return;
    QPointer<DesktopContextService> self(this);
    const auto finish = [self] {
        if (!self)
            return;
        if (self->_status == DesktopContextStatus::capturing)
            self->setStatus(DesktopContextStatus::idle);
        Q_EMIT self->changed();
    };

    const GateResult gate = evaluateGate(window);
    _lastGatedForeground = window;
    if (gate.excluded || gate.notOnWatchList) {
        _isExcludedHere = gate.excluded;
        _isNotOnWatchList = gate.notOnWatchList;
        finish();
        co_return;
    }
    _isExcludedHere = false;
    _isNotOnWatchList = false;
    if (!allowCaptureUnderSafetyValves()) {
        finish();
        co_return;
    }
    setStatus(DesktopContextStatus::capturing);
    Q_EMIT changed();

    const bool browser = gate.applicationType == DesktopApplicationType::browser;
    const bool includeText = _settings.captureVisibleText;
    const int maxChars = requestedChars;
    const QString userId = _currentUserId ? _currentUserId() : QString();
    const CaptureResult capture = co_await _channel->captureNow(browser, includeText, maxChars);
    if (!self)
        co_return;
    if (capture.failed()) {
        debugPrint(QStringLiteral("[DesktopContextService] capture failed: ") + *capture.error);
        finish();
        co_return;
    }
    // A disable, pause or lost host while the host answered stands, and
    // nothing is queued from this capture.
    if (self->isStoppedStatus()) {
        finish();
        co_return;
    }
    const std::optional<QString> host = hostOnly(capture.browserUrl);
    if (host && self->_matcher.isDomainExcluded(*host)) {
        self->_isExcludedHere = true;
        finish();
        co_return;
    }
    if (self->_settings.watchMode == QLatin1String("selected") && !gate.appAllowed
        && (!host || !self->_matcher.isDomainAllowed(*host))) {
        self->_isNotOnWatchList = true;
        finish();
        co_return;
    }

    // What could not be redacted is not sent in clear: the capture is dropped.
    const auto dropUnredacted = [&finish] {
        debugPrint(QStringLiteral("[DesktopContextService] redaction failed — capture dropped"));
        finish();
    };
    const Sensitivity sensitivity = desktop_text::classify(host, capture.browserTabTitle, window.windowTitle);
    const QString normalized = desktop_text::normalize(capture.text);
    const bool skipText = sensitivity == Sensitivity::sensitive || !self->_settings.captureVisibleText;
    constexpr int maxVisible = desktop_text::maxVisibleText;
    std::optional<QString> visibleText;
    std::vector<std::pair<QString, int>> counts;
    bool truncated = capture.textTruncated || normalized.size() > maxVisible;
    QString hashed;
    if (skipText) {
        hashed = normalized;
    } else {
        const QString source = desktop_text::cutAtWord(normalized, maxVisible);
        desktop_text::RedactionResult redacted = desktop_text::redact(source);
        if (redacted.failed) {
            dropUnredacted();
            co_return;
        }
        if (redacted.text.size() > maxVisible) {
            redacted.text = desktop_context::capText(redacted.text, maxVisible);
            truncated = true;
        }
        visibleText = redacted.text;
        counts = std::move(redacted.counts);
        hashed = redacted.text;
    }
    const QString hash = sha256Hex(hashed);
    const QString dedupKey
        = window.applicationId + QLatin1Char('|') + window.windowTitle + QLatin1Char('|') + hash;
    const QDateTime now = self->_runtime.now();
    const auto seen = self->_dedup.constFind(dedupKey);
    if (seen != self->_dedup.constEnd() && seen->msecsTo(now) < dedupWindowMs) {
        self->_dedup.insert(dedupKey, now);
        finish();
        co_return;
    }
    self->_dedup.insert(dedupKey, now);
    self->_dedup.removeIf([&now](const QHash<QString, QDateTime>::iterator it) {
        return it.value().msecsTo(now) > dedupWindowMs;
    });

    DesktopContextEvent event;
    event.clientEventId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    event.capturedAt = now;
    event.captureTrigger = trigger;
    const QString application = desktop_context::capText(window.application, 120);
    event.application = application.trimmed().isEmpty() ? QStringLiteral("Unknown app") : application;
    event.applicationId = desktop_context::capText(window.applicationId, 200);
    event.applicationType = gate.applicationType;
    const std::optional<QString> windowTitle = redactedTitle(window.windowTitle, 300);
    if (!windowTitle) {
        dropUnredacted();
        co_return;
    }
    event.windowTitle = *windowTitle;
    event.domain = host;
    if (!skipText && capture.browserTabTitle) {
        event.pageTitle = redactedTitle(*capture.browserTabTitle, 300);
        if (!event.pageTitle) {
            dropUnredacted();
            co_return;
        }
    }
    event.visibleText = visibleText;
    event.textTruncated = truncated;
    // A sensitive window's text never leaves the device, not even as an
    // unkeyed hash from which a short code could be recovered.
    event.textHash = sensitivity == Sensitivity::sensitive ? QString() : hash;
    event.sensitivity = sensitivity;
    event.redactionCounts = std::move(counts);
    event.captureMethod = desktop_context::capText(capture.captureMethod, 40);
    event.durationMs = capture.durationMs;

    self->_lastEvent = event;
    self->_uploader->enqueue(event, userId);
    finish();
}

void DesktopContextService::applyLocalSettings(const DesktopContextSettings& settings)
{
    _settings = settings;
    _matcher = ExclusionMatcher(_settings);
    if (_lastGatedForeground) {
        const GateResult gate = evaluateGate(*_lastGatedForeground);
        _isExcludedHere = gate.excluded;
        _isNotOnWatchList = gate.notOnWatchList;
    }
    Q_EMIT changed();
}

void DesktopContextService::applyServerPrefsEcho(const IngestBatchResult& result)
{
    if (!result.captureEnabled) {
        debugPrint(
            QStringLiteral("[DesktopContextService] server prefs echo: captureEnabled=false — disabling "
                           "capture locally."));
        disable();
        return;
    }
    const auto entries = [](const QStringList& texts, const QString& matchType) {
        QList<DesktopContextExclusion> list;
        for (const QString& text : texts)
            list << DesktopContextExclusion::fromText(matchType, text);
        return list;
    };
    const QString app = QStringLiteral("application");
    const QString domain = QStringLiteral("domain");
    DesktopContextSettings next;
    next.enabled = true;
    next.retentionDays = result.retentionDays;
    next.captureVisibleText = _settings.captureVisibleText;
    // An echo that leaves a list out keeps the device's list: an off-limits
    // list is never emptied by omission.
    next.excludedApps = result.excludedApps ? entries(*result.excludedApps, app) : _settings.excludedApps;
    next.excludedDomains
        = result.excludedDomains ? entries(*result.excludedDomains, domain) : _settings.excludedDomains;
    next.pausedUntil = result.pausedUntil ? json::parseDateTime(*result.pausedUntil) : std::nullopt;
    next.watchMode = result.watchMode.value_or(_settings.watchMode);
    next.allowedApps = result.allowedApps ? entries(*result.allowedApps, app) : _settings.allowedApps;
    next.allowedDomains
        = result.allowedDomains ? entries(*result.allowedDomains, domain) : _settings.allowedDomains;
    _settings = next;
    _matcher = ExclusionMatcher(_settings);
}

std::optional<Json> DesktopContextService::currentContextForChat() const
{
    if (_status != DesktopContextStatus::idle && _status != DesktopContextStatus::capturing)
        return std::nullopt;
    if (_isExcludedHere || _isNotOnWatchList || !_lastEvent)
        return std::nullopt;
    if (_lastEvent->capturedAt.msecsTo(_runtime.now()) >= chatContextMaxAgeMs)
        return std::nullopt;
    const Json event = _lastEvent->toJson();
    Json context = Json::object();
    context["capturedAt"] = event["capturedAt"];
    context["application"] = event["application"];
    context["applicationType"] = json::toStd(desktop_context::toWire(_lastEvent->applicationType).toUpper());
    context["windowTitle"] = event["windowTitle"];
    context["sensitivity"] = event["sensitivity"];
    for (const char* key : { "domain", "pageTitle", "documentName" }) {
        if (event.contains(key))
            context[key] = event[key];
    }
    if (event.contains("visibleText") && event["visibleText"].is_string()) {
        const QString text = json::toQString(event["visibleText"].get<std::string>());
        if (!text.isEmpty())
            context["excerpt"] = json::toStd(desktop_context::capText(text, chatExcerptChars));
    }
    return context;
}

QCoro::Task<> DesktopContextService::onSignedIn()
{
    co_return;
}

void DesktopContextService::endForAccount()
{
    if (_status != DesktopContextStatus::unavailable)
        disable();
    else
        stopTimers();
    _buffer->clear();
    _lastEvent.reset();
    _lastGatedForeground.reset();
    _pendingForeground.reset();
    _dedup.clear();
    _settings = DesktopContextSettings {};
    _matcher = ExclusionMatcher(_settings);
    _uploader->resetAuthLost();
    Q_EMIT changed();
}

void DesktopContextService::clearBuffer()
{
    _buffer->clear();
    _lastEvent.reset();
}
