#include "features/desktop_context/desktop_context_settings_view_model.h"

#include "base/async.h"
#include "base/month_names.h"
#include "config/brand_config.h"
#include "data/desktop_context/desktop_context_api.h"
#include "data/desktop_context/desktop_context_service.h"
#include <QSet>

namespace {

bool isRunning(const DesktopContextService* engine)
{
    if (!engine)
        return false;
    const DesktopContextStatus s = engine->status();
    return s == DesktopContextStatus::idle || s == DesktopContextStatus::capturing
        || s == DesktopContextStatus::paused;
}

} // namespace

DesktopContextSettingsViewModel::DesktopContextSettingsViewModel(
    DesktopContextServices services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
{
    if (DesktopContextService* engine = _services.engineOrNull())
        connect(engine, &DesktopContextService::changed, this, [this] { followEngine(); });
    _state.captureRunning = isRunning(_services.engineOrNull());
}

void DesktopContextSettingsViewModel::followEngine()
{
    update(&DesktopContextSettingsState::captureRunning, isRunning(_services.engineOrNull()));
}

QString DesktopContextSettingsViewModel::title()
{
    return QStringLiteral("What I can see");
}

QString DesktopContextSettingsViewModel::introDescription()
{
    return BrandConfig::shortName()
        + QStringLiteral(
            " can read the text on whatever app or page you have open, so you can ask about it without "
            "pasting anything. You choose what's off-limits, how long anything is kept, and you can turn "
            "it off any time.");
}

QString DesktopContextSettingsViewModel::masterSubtitle() const
{
    const bool enabled = _state.settings && _state.settings->enabled;
    return enabled ? QStringLiteral("I'm reading the text on whatever app or page you have open.")
                   : QStringLiteral("I'm not watching your screen right now.");
}

QString DesktopContextSettingsViewModel::watchModeCaption() const
{
    const bool selected = _state.settings && _state.settings->watchMode == QLatin1String("selected");
    return selected ? QStringLiteral("I'll only look at the apps and sites you pick.")
                    : QStringLiteral("I'll watch everything except your off-limits list below.");
}

bool DesktopContextSettingsViewModel::showsNothingPickedWarning() const
{
    return _state.settings && _state.settings->watchMode == QLatin1String("selected")
        && _state.settings->allowedApps.isEmpty() && _state.settings->allowedDomains.isEmpty();
}

QString DesktopContextSettingsViewModel::formatDate(const QDateTime& time)
{
    const QDate date = time.date();
    return month_names::shortName(date.month()) + QLatin1Char(' ') + QString::number(date.day());
}

QString DesktopContextSettingsViewModel::seenLine() const
{
    if (!_state.summary || _state.summary->eventsStored == 0)
        return {};
    QString line = QString::number(_state.summary->eventsStored) + QStringLiteral(" screens captured");
    if (_state.summary->oldestAt)
        line += QStringLiteral(", since ") + formatDate(*_state.summary->oldestAt);
    return line + QLatin1Char('.');
}

QStringList DesktopContextSettingsViewModel::cards() const
{
    if (!_state.load.isLoaded() || !_state.settings)
        return {};
    QStringList list { QStringLiteral("master"), QStringLiteral("watchMode"), QStringLiteral("seen") };
    if (_state.settings->watchMode == QLatin1String("selected"))
        list << QStringLiteral("watchedApps") << QStringLiteral("watchedSites");
    list << QStringLiteral("offLimitsApps") << QStringLiteral("offLimitsSites") << QStringLiteral("retention")
         << QStringLiteral("delete");
    return list;
}

void DesktopContextSettingsViewModel::load(bool silent)
{
    runDetached(loadNow(silent));
}

QCoro::Task<> DesktopContextSettingsViewModel::loadNow(bool silent)
{
    QPointer<DesktopContextSettingsViewModel> self(this);
    const LoadState::Ticket ticket = _state.load.begin(silent ? LoadRun::quiet : LoadRun::marked);
    if (!silent)
        Q_EMIT changed();
    std::unique_ptr<DesktopContextApi> api = _services.api();
    try {
        DesktopContextSettings settings = co_await api->getSettings();
        DesktopContextSummary summary = co_await api->getSummary();
        if (!self || !self->_state.load.isCurrent(ticket))
            co_return;
        self->_state.settings = std::move(settings);
        self->_state.summary = std::move(summary);
        // A silent reload leaves an error on show standing.
        const std::optional<QString> kept = self->_state.error();
        self->_state.load.set({});
        if (kept)
            self->_state.load.fail(*kept);
        Q_EMIT self->changed();
    } catch (const std::exception&) {
        if (!self || !self->_state.load.isCurrent(ticket))
            co_return;
        self->_state.load.fail(QStringLiteral("Couldn't load your screen-awareness settings."));
        Q_EMIT self->changed();
    }
}

void DesktopContextSettingsViewModel::adopt(const DesktopContextSettings& settings)
{
    _state.settings = settings;
    Q_EMIT changed();
    if (DesktopContextService* engine = _services.engineOrNull())
        engine->applyLocalSettings(settings);
}

QCoro::Task<> DesktopContextSettingsViewModel::persist(DesktopContextSettings settings)
{
    QPointer<DesktopContextSettingsViewModel> self(this);
    _state.submission.begin();
    Q_EMIT changed();
    std::unique_ptr<DesktopContextApi> api = _services.api();
    try {
        const DesktopContextSettings saved = co_await api->putSettings(settings);
        if (!self)
            co_return;
        self->adopt(saved);
        self->_state.submission.set({});
        Q_EMIT self->changed();
    } catch (const std::exception&) {
        if (!self)
            co_return;
        self->_state.submission.set({});
        Q_EMIT self->changed();
        self->_services.presenter.error(QStringLiteral("Couldn't save that change"));
    }
}

void DesktopContextSettingsViewModel::toggleMaster(bool on)
{
    if (_state.saving())
        return;
    runDetached(toggleMasterNow(on));
}

QCoro::Task<> DesktopContextSettingsViewModel::toggleMasterNow(bool on)
{
    if (!_state.settings)
        co_return;
    QPointer<DesktopContextSettingsViewModel> self(this);
    const DesktopContextSettings s = *_state.settings;
    if (!on) {
        DesktopContextSettings off = s;
        off.enabled = false;
        co_await persist(off);
        if (DesktopContextService* engine = self ? self->_services.engineOrNull() : nullptr)
            engine->disable();
        co_return;
    }
    const QString user = _services.userId();
    if (!desktop_context_consent::hasConsented(user)) {
        bool agreed = false;
        if (_services.askConsent)
            agreed = co_await _services.askConsent();
        if (!self || !agreed)
            co_return;
        desktop_context_consent::record(user);
    }
    DesktopContextSettings enabled = s;
    enabled.enabled = true;
    co_await self->persist(enabled);
    if (!self)
        co_return;
    DesktopContextService* engine = self->_services.engineOrNull();
    if (!engine)
        co_return;
    co_await engine->enable();
    if (!self || engine->status() != DesktopContextStatus::unavailable)
        co_return;
    co_await engine->capability().refresh();
    if (!self)
        co_return;
    DesktopContextSettings disabled = s;
    disabled.enabled = false;
    co_await self->persist(disabled);
    if (!self)
        co_return;
    self->_services.presenter.error(QStringLiteral("I couldn't start watching your screen"),
        QStringLiteral("Something stopped me from attaching. Please try again."));
}

void DesktopContextSettingsViewModel::setWatchMode(const QString& mode)
{
    if (_state.saving() || !_state.settings || _state.settings->watchMode == mode)
        return;
    runDetached(setWatchModeNow(mode));
}

QCoro::Task<> DesktopContextSettingsViewModel::setWatchModeNow(QString mode)
{
    QPointer<DesktopContextSettingsViewModel> self(this);
    _state.submission.begin();
    Q_EMIT changed();
    std::unique_ptr<DesktopContextApi> api = _services.api();
    try {
        const DesktopContextSettings saved = co_await api->setWatchMode(mode);
        if (!self)
            co_return;
        self->adopt(saved);
    } catch (const std::exception&) {
        if (self)
            self->_services.presenter.error(QStringLiteral("Couldn't change what I watch"));
    }
    if (self) {
        self->_state.submission.set({});
        Q_EMIT self->changed();
    }
}

void DesktopContextSettingsViewModel::setRetention(int days)
{
    if (_state.saving() || !_state.settings)
        return;
    DesktopContextSettings s = *_state.settings;
    s.retentionDays = days;
    runDetached(persist(s));
}

void DesktopContextSettingsViewModel::deleteEverything(bool includeSummaries)
{
    runDetached(deleteEverythingNow(includeSummaries));
}

QCoro::Task<> DesktopContextSettingsViewModel::deleteEverythingNow(bool includeSummaries)
{
    QPointer<DesktopContextSettingsViewModel> self(this);
    std::unique_ptr<DesktopContextApi> api = _services.api();
    try {
        const qint64 count = co_await api->deleteAll(includeSummaries);
        if (!self)
            co_return;
        // What is still queued on the device goes too, or it would upload
        // right after the deletion was reported.
        if (DesktopContextService* engine = self->_services.engineOrNull())
            engine->clearBuffer();
        self->_services.presenter.success(
            QStringLiteral("Deleted ") + QString::number(count) + QStringLiteral(" captured screens."));
        co_await self->loadNow(true);
    } catch (const std::exception&) {
        if (self)
            self->_services.presenter.error(QStringLiteral("Couldn't delete everything — please try again."));
    }
}

void DesktopContextSettingsViewModel::addApplication(bool excluded, const DesktopContextExclusion& entry)
{
    runDetached(changeList(excluded, true, entry));
}

QList<DesktopContextTopApplication> DesktopContextSettingsViewModel::applicationCandidates(
    bool excluded) const
{
    const DesktopContextSettingsState& s = state();
    if (!s.summary)
        return {};
    QSet<QString> taken;
    if (s.settings) {
        for (const DesktopContextExclusion& entry :
            excluded ? s.settings->excludedApps : s.settings->allowedApps)
            taken.insert(entry.value.toLower());
    }
    QList<DesktopContextTopApplication> candidates;
    for (const DesktopContextTopApplication& app : s.summary->topApplications) {
        if (taken.contains(app.applicationId.toLower()) || taken.contains(app.application.toLower()))
            continue;
        candidates << app;
    }
    return candidates;
}

void DesktopContextSettingsViewModel::addCandidate(bool excluded, const QString& applicationId)
{
    for (const DesktopContextTopApplication& app : applicationCandidates(excluded)) {
        if (app.applicationId == applicationId) {
            addApplication(
                excluded, DesktopContextExclusion::fromText(QStringLiteral("application"), app.application));
            return;
        }
    }
}

void DesktopContextSettingsViewModel::addTypedApplication(bool excluded, const QString& typed)
{
    const QString name = typed.trimmed();
    if (name.isEmpty())
        return;
    addApplication(excluded, DesktopContextExclusion::fromText(QStringLiteral("application"), name));
}

void DesktopContextSettingsViewModel::addWebsite(bool excluded, const QString& typed)
{
    const std::optional<QString> host = desktop_context::websiteHost(typed);
    if (!host) {
        _services.presenter.error(QStringLiteral("That doesn't look like a website"));
        return;
    }
    runDetached(
        changeList(excluded, true, DesktopContextExclusion::fromText(QStringLiteral("domain"), *host)));
}

void DesktopContextSettingsViewModel::removeEntry(
    bool excluded, const QString& matchType, const QString& value)
{
    runDetached(changeList(excluded, false, DesktopContextExclusion::fromText(matchType, value)));
}

QCoro::Task<> DesktopContextSettingsViewModel::changeList(
    bool excluded, bool add, DesktopContextExclusion entry)
{
    QPointer<DesktopContextSettingsViewModel> self(this);
    std::unique_ptr<DesktopContextApi> api = _services.api();
    try {
        const QString matchType = entry.matchType;
        const QString value = entry.value;
        DesktopContextSettings saved;
        if (excluded && add)
            saved = co_await api->addExclusion(entry);
        else if (excluded)
            saved = co_await api->removeExclusion(matchType, value);
        else if (add)
            saved = co_await api->addAllowlistEntry(entry);
        else
            saved = co_await api->removeAllowlistEntry(matchType, value);
        if (self)
            self->adopt(saved);
    } catch (const std::exception&) {
        // "Couldn't add that website to your off-limits list" and the like.
        const QString list = excluded ? QStringLiteral("off-limits list") : QStringLiteral("watch list");
        const QString what = !add ? QStringLiteral("Couldn't update your ")
            : entry.matchType == QLatin1String("domain")
            ? QStringLiteral("Couldn't add that website to your ")
            : QStringLiteral("Couldn't add that to your ");
        if (self)
            self->_services.presenter.error(what + list);
    }
}
