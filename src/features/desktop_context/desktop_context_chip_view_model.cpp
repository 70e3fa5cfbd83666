#include "features/desktop_context/desktop_context_chip_view_model.h"

#include "base/async.h"
#include "data/desktop_context/desktop_context_api.h"
#include "data/desktop_context/desktop_context_service.h"

#include <QPointer>

DesktopContextChipViewModel::DesktopContextChipViewModel(DesktopContextServices services, QObject* parent)
    : ViewModel(parent)
    , _services(std::move(services))
{
    if (DesktopContextService* engine = _services.engineOrNull())
        connect(engine, &DesktopContextService::changed, this, &ViewModel::changed);
}

DesktopContextChipPresentation DesktopContextChipViewModel::presentation() const
{
    using Tone = DesktopContextChipPresentation::Tone;
    const DesktopContextService* engine = _services.engineOrNull();
    if (!engine || engine->status() == DesktopContextStatus::unavailable)
        return {};
    switch (engine->status()) {
    case DesktopContextStatus::disabled:
        return { Tone::muted, QStringLiteral("Not watching"), QStringLiteral("Not watching"), true };
    case DesktopContextStatus::paused:
        return { Tone::orange, QStringLiteral("Paused"), QStringLiteral("Paused"), false };
    default:
        break;
    }
    if (engine->isExcludedHere())
        return { Tone::orange, QStringLiteral("Not looking — this app is on your off-limits list"),
            QStringLiteral("Off-limits here"), false };
    if (engine->isNotOnWatchList())
        return { Tone::orange, QStringLiteral("Not looking — this isn't on your watch list"),
            QStringLiteral("Not on your watch list"), false };
    return { Tone::green, QStringLiteral("I can see your screen"), QStringLiteral("Watching"), false };
}

QList<DesktopContextChipMenuEntry> DesktopContextChipViewModel::menu() const
{
    const DesktopContextService* engine = _services.engineOrNull();
    const std::optional<DesktopContextForegroundInfo> window
        = engine ? engine->lastGatedForeground() : std::nullopt;
    const QString name = window ? window->application : QString();
    const bool known = window && !window->applicationId.isEmpty();
    const QString never
        = name.isEmpty() ? QStringLiteral("Never look at this app") : QStringLiteral("Never look at ") + name;
    return { { DesktopContextChipAction::pause30, QStringLiteral("Pause for 30 minutes"), true, false },
        { DesktopContextChipAction::pauseIndefinite, QStringLiteral("Pause until I turn it back on"), true,
            false },
        { DesktopContextChipAction::excludeCurrentApp, never, known, false },
        { DesktopContextChipAction::whatIveSeen, QStringLiteral("What I've seen"), true, false },
        { DesktopContextChipAction::turnOff, QStringLiteral("Turn it off"), true, true } };
}

void DesktopContextChipViewModel::choose(DesktopContextChipAction action)
{
    runDetached(chooseNow(action));
}

QCoro::Task<> DesktopContextChipViewModel::chooseNow(DesktopContextChipAction action)
{
    DesktopContextService* engine = _services.engineOrNull();
    switch (action) {
    case DesktopContextChipAction::pause30:
        // Resumes by itself after 30 minutes.
        if (engine)
            engine->pauseFor(std::chrono::minutes(timedPauseMinutes));
        break;
    case DesktopContextChipAction::pauseIndefinite:
        if (engine)
            engine->pause();
        break;
    case DesktopContextChipAction::excludeCurrentApp:
        co_await excludeCurrentApp();
        break;
    case DesktopContextChipAction::whatIveSeen:
        _services.pushLocation(QStringLiteral("/settings/screen-awareness"));
        break;
    case DesktopContextChipAction::turnOff:
        co_await turnOff();
        break;
    }
}

QCoro::Task<> DesktopContextChipViewModel::excludeCurrentApp()
{
    DesktopContextService* engine = _services.engineOrNull();
    if (!engine || !engine->lastGatedForeground() || engine->lastGatedForeground()->applicationId.isEmpty())
        co_return;
    const DesktopContextForegroundInfo window = *engine->lastGatedForeground();
    QPointer<DesktopContextChipViewModel> self(this);
    QPointer<DesktopContextService> guard(engine);
    std::unique_ptr<DesktopContextApi> api = _services.api();
    const DesktopContextExclusion entry { QStringLiteral("application"), window.applicationId,
        window.application, false };
    try {
        const DesktopContextSettings saved = co_await api->addExclusion(entry);
        if (guard)
            guard->applyLocalSettings(saved);
        if (self)
            self->_services.presenter.success(
                QStringLiteral("Won't look at ") + window.application + QStringLiteral(" anymore"));
    } catch (const std::exception&) {
        if (self)
            self->_services.presenter.error(QStringLiteral("Couldn't update your off-limits list"));
    }
}

QCoro::Task<> DesktopContextChipViewModel::turnOff()
{
    DesktopContextService* engine = _services.engineOrNull();
    if (!engine)
        co_return;
    QPointer<DesktopContextService> guard(engine);
    DesktopContextSettings off = engine->settings();
    off.enabled = false;
    std::unique_ptr<DesktopContextApi> api = _services.api();
    try {
        co_await api->putSettings(off);
    } catch (...) {
        // Turned off on the device all the same.
    }
    if (guard)
        guard->disable();
}
