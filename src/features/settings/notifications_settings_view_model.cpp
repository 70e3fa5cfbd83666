#include "features/settings/notifications_settings_view_model.h"

#include "base/async.h"
#include "data/connections/preference_repositories.h"
#include "features/settings/quiet_period.h"

#include <QPointer>

#include <algorithm>

namespace notification_settings {

CategoryPrefs defaultPrefsFor(const NotificationPrefs& prefs, const NotificationCategoryCatalogEntry& entry)
{
    const auto saved = prefs.categories.constFind(entry.key);
    if (saved != prefs.categories.cend())
        return *saved;
    CategoryPrefs defaults = entry.defaultChannels;
    if (entry.defaultMinRelevance)
        defaults.minRelevanceScore = entry.defaultMinRelevance;
    return defaults;
}

QList<NotificationCategoryCard> cards(
    const NotificationPrefs& prefs, const QList<NotificationCategoryCatalogEntry>& catalog)
{
    QList<NotificationCategoryCard> list;
    for (const NotificationCategoryCatalogEntry& entry : catalog) {
        if (!entry.userConfigurable)
            continue;
        NotificationCategoryCard card;
        card.entry = entry;
        card.prefs = defaultPrefsFor(prefs, entry);
        card.showsSlider = entry.defaultMinRelevance.has_value();
        card.relevance = card.prefs.minRelevanceScore.value_or(entry.defaultMinRelevance.value_or(8));
        card.sliderPosition = std::clamp<qint64>(card.relevance, 5, 10);
        list << card;
    }
    return list;
}

void mergeChange(Json& pending, const char* key, const Json& change)
{
    if (qstrcmp(key, "categories") == 0) {
        Json& categories = pending[key];
        if (!categories.is_object())
            categories = Json::object();
        for (auto it = change.begin(); it != change.end(); ++it)
            categories[it.key()] = it.value();
        return;
    }
    pending[key] = change;
}

NotificationPrefs withPending(NotificationPrefs prefs, const Json& pending)
{
    if (const auto categories = pending.find("categories");
        categories != pending.end() && categories->is_object()) {
        for (auto it = categories->begin(); it != categories->end(); ++it)
            prefs.categories.insert(QString::fromStdString(it.key()), CategoryPrefs::fromJson(it.value()));
    }
    if (const auto digest = pending.find("digest"); digest != pending.end() && digest->is_object())
        prefs.digest = DigestPrefs::fromJson(*digest);
    return prefs;
}

QString relevanceCaption(qint64 value)
{
    return QStringLiteral("Only tell me about ones scoring ") + QString::number(value)
        + QStringLiteral(" or higher");
}

} // namespace notification_settings

// What is waiting to be saved and whether an update is under way. Shared
// with the send loop, so that what the page left pending still goes out
// after the page closed.
struct NotificationsSettingsViewModel::SaveQueue {
    Json pending = Json::object();
    bool inFlight = false;
    bool closed = false;
    std::function<QCoro::Task<NotificationPrefs>(Json patch)> update;
};

NotificationsSettingsViewModel::NotificationsSettingsViewModel(SettingsServices services, QObject* parent)
    : StateViewModel<NotificationsSettingsState>(parent)
    , _services(std::move(services))
    , _quiet(_services.makeQuietPeriod())
    , _saves(std::make_shared<SaveQueue>())
{
    _saves->update = _services.updateNotifications;
}

NotificationsSettingsViewModel::~NotificationsSettingsViewModel()
{
    close();
}

void NotificationsSettingsViewModel::start()
{
    load();
    runDetached(doLoadCallNotes());
}

void NotificationsSettingsViewModel::load()
{
    runDetached(doLoad());
}

QCoro::Task<> NotificationsSettingsViewModel::doLoad()
{
    const QPointer<NotificationsSettingsViewModel> self(this);
    const LoadState::Ticket ticket = _state.prefs.begin();
    Q_EMIT changed();
    auto fetch = _services.fetchNotifications;
    std::optional<NotificationPreferencesResponse> reply;
    QString error;
    try {
        reply = co_await fetch();
    } catch (const NotificationPreferencesException& e) {
        error = e.message();
    } catch (const std::exception&) {
        error = QString::fromUtf8(notification_settings::loadFailed);
    }
    if (!self || !_state.prefs.isCurrent(ticket))
        co_return;
    if (reply) {
        // Changes still waiting to be saved stay on screen.
        _state.catalog = reply->catalog;
        _state.prefs.set(notification_settings::withPending(reply->prefs, _saves->pending));
    } else {
        _state.prefs.fail(error);
    }
    Q_EMIT changed();
}

QCoro::Task<> NotificationsSettingsViewModel::doLoadCallNotes()
{
    const QPointer<NotificationsSettingsViewModel> self(this);
    auto fetch = _services.fetchCallNotes;
    try {
        const bool value = co_await fetch();
        if (self && !_state.savingCallNotes)
            update(&NotificationsSettingsState::callNotes, value);
    } catch (const std::exception&) {
        // The switch shows off and can still be saved.
    }
}

QList<NotificationCategoryCard> NotificationsSettingsViewModel::cards() const
{
    if (!state().prefs.value())
        return {};
    return notification_settings::cards(*state().prefs.value(), state().catalog);
}

void NotificationsSettingsViewModel::updateCategory(const QString& key, const CategoryPrefs& prefs)
{
    std::optional<NotificationPrefs>& shown = _state.prefs.value();
    if (!shown)
        return;
    QMap<QString, CategoryPrefs> categories = shown->categories;
    categories.insert(key, prefs);
    shown = shown->copyWith(categories);
    Q_EMIT changed();
    queue("categories", Json { { key.toStdString(), prefs.toJson() } });
}

void NotificationsSettingsViewModel::updateDigest(const DigestPrefs& digest)
{
    std::optional<NotificationPrefs>& shown = _state.prefs.value();
    if (!shown)
        return;
    shown = shown->copyWith(std::nullopt, digest);
    Q_EMIT changed();
    queue("digest", digest.toJson());
}

void NotificationsSettingsViewModel::queue(const char* key, const Json& change)
{
    notification_settings::mergeChange(_saves->pending, key, change);
    const QPointer<NotificationsSettingsViewModel> self(this);
    _quiet->restart(notification_settings::saveDelay, [self] {
        if (self)
            self->flush();
    });
}

Json NotificationsSettingsViewModel::pendingBody() const
{
    return _saves->pending;
}

void NotificationsSettingsViewModel::flush()
{
    if (_saves->pending.empty() || _saves->inFlight)
        return; // an update under way sends the rest when it settles
    _state.submission.begin();
    Q_EMIT changed();
    runDetached(sendLoop(_saves, QPointer<NotificationsSettingsViewModel>(this)));
}

void NotificationsSettingsViewModel::close()
{
    if (_saves->closed)
        return;
    _quiet->cancel();
    _saves->closed = true;
    if (!_saves->pending.empty() && !_saves->inFlight && _saves->update)
        runDetached(sendLoop(_saves, {}));
}

QCoro::Task<> NotificationsSettingsViewModel::sendLoop(
    std::shared_ptr<SaveQueue> queue, QPointer<NotificationsSettingsViewModel> self)
{
    queue->inFlight = true;
    while (!queue->pending.empty()) {
        Json body = std::exchange(queue->pending, Json::object());
        auto update = queue->update;
        try {
            const NotificationPrefs stored = co_await update(std::move(body));
            if (self && !queue->closed)
                self->applyReply(stored);
        } catch (const std::exception& e) {
            if (self && !queue->closed)
                self->showSaveError(e);
        }
        // While the user is still changing things the quiet period sends the rest.
        if (self && !queue->closed && self->_quiet->isRunning())
            break;
    }
    queue->inFlight = false;
    if (self && !queue->closed) {
        self->_state.submission.set({});
        Q_EMIT self->changed();
    }
}

void NotificationsSettingsViewModel::applyReply(const NotificationPrefs& prefs)
{
    // Changes made while the update was under way stay as the user left them.
    _state.prefs.value() = notification_settings::withPending(prefs, _saves->pending);
    Q_EMIT changed();
}

void NotificationsSettingsViewModel::showSaveError(const std::exception& error)
{
    const auto* known = dynamic_cast<const PreferenceRepositoryException*>(&error);
    _services.presenter.error(
        known ? known->message() : QString::fromUtf8(notification_settings::saveFailed));
}

void NotificationsSettingsViewModel::setCallNotes(bool disclose)
{
    if (_state.savingCallNotes)
        return;
    const bool previous = _state.callNotes;
    _state.callNotes = disclose;
    _state.savingCallNotes = true;
    Q_EMIT changed();
    runDetached(doCallNotes(disclose, previous));
}

QCoro::Task<> NotificationsSettingsViewModel::doCallNotes(bool disclose, bool previous)
{
    const QPointer<NotificationsSettingsViewModel> self(this);
    auto save = _services.updateCallNotes;
    try {
        const bool stored = co_await save(disclose);
        if (!self)
            co_return;
        _state.callNotes = stored;
    } catch (const std::exception& e) {
        if (!self)
            co_return;
        _state.callNotes = previous;
        showSaveError(e);
    }
    _state.savingCallNotes = false;
    Q_EMIT changed();
}
