#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/connections/preference_records.h"
#include "features/settings/settings_services.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class QuietPeriod;

struct NotificationsSettingsState {
    // The preferences as shown: the load's answer with the changes still
    // waiting to be saved over it, then every change as it is made.
    Loadable<NotificationPrefs> prefs;
    QList<NotificationCategoryCatalogEntry> catalog;
    bool callNotes = false; // transcriptDisclosure
    bool savingCallNotes = false;
    // A preferences update on its way.
    LoadOnly submission;
    bool saving() const { return submission.isLoading(); }
};

// One category card as shown.
struct NotificationCategoryCard {
    NotificationCategoryCatalogEntry entry;
    CategoryPrefs prefs;
    bool showsSlider = false; // the catalogue gives a relevance floor
    qint64 relevance = 8; // the floor the caption names
    qint64 sliderPosition = 8; // the floor clamped to 5..10
};

namespace notification_settings {

inline constexpr std::chrono::milliseconds saveDelay { 300 };
inline constexpr auto loadFailed = "I couldn't load your notification settings.";
inline constexpr auto saveFailed = "I couldn't save that — try again.";

// The saved preferences of the entry's category, else its catalogue
// defaults with the catalogue's relevance floor when it gives one.
CategoryPrefs defaultPrefsFor(const NotificationPrefs& prefs, const NotificationCategoryCatalogEntry& entry);
// The cards: the configurable entries, in catalogue order.
QList<NotificationCategoryCard> cards(
    const NotificationPrefs& prefs, const QList<NotificationCategoryCatalogEntry>& catalog);
// `pending` with `change` merged in under `key`: "categories" is the union
// (the newer category winning), any other key is replaced.
void mergeChange(Json& pending, const char* key, const Json& change);
// `prefs` with the changes of a pending body applied over them.
NotificationPrefs withPending(NotificationPrefs prefs, const Json& pending);
// "Only tell me about ones scoring N or higher".
QString relevanceCaption(qint64 value);

} // namespace notification_settings

// "/settings/notifications": changes show at once and are saved in the
// background, merged over a 300 ms quiet period into one partial update,
// with one update in flight at a time; changes made meanwhile wait for the
// next, and whatever is pending when the page closes is still sent (its
// reply then not applied). The call-notes switch is saved at once.
class NotificationsSettingsViewModel : public StateViewModel<NotificationsSettingsState> {
    Q_OBJECT
public:
    explicit NotificationsSettingsViewModel(SettingsServices services, QObject* parent = nullptr);
    ~NotificationsSettingsViewModel() override;

    // The load and the call-notes fetch, at open.
    void start();
    void load();
    QList<NotificationCategoryCard> cards() const;

    void updateCategory(const QString& key, const CategoryPrefs& prefs);
    void updateDigest(const DigestPrefs& digest);
    void setCallNotes(bool disclose);

    // The body waiting to be sent (empty object: nothing).
    Json pendingBody() const;
    // Sends what is pending now (the quiet period's end).
    void flush();
    // The page closes: the quiet period stops and what is pending goes out
    // at once; no reply reaches this view model afterwards.
    void close();

private:
    struct SaveQueue;
    void queue(const char* key, const Json& change);
    QCoro::Task<> doLoad();
    QCoro::Task<> doLoadCallNotes();
    QCoro::Task<> doCallNotes(bool disclose, bool previous);
    static QCoro::Task<> sendLoop(
        std::shared_ptr<SaveQueue> queue, QPointer<NotificationsSettingsViewModel> self);
    void applyReply(const NotificationPrefs& prefs);
    void showSaveError(const std::exception& error);

    SettingsServices _services;
    std::unique_ptr<QuietPeriod> _quiet;
    std::shared_ptr<SaveQueue> _saves;
};
