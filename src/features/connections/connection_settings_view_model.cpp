#include "features/connections/connection_settings_view_model.h"

#include "data/core/format_utils.h"
#include "features/connections/account_sync_actions.h"
#include "features/connections/place_picker.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "base/url_utils.h"
#include "net/error_translator.h"

#include <QPointer>
#include <QSet>

#include <chrono>
#include <exception>

namespace {

bool connectionSettingsListEq(const QStringList& a, const QStringList& b)
{
    if (a.size() != b.size())
        return false;
    for (const QString& item : a)
        if (!b.contains(item))
            return false;
    for (const QString& item : b)
        if (!a.contains(item))
            return false;
    return true;
}

std::optional<QString> connectionSettingsNonEmpty(const std::optional<QString>& value)
{
    if (value && !value->isEmpty())
        return value;
    return std::nullopt;
}

QString connectionSettingsErrorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) { }
    return QStringLiteral("unknown error");
}

} // namespace

ConnectionSettingsViewModel::ConnectionSettingsViewModel(
    ConnectionSettingsPageArgs args, ConnectionSettingsServices services, QObject* parent)
    : StateViewModel(parent)
    , _args(std::move(args))
    , _services(std::move(services))
{ }

void ConnectionSettingsViewModel::open()
{
    runDetached(load());
}

QCoro::Task<> ConnectionSettingsViewModel::load()
{
    QPointer<ConnectionSettingsViewModel> self(this);
    const LoadState::Ticket ticket = _state.load.begin();
    Q_EMIT changed();
    try {
        std::optional<ConnectionStreamSettings> stream;
        const std::optional<QString> connectionId = connectionSettingsNonEmpty(_args.connectionId);
        if (!connectionId) {
            if (_args.provider.isEmpty())
                throw std::runtime_error("A provider is needed without a connection id");
            std::optional<QString> product = _args.product;
            QString provider = _args.provider;
            stream = co_await _services.fetchByProduct(product, provider);
        } else {
            QString id = *connectionId;
            std::optional<QString> tag = _args.schemaTag;
            stream = co_await _services.fetchByConnectionId(id, tag);
        }
        if (!self || !_state.load.isCurrent(ticket))
            co_return;
        if (_args.firstTime && stream) {
            QStringList defaults;
            for (const TrackingSurface& surface : trackingSurfacesFor(_args.product, stream->provider))
                if (surface.defaultEnabled)
                    defaults << surface.key;
            stream->watchedSurfaces = defaults;
            stream->aggregationWindowMinutes = firstTimeWindowMinutes;
        }
        QList<OperatorPlace> places;
        if (stream && stream->id && locationScopedFor(*stream)) {
            places = co_await _services.fetchOperatorPlaces();
            if (!self || !_state.load.isCurrent(ticket))
                co_return;
        }
        _state.loadedSettings = stream;
        _state.editedSettings = stream;
        _state.places = places;
        _state.selectedPlaceIds = (_args.firstTime || !stream) ? std::nullopt : std::optional(stream->places);
        _state.load.set({});
        if (stream) {
            _state.windowText = QString::number(stream->aggregationWindowMinutes);
            _state.windowTextValid = true;
        }
        _state.cadenceInRange = true;
        Q_EMIT changed();
    } catch (...) {
        const QString text = friendlyErrorMessage(std::current_exception());
        if (!self || !_state.load.isCurrent(ticket))
            co_return;
        _state.load.fail(text);
        Q_EMIT changed();
    }
}

void ConnectionSettingsViewModel::retry()
{
    runDetached(load());
}

void ConnectionSettingsViewModel::selectTab(ConnectionSettingsTab tab)
{
    update(&ConnectionSettingsState::tab, tab);
}

void ConnectionSettingsViewModel::edit(const ConnectionStreamSettingsChanges& changes)
{
    if (!_state.editedSettings)
        return;
    _state.editedSettings = _state.editedSettings->copyWith(changes);
    Q_EMIT changed();
}

void ConnectionSettingsViewModel::setWebhookMode(const QString& wireValue)
{
    ConnectionStreamSettingsChanges changes;
    changes.webhookMode = wireValue;
    edit(changes);
}

void ConnectionSettingsViewModel::setWindowText(const QString& text)
{
    bool ok = false;
    const qint64 minutes = text.trimmed().toLongLong(&ok);
    const bool valid
        = ok && !text.trimmed().isEmpty() && minutes >= minWindowMinutes && minutes <= maxWindowMinutes;
    _state.windowText = text;
    _state.windowTextValid = valid;
    if (valid && _state.editedSettings) {
        ConnectionStreamSettingsChanges changes;
        changes.aggregationWindowMinutes = minutes;
        edit(changes);
        return;
    }
    Q_EMIT changed();
}

void ConnectionSettingsViewModel::setCadence(qint64 minutes)
{
    ConnectionStreamSettingsChanges changes;
    changes.cadenceMinutes = minutes;
    _state.cadenceInRange = true;
    edit(changes);
}

void ConnectionSettingsViewModel::setCadenceInRange(bool inRange)
{
    if (_state.cadenceInRange == inRange)
        return;
    _state.cadenceInRange = inRange;
    Q_EMIT changed();
}

void ConnectionSettingsViewModel::toggleSurface(const QString& key)
{
    if (!_state.editedSettings)
        return;
    QStringList surfaces = _state.editedSettings->watchedSurfaces;
    if (surfaces.contains(key))
        surfaces.removeAll(key);
    else
        surfaces.append(key);
    ConnectionStreamSettingsChanges changes;
    changes.watchedSurfaces = surfaces;
    edit(changes);
}

void ConnectionSettingsViewModel::setSelectedPlaces(const QStringList& placeSubjectIds)
{
    _state.selectedPlaceIds = placeSubjectIds;
    _state.showPlaceMissing = false;
    Q_EMIT changed();
}

void ConnectionSettingsViewModel::save()
{
    runDetached(doSave());
}

QCoro::Task<> ConnectionSettingsViewModel::doSave()
{
    if (!_state.editedSettings || !canSave())
        co_return;
    if (placeAnswerMissing()) {
        update(&ConnectionSettingsState::showPlaceMissing, true);
        co_return;
    }
    QPointer<ConnectionSettingsViewModel> self(this);
    _state.submission.begin();
    Q_EMIT changed();
    const ConnectionStreamSettings edited = *_state.editedSettings;
    ConnectionStreamPatch changes;
    changes.placeSubjectIds = _state.selectedPlaceIds;
    changes.webhookMode = edited.webhookMode;
    changes.aggregationWindowMinutes = edited.aggregationWindowMinutes;
    changes.cadenceMinutes = edited.cadenceMinutes;
    changes.status = edited.status;
    changes.watchedSurfaces = edited.watchedSurfaces;
    QString streamId = *edited.id;
    ConnectionStreamPatchResult result;
    try {
        result = co_await _services.patch(streamId, changes);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (!self)
            co_return;
        _state.submission.set({});
        Q_EMIT changed();
        _services.presenter.error(QStringLiteral("Could not save"), friendlyErrorMessage(error));
        co_return;
    }
    if (!self)
        co_return;
    std::optional<AttachedWidget> attached;
    if (_args.firstTime && result.settings.id) {
        try {
            QString id = *result.settings.id;
            QString name = _args.title;
            attached = co_await _services.attachWidget(id, name);
        } catch (...) {
            debugPrint(QStringLiteral("[ConnectionSettingsPage] attachWidget failed: ")
                + connectionSettingsErrorText(std::current_exception()));
        }
        if (!self)
            co_return;
    }
    _state.loadedSettings = result.settings;
    _state.editedSettings = result.settings;
    Q_EMIT changed();

    QString title;
    if (_args.firstTime && attached && attached->isNew())
        title = QStringLiteral("I'll watch ") + _args.title + QStringLiteral(" on your dashboard.");
    else if (_args.firstTime)
        title = QStringLiteral("Watching ") + _args.title + QStringLiteral(".");
    else
        title = QStringLiteral("Saved");
    ToastOptions options;
    options.variant = ToastVariant::success;
    if (result.cadenceAdjustment && !result.cadenceAdjustment->message.isEmpty()) {
        options.message = result.cadenceAdjustment->message;
        options.duration = std::chrono::seconds(6);
    } else {
        options.duration = std::chrono::seconds(4);
    }
    _services.presenter.show(title, options);

    if (_args.firstTime) {
        const std::optional<QString> connectionId = connectionSettingsNonEmpty(_args.connectionId)
            ? connectionSettingsNonEmpty(_args.connectionId)
            : connectionSettingsNonEmpty(result.settings.connectionId);
        bool found = false;
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (attempt > 0) {
                const std::chrono::milliseconds pause(900);
                co_await _services.wait(pause);
                if (!self)
                    co_return;
            }
            QSet<QString> pending;
            try {
                pending = co_await _services.fetchPendingProposalConnectionIds();
            } catch (...) {
                pending.clear();
            }
            if (!self)
                co_return;
            found = connectionId && pending.contains(*connectionId);
            if (found)
                break;
        }
        _state.rulesStep = true;
        _state.hasDraftedRules = found;
        _state.submission.set({});
        Q_EMIT changed();
        co_return;
    }
    _state.submission.set({});
    Q_EMIT changed();
    _services.finishWizard();
}

void ConnectionSettingsViewModel::syncNow()
{
    runDetached(doSyncNow());
}

QCoro::Task<> ConnectionSettingsViewModel::doSyncNow()
{
    const std::optional<QString> connectionId = effectiveConnectionId();
    if (!connectionId) {
        _services.presenter.warning(QStringLiteral("I don't know which account to sync"),
            QStringLiteral("Open this from the connections list so I can sync the right one."));
        co_return;
    }
    if (_state.syncing)
        co_return;
    QPointer<ConnectionSettingsViewModel> self(this);
    update(&ConnectionSettingsState::syncing, true);
    QPointer<QObject> owner(this);
    QString id = *connectionId;
    const AccountActionEnd end
        = co_await account_actions::syncNow(owner, _services.syncNow, _services.presenter, id);
    if (end == AccountActionEnd::gone)
        co_return;
    _state.syncing = false;
    if (end == AccountActionEnd::succeeded)
        _state.lastSyncedAt = QDateTime::currentDateTime();
    Q_EMIT changed();
}

void ConnectionSettingsViewModel::reconnect()
{
    runDetached(doReconnect());
}

QCoro::Task<> ConnectionSettingsViewModel::doReconnect()
{
    if (!_state.editedSettings || _state.reconnecting)
        co_return;
    QPointer<ConnectionSettingsViewModel> self(this);
    update(&ConnectionSettingsState::reconnecting, true);
    QPointer<QObject> owner(this);
    account_actions::ReconnectCalls calls;
    calls.connect = _services.connect;
    calls.connectEnded = [self] {
        if (self)
            self->update(&ConnectionSettingsState::reconnecting, false);
    };
    calls.presenter = _services.presenter;
    QString provider = _state.editedSettings->provider;
    std::optional<QString> product = _args.product;
    const AccountActionEnd end = co_await account_actions::reconnect(owner, calls, provider, product);
    if (end == AccountActionEnd::succeeded)
        retry();
}

void ConnectionSettingsViewModel::finishWizard()
{
    _services.finishWizard();
}

void ConnectionSettingsViewModel::reviewRules()
{
    const std::optional<QString> id = effectiveConnectionId();
    if (id)
        _services.push(
            QStringLiteral("/connections/") + url_utils::pathSegment(*id) + QStringLiteral("/review"));
}

void ConnectionSettingsViewModel::leave()
{
    _services.close();
}

void ConnectionSettingsViewModel::openVendorLocations()
{
    const std::optional<QString> id = vendorLocationConnectionId();
    if (id)
        _services.push(QStringLiteral("/vendor-locations/") + url_utils::pathSegment(*id));
}

void ConnectionSettingsViewModel::openLocation(const QString& location)
{
    _services.push(location);
}

std::optional<QString> ConnectionSettingsViewModel::effectiveConnectionId() const
{
    if (const auto own = connectionSettingsNonEmpty(_args.connectionId))
        return own;
    if (_state.editedSettings)
        return connectionSettingsNonEmpty(_state.editedSettings->connectionId);
    return std::nullopt;
}

QList<TrackingSurface> ConnectionSettingsViewModel::surfaceCatalog() const
{
    if (!_state.editedSettings)
        return {};
    return trackingSurfacesFor(_args.product, _state.editedSettings->provider);
}

bool ConnectionSettingsViewModel::locationScopedFor(const ConnectionStreamSettings& settings) const
{
    if (settings.node)
        return settings.askAtConnect;
    return isLocationScopedProduct(_args.product, settings.provider);
}

bool ConnectionSettingsViewModel::isLocationScoped() const
{
    return _state.editedSettings && _state.editedSettings->id && locationScopedFor(*_state.editedSettings);
}

std::optional<QString> ConnectionSettingsViewModel::vendorLocationConnectionId() const
{
    if (!_state.editedSettings || !isEnumerableFamilyProvider(_state.editedSettings->provider))
        return std::nullopt;
    if (const auto own = connectionSettingsNonEmpty(_args.connectionId))
        return own;
    return connectionSettingsNonEmpty(_state.editedSettings->connectionId);
}

bool ConnectionSettingsViewModel::showPlacePicker() const
{
    if (_state.editedSettings && vendorLocationConnectionId())
        return false;
    return isLocationScoped() && PlacePicker::shouldAsk(_state.places);
}

bool ConnectionSettingsViewModel::placeAnswerMissing() const
{
    return _args.firstTime && showPlacePicker() && !_state.selectedPlaceIds;
}

std::optional<QString> ConnectionSettingsViewModel::calendarConnectionId() const
{
    if (!_state.editedSettings)
        return std::nullopt;
    const QString& tag = _state.editedSettings->schemaTag;
    if (tag != QLatin1String("gcal_event") && tag != QLatin1String("outlook_calendar_event"))
        return std::nullopt;
    if (const auto own = connectionSettingsNonEmpty(_args.connectionId))
        return own;
    return connectionSettingsNonEmpty(_state.editedSettings->connectionId);
}

bool ConnectionSettingsViewModel::syncNowSupported() const
{
    if (!_state.editedSettings || !_state.editedSettings->id)
        return false;
    const QString& provider = _state.editedSettings->provider;
    return provider == QLatin1String("google_workspace") || provider == QLatin1String("microsoft");
}

bool ConnectionSettingsViewModel::isDirty() const
{
    if (!_state.loadedSettings || !_state.editedSettings)
        return false;
    const ConnectionStreamSettings& a = *_state.loadedSettings;
    const ConnectionStreamSettings& b = *_state.editedSettings;
    if (a.webhookMode != b.webhookMode || a.aggregationWindowMinutes != b.aggregationWindowMinutes
        || a.cadenceMinutes != b.cadenceMinutes || a.status != b.status)
        return true;
    if (!connectionSettingsListEq(a.watchedSurfaces, b.watchedSurfaces))
        return true;
    return _state.selectedPlaceIds && !connectionSettingsListEq(*_state.selectedPlaceIds, b.places);
}

bool ConnectionSettingsViewModel::windowFieldShown() const
{
    if (!_state.editedSettings || !_state.editedSettings->id || _state.editedSettings->messagingBehavior)
        return false;
    return _state.editedSettings->isWebhookKind() && _state.editedSettings->isAggregated();
}

bool ConnectionSettingsViewModel::canSave() const
{
    if (_state.saving() || !_state.editedSettings || !_state.editedSettings->id)
        return false;
    // A window the field cannot stand for would save the old one behind the
    // leader's back: Save stays off until the field is in range again.
    if (windowFieldShown() && !_state.windowTextValid)
        return false;
    if (!_state.cadenceInRange)
        return false;
    return _args.firstTime || isDirty();
}

ConnectionSettingsBody ConnectionSettingsViewModel::body() const
{
    if (!_state.load.isSettled())
        return ConnectionSettingsBody::skeleton;
    if (_state.load.hasFailed())
        return ConnectionSettingsBody::error;
    if (!_args.firstTime)
        return ConnectionSettingsBody::tabs;
    if (_state.rulesStep)
        return ConnectionSettingsBody::rulesStep;
    if (!_state.editedSettings)
        return ConnectionSettingsBody::empty;
    return ConnectionSettingsBody::form;
}

QList<ConnectionSettingsSection> ConnectionSettingsViewModel::formSections() const
{
    using S = ConnectionSettingsSection;
    QList<S> out;
    if (!_state.editedSettings)
        return out;
    const ConnectionStreamSettings& s = *_state.editedSettings;
    if (_args.firstTime)
        out << S::firstTimeIntro;
    out << S::header;
    if (!_args.firstTime && (connectionSettingsNonEmpty(_args.connectionId) || s.connectionId))
        out << S::accountHealth;
    if (!_args.firstTime && vendorLocationConnectionId())
        out << S::vendorLocation;
    if (showPlacePicker())
        out << S::places;
    if (!surfaceCatalog().isEmpty())
        out << S::watch;
    if (calendarConnectionId())
        out << S::calendarSync;
    if (s.messagingBehavior)
        out << S::messagingDelivery;
    else if (!s.id)
        out << S::nothingComingIn;
    else if (s.isWebhookKind())
        out << S::webhookMode;
    else if (s.isPollKind())
        out << S::cadence;
    if (s.id && (!s.messagingBehavior || _args.firstTime))
        out << S::saveRow;
    return out;
}

bool ConnectionSettingsViewModel::isFailed() const
{
    return _state.editedSettings && _state.editedSettings->status == QLatin1String("FAILED");
}

QString ConnectionSettingsViewModel::statusLine(const QDateTime& now) const
{
    if (_state.syncing)
        return QStringLiteral("Syncing…");
    if (_state.lastSyncedAt)
        return QStringLiteral("Synced ") + humanizeAgo(*_state.lastSyncedAt, now);
    if (isFailed())
        return QStringLiteral("I can't reach this account right now");
    if (_state.editedSettings && (_state.editedSettings->id || _state.editedSettings->messagingBehavior))
        return QStringLiteral("I'm watching this account");
    return QStringLiteral("I can reach this account. Nothing is coming in from it yet.");
}

QString ConnectionSettingsViewModel::humanizeAgo(const QDateTime& then, const QDateTime& now)
{
    return formatRelativeTime(then, now, RelativeTimeStyle::wordsWithSeconds);
}

QString ConnectionSettingsViewModel::headerLine() const
{
    if (_state.editedSettings && _state.editedSettings->isWebhookKind())
        return QStringLiteral("Tell me how often I should tap you on the shoulder when things happen here.");
    return QStringLiteral("Tell me how often I should check in on this for you.");
}

std::optional<QString> ConnectionSettingsViewModel::headerDetail() const
{
    if (!_state.editedSettings || !_state.editedSettings->id)
        return std::nullopt;
    QString line = _state.editedSettings->provider;
    if (!_state.editedSettings->source.isEmpty())
        line += QStringLiteral(" · ") + _state.editedSettings->source;
    return line;
}

QString ConnectionSettingsViewModel::rulesEmptyText() const
{
    if (_state.editedSettings)
        return QStringLiteral("No rules yet. Ask me in chat to create one for ") + _args.title
            + QStringLiteral(".");
    return QStringLiteral("I can't check this one's rules yet.");
}

QString ConnectionSettingsViewModel::rulesStepText() const
{
    if (_state.hasDraftedRules)
        return QStringLiteral("I've drafted a few rules for ") + _args.title
            + QStringLiteral(
                " based on what I know about your business. Have a look and pick the ones you want.");
    return QStringLiteral("I haven't drafted any rules for ") + _args.title
        + QStringLiteral(" yet — I'll flag any I draft, and you can always ask me in chat for one.");
}

QString ConnectionSettingsViewModel::saveLabel() const
{
    return _args.firstTime ? QStringLiteral("Next") : QStringLiteral("Save changes");
}
