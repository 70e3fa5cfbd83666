#pragma once

#include "base/loadable.h"
#include "data/onboarding/walker_client.h"
#include "features/onboarding_goals/connect_beat_services.h"
#include "features/onboarding_goals/connection_beat_view_model.h"
#include "features/onboarding_goals/connection_snapshot.h"

#include <QCoro/QCoroTask>

#include <QPointer>
#include <QSet>

#include <optional>

struct ConditionalConnectState {
    // The beat's read (walker state, its substep, the connections); it
    // stays unsettled while the page hands over.
    LoadOnly load;
    // The walker is on another module: the page is on its way back.
    bool redirecting = false;
    // Why the last answer was not saved (cleared by the next read).
    std::optional<QString> commitError;
    // The commit (or skip) on its way.
    LoadOnly submission;
    bool submitting() const { return submission.isLoading(); }
    QList<ConditionalConnectionGap> gaps;
    std::optional<QString> requestingCategory;
    QSet<QString> requestedCategories;
    // The answer for a beat without gaps could not be saved: the page stops
    // and offers Retry instead of handing back to the walker, which would
    // only send the leader here again.
    bool emptyCommitFailed = false;
    // Reopened from a later page (Back) with nothing left to connect: the
    // page shows the beat and waits for the leader instead of answering for
    // them and going forward again.
    bool reopenedEmpty = false;

    // The read's failure, else the answer's.
    std::optional<QString> shownError() const
    {
        if (load.hasFailed())
            return load.error();
        return commitError;
    }
};

namespace conditional_connect {
inline const QString route = QStringLiteral("/onboarding/conditional-connect");
inline const QString moduleId = QStringLiteral("conditional-connect");
inline const QString connectFailed = QStringLiteral("Couldn't connect. Try again.");
inline const QString requestFailed = QStringLiteral("Couldn't send the request. Try again.");
inline const QString continueFailed = QStringLiteral("Couldn't save your connections. Try again.");
inline const QString skipFailed = QStringLiteral("Couldn't skip. Try again.");
} // namespace conditional_connect

// The conditional connect beat without widgets: the connection gaps the
// chosen outcomes left, their connects in place and assisted requests, and
// the commit back to the walker.
class ConditionalConnectViewModel : public ConnectionBeatViewModel<ConditionalConnectState> {
    Q_OBJECT
public:
    explicit ConditionalConnectViewModel(ConnectBeatServices services = {}, QObject* parent = nullptr);

    const std::optional<WalkerProgress>& progress() const { return _progress; }

    bool isGapConnected(const QString& provider) const;
    QSet<QString> satisfiedGroups() const;
    bool allGapsSatisfied() const;
    bool canContinue() const { return (allGapsSatisfied() || _state.reopenedEmpty) && !_state.submitting(); }
    bool anythingRunning() const;
    // The tile flags of one gap.
    bool isRequested(const ConditionalConnectionGap& gap) const;
    bool isCovered(const ConditionalConnectionGap& gap, const QSet<QString>& satisfied) const;

    void bootstrap();
    void connectGap(const QString& provider);
    void requestAssisted(const QString& category);
    void continueOn();
    void skip();

private:
    QCoro::Task<> load();
    QCoro::Task<> commitEmpty();
    QCoro::Task<> handleConnect(QString provider);
    QCoro::Task<> handleAssisted(QString category);
    QCoro::Task<> commit(bool skipped);

    std::optional<WalkerProgress> _progress;
};
