#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/connections/tracking_surfaces.h"
#include "data/planning/connection_stream_settings.h"
#include "features/connections/connection_settings_services.h"
#include "ui/connections/connector_connect_flow.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

enum class ConnectionSettingsTab { details, rules };

struct ConnectionSettingsState {
    std::optional<ConnectionStreamSettings> loadedSettings; // baseline of the dirty check
    std::optional<ConnectionStreamSettings> editedSettings; // with the leader's edits
    ConnectionSettingsTab tab = ConnectionSettingsTab::details;
    QList<OperatorPlace> places;
    std::optional<QStringList> selectedPlaceIds; // none: not answered; empty: the whole business
    bool showPlaceMissing = false;
    LoadOnly load; // the stream's settings and, when scoped, the places
    // The save on its way.
    LoadOnly submission;
    bool saving() const { return submission.isLoading(); }
    bool rulesStep = false;
    bool hasDraftedRules = false;
    bool syncing = false;
    std::optional<QDateTime> lastSyncedAt;
    bool reconnecting = false;
    QString windowText; // the aggregation-window field as typed
    bool windowTextValid = true; // a whole number from 1 to 1,440
    bool cadenceInRange = true; // the cadence picker's custom entry, when chosen
};

// The sections of the settings form, in the order they stack.
enum class ConnectionSettingsSection {
    firstTimeIntro,
    header,
    accountHealth,
    vendorLocation,
    places,
    watch,
    calendarSync,
    messagingDelivery,
    nothingComingIn,
    webhookMode,
    cadence,
    saveRow,
};

// What the page's body shows, first match wins.
enum class ConnectionSettingsBody { skeleton, error, tabs, rulesStep, empty, form };

// The connection settings page ("How I keep an eye on this") of one stream
// behind a connected account: load, edits, the dirty check, the save with
// its first-time rules step, and the account's sync and reconnect.
class ConnectionSettingsViewModel : public StateViewModel<ConnectionSettingsState> {
    Q_OBJECT
public:
    // `services` must be complete (ConnectionSettingsServices::orDefaultsFor).
    ConnectionSettingsViewModel(
        ConnectionSettingsPageArgs args, ConnectionSettingsServices services, QObject* parent = nullptr);

    static constexpr qint64 firstTimeWindowMinutes = 30;
    static constexpr qint64 minWindowMinutes = 1;
    static constexpr qint64 maxWindowMinutes = 1440;

    const ConnectionSettingsPageArgs& args() const { return _args; }

    // Starts the first load.
    void open();
    // Shows that it loads, then loads.
    QCoro::Task<> load();
    // "Try again": back to loading, then load.
    void retry();

    void selectTab(ConnectionSettingsTab tab);
    void setWebhookMode(const QString& wireValue);
    // The minutes field changed: an in-range whole number sets the window;
    // anything else stays as typed and marks the field invalid.
    void setWindowText(const QString& text);
    // A cadence the picker reported (always in range).
    void setCadence(qint64 minutes);
    // The picker's custom entry left its bounds (or came back): Save stays
    // off while it is out, as the reported cadence no longer stands for it.
    void setCadenceInRange(bool inRange);
    void toggleSurface(const QString& key);
    void setSelectedPlaces(const QStringList& placeSubjectIds);

    void save();
    QCoro::Task<> doSave();
    void syncNow();
    QCoro::Task<> doSyncNow();
    void reconnect();
    QCoro::Task<> doReconnect();
    // Pops the wizard's routes (the rules step's "Done" and its back).
    void finishWizard();
    // "Review suggested rules".
    void reviewRules();
    // "Take me there" of the not-connected card.
    void leave();
    void openVendorLocations();
    // A bound rule's or another in-app location.
    void openLocation(const QString& location);

    // Derived values.
    QList<TrackingSurface> surfaceCatalog() const;
    bool isLocationScoped() const;
    std::optional<QString> vendorLocationConnectionId() const;
    bool showPlacePicker() const;
    bool placeAnswerMissing() const;
    std::optional<QString> calendarConnectionId() const;
    bool syncNowSupported() const;
    bool isDirty() const;
    bool windowFieldShown() const;
    bool canSave() const;
    std::optional<QString> effectiveConnectionId() const;

    ConnectionSettingsBody body() const;
    QList<ConnectionSettingsSection> formSections() const;

    // Words.
    QString statusLine(const QDateTime& now) const;
    bool isFailed() const;
    QString headerLine() const;
    std::optional<QString> headerDetail() const;
    QString rulesEmptyText() const;
    QString rulesStepText() const;
    QString saveLabel() const;
    static QString humanizeAgo(const QDateTime& then, const QDateTime& now);

private:
    bool locationScopedFor(const ConnectionStreamSettings& settings) const;
    void edit(const ConnectionStreamSettingsChanges& changes);

    ConnectionSettingsPageArgs _args;
    ConnectionSettingsServices _services;
};
