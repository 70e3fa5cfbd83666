#pragma once

#include "base/json.h"
#include "base/loadable.h"
#include "base/view_model.h"
#include "data/onboarding/walker_client.h"
#include "features/onboarding_goals/goals_beat_services.h"

#include <QCoro/QCoroTask>

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QStringList>

#include <chrono>
#include <optional>

// One proposed goal, read from and written back to the wire.
struct GoalProposalItem {
    QString title;
    QString nlIntent;
    std::optional<QString> metric;
    std::optional<QString> targetKind;
    std::optional<QString> horizonKind;
    std::optional<double> confidence;
    std::optional<QString> rationale; // trimmed
    std::optional<QString> anchorSubjectId;
    std::optional<QString> catalogType;

    // A value of the wrong kind throws json::TypeError.
    static GoalProposalItem fromJson(const Json& json);
    // title and nl_intent always, the others only when set.
    Json toJson() const;
    bool confident() const { return confidence.value_or(0.0) >= 0.7; }
    bool operator==(const GoalProposalItem&) const = default;
};

// The proposals anchored to one subject.
struct GoalGroup {
    QString subjectId;
    QString subjectLabel = QStringLiteral("Other");
    QList<GoalProposalItem> proposals; // none with an empty title

    static GoalGroup fromJson(const Json& json);
    bool operator==(const GoalGroup&) const = default;
};

namespace goals_beat {
// The groups of a substep configuration, groups without proposals dropped.
QList<GoalGroup> parseGroups(const Json& config);
// The ungrouped proposals, those with an empty title dropped.
QList<GoalProposalItem> parseUngrouped(const Json& config);
// The selection key of a grouped proposal: by the group's position, so that
// two groups of the same (or no) subject id never share a key.
QString groupKey(int group, int item);
QString ungroupedKey(int item);
// The confident proposals' keys.
QSet<QString> defaultSelection(const QList<GoalGroup>& groups, const QList<GoalProposalItem>& ungrouped);
// A failure's short server message: "message", else "error" when "message"
// is missing; a non-blank text of at most 200 characters, trimmed.
std::optional<QString> serverMessage(const Json& body);

inline const QString defaultTitle = QStringLiteral("What should we aim for?");
inline const QString duplicateMessage = QStringLiteral("You already have that one.");
inline const QString oneWarningMessage
    = QStringLiteral("One suggestion could not be set up. The rest are in.");
inline const QString warningsMessage
    = QStringLiteral("Some suggestions could not be set up. The rest are in.");
inline const QString unprocessableMessage = QStringLiteral(
    "Some of these goals cannot be set up as written. Try unticking the most recently added one.");
inline const QString saveFailedMessage = QStringLiteral("Couldn't save your goals. Please try again.");
inline const QString stillWorkingMessage
    = QStringLiteral("Still working on it. Tap Continue again when you're ready.");
} // namespace goals_beat

struct GoalsBeatState {
    // The beat's read (walker state and its substep); it stays unsettled
    // while the walker takes over. The personalisation re-reads run behind
    // it.
    LoadOnly load;
    bool redirecting = false;
    QString title = goals_beat::defaultTitle;
    QList<GoalGroup> groups;
    QList<GoalProposalItem> ungrouped;
    bool allowCustom = true;
    QSet<QString> selected;
    QStringList custom;
    QString customText;
    // The commit on its way.
    LoadOnly submission;
    bool submitting() const { return submission.isLoading(); }
    bool stillWorking = false;
    bool personalizing = false;
    bool personalizingBanner = false;
    bool interacted = false;
    bool freshAvailable = false;
    std::optional<QList<GoalGroup>> pendingGroups;
    std::optional<QList<GoalProposalItem>> pendingUngrouped;
    QSet<int> collapsedGroups; // by group position
    bool ungroupedCollapsed = false;
    std::optional<WalkerProgress> progress;
};

// The goals beat: proposals grouped by subject, the leader's own goals, the
// personalisation re-reads and the commit with its confirmation poll.
class GoalsBeatViewModel : public StateViewModel<GoalsBeatState> {
    Q_OBJECT
public:
    struct Timing {
        std::chrono::milliseconds fastRead { 5000 };
        std::chrono::milliseconds slowRead { 30000 };
        std::chrono::milliseconds budget { 45000 };
        int maxReads = 20;
        std::chrono::milliseconds commitPoll { 3000 };
        int maxCommitPolls = 20;
        // The commit's upload and answer time-outs.
        std::chrono::milliseconds commitSendTimeout { 30000 };
        std::chrono::milliseconds commitReceiveTimeout { 90000 };
    };

    GoalsBeatViewModel(GoalsBeatServices services, NavigationContext navigation, QObject* parent = nullptr);
    ~GoalsBeatViewModel() override;

    void setTiming(Timing timing) { _timing = timing; }
    const Timing& timing() const { return _timing; }

    void start();
    void retry() { start(); }

    int totalSelected() const;
    int selectedInGroup(int group) const;
    int selectedInUngrouped() const;
    bool canContinue() const;
    bool withinPersonalizeBudget() const;
    // The waiting state shows instead of the proposals.
    bool showsCrafting() const;
    bool showsError() const;
    bool showsSoftCap() const { return totalSelected() > 5; }
    // The footer's status line.
    QString footerStatus() const;
    bool isSelected(const QString& key) const { return _state.selected.contains(key); }
    int personalizeAttempts() const { return _attempts; }

    void toggleKey(const QString& key);
    void setCustomText(const QString& text);
    void addCustomItem();
    void removeCustomItem(int index);
    void applyFreshSuggestions();
    void toggleGroupCollapsed(int group);
    void toggleUngroupedCollapsed();
    void onContinue();
    void goBack();

private:
    QCoro::Task<> doBootstrap();
    QCoro::Task<> doRefetch();
    QCoro::Task<> doContinue(Json outputs);
    QCoro::Task<> doCommitPoll(int generation);
    void scheduleNextPersonalize();
    void startCommitPolling();
    void stopPersonalize();
    void endPersonalize();
    void cancelCommitPoll();
    void markInteracted();
    void finishCommitPolling();
    Json buildOutputs() const;

    GoalsBeatServices _services;
    NavigationContext _navigation;
    OnboardingWalkerApi _api;
    Timing _timing;
    int _attempts = 0;
    std::optional<QDateTime> _personalizeStart;
    std::optional<QDateTime> _generationStart;
    int _personalizeTimer = 0;
    int _commitTimer = 0;
    int _commitTicks = 0;
    int _commitGeneration = 0;
    bool _polling = false;
};
