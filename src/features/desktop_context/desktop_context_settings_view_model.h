#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/desktop_context/desktop_context_models.h"
#include "features/desktop_context/desktop_context_services.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <optional>

struct DesktopContextSettingsState {
    LoadOnly load; // the settings, then the summary; while failed, no cards are shown
    // A settings update on its way: the switch, watch mode and retention ignore input.
    LoadOnly submission;
    bool saving() const { return submission.isLoading(); }
    std::optional<DesktopContextSettings> settings;
    std::optional<DesktopContextSummary> summary;
    bool captureRunning = false; // the engine is idle, capturing or paused

    // Until the first answer and while a load that shows runs.
    bool loading() const { return !load.isSettled(); }
    std::optional<QString> error() const { return load.failure(); }
};

// The screen-awareness settings page without widgets: loading, the master
// switch behind the consent, watch mode, retention, the four lists and
// "delete everything". Every change the server accepts goes to the engine.
class DesktopContextSettingsViewModel : public StateViewModel<DesktopContextSettingsState> {
    Q_OBJECT
public:
    explicit DesktopContextSettingsViewModel(DesktopContextServices services, QObject* parent = nullptr);

    // The fixed texts of the page.
    static QString title();
    static QString introDescription(); // names the brand of this build
    QString masterSubtitle() const;
    QString watchModeCaption() const;
    bool showsNothingPickedWarning() const;
    // "12 screens captured, since Mar 5." or "" when nothing is stored.
    QString seenLine() const;
    static QString formatDate(const QDateTime& time);
    // The cards in order, by name (the page builds them from this).
    QStringList cards() const;

    void load(bool silent = false);
    void toggleMaster(bool on);
    void setWatchMode(const QString& mode);
    void setRetention(int days);
    void deleteEverything(bool includeSummaries);
    // Lists: "excluded" or "allowed", an application entry or a typed website.
    void addApplication(bool excluded, const DesktopContextExclusion& entry);
    void addWebsite(bool excluded, const QString& typed);
    void removeEntry(bool excluded, const QString& matchType, const QString& value);
    // The add menu of an application card: the summary's top applications
    // not yet on that card's list by name or by id (any letter case), in
    // the server's order.
    QList<DesktopContextTopApplication> applicationCandidates(bool excluded) const;
    // A picked candidate goes on the list under its display name; an id no
    // candidate has adds nothing.
    void addCandidate(bool excluded, const QString& applicationId);
    // A typed application name, trimmed, as both value and label; blank
    // input adds nothing.
    void addTypedApplication(bool excluded, const QString& typed);

    // The last action's task, for tests and the page's busy state.
    QCoro::Task<> loadNow(bool silent);
    QCoro::Task<> toggleMasterNow(bool on);
    QCoro::Task<> deleteEverythingNow(bool includeSummaries);

private:
    QCoro::Task<> persist(DesktopContextSettings settings);
    QCoro::Task<> setWatchModeNow(QString mode);
    QCoro::Task<> changeList(bool excluded, bool add, DesktopContextExclusion entry);
    void adopt(const DesktopContextSettings& settings);
    void followEngine();

    DesktopContextServices _services;
};
