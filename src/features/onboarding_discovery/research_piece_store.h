#pragma once

#include "data/onboarding/walker_client.h"
#include "data/onboarding/walker_side_calls.h"
#include "data/onboarding/walker_state.h"
#include "ui/onboarding/onboarding_timers.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>

#include <chrono>
#include <functional>
#include <optional>

// The state of one research piece. `text` is what the piece's editor holds;
// it is carried from one state of the piece to the next.
struct ResearchPiece {
    enum class Status { loading, ready, error };
    Status status = Status::loading;
    QString text;
    std::optional<SubstepGenerateResult> result; // ready
    std::optional<QString> message; // error
    std::optional<QString> seededText; // ready

    bool isReady() const { return status == Status::ready; }
};

// The research page's pieces and their generation: each piece is generated
// on the server, polled while the server still works on it (one tick at a
// time, every `pollEvery`), given up after `giveUpAfter`, and can be retried
// (twice in the store's life), skipped, taken back, approved, or reopened
// when the walker had settled it. No widgets; the page draws it.
class ResearchPieceStore : public QObject {
    Q_OBJECT
public:
    static constexpr int maxRetries = 2;

    struct Calls {
        // One asynchronous generation request for a piece.
        std::function<QCoro::Task<SubstepGenerateAsyncResult>(QString pieceId, bool force)> generate;
        // The skip commit of a piece (status "SKIPPED", no picks).
        std::function<QCoro::Task<>(QString pieceId)> commitSkip;
        // The page's clock for the give-up rule; unset: a steady clock.
        std::function<std::chrono::milliseconds()> now;
        // A ready result's raw discovery list; an auto-skipped piece the
        // first time it arrives.
        std::function<void(const Json& hooks)> hooksArrived;
        std::function<void(const ResearchSubstepEntry& piece)> autoSkipped;
    };
    struct Timing {
        std::chrono::milliseconds pollEvery { 4000 };
        std::chrono::milliseconds giveUpAfter { 300000 };
        std::chrono::milliseconds retryStep { 500 };
    };

    // Both calls of the walker client (the skip commit's failure dropped).
    static Calls callsFor(const OnboardingWalkerApi& api);

    ResearchPieceStore(Calls calls, OnboardingTimers& timers, QObject* parent = nullptr);
    ResearchPieceStore(Calls calls, OnboardingTimers& timers, Timing timing, QObject* parent = nullptr);
    ~ResearchPieceStore() override;

    // The bootstrap: the persona's pieces, the walker's saved statuses and
    // the pieces the walker settled (shown as locked rows).
    void setPieces(QList<ResearchSubstepEntry> pieces);
    void setResearchStatuses(QHash<QString, ResearchPieceStatus> statuses);
    void setLocked(QSet<QString> locked);
    // Every piece that is not locked becomes loading (a ready one stays) and
    // is generated; the requests run together.
    void loadAll(bool force = false);

    const QList<ResearchSubstepEntry>& pieces() const { return _pieces; }
    std::optional<ResearchPiece> piece(const QString& id) const;
    bool isLocked(const QString& id) const { return _locked.contains(id); }
    bool isApproved(const QString& id) const { return _approved.contains(id); }
    bool isSkipped(const QString& id) const { return _skipped.contains(id); }
    bool isGenerating(const QString& id) const { return _generating.contains(id); }
    bool isPolling() const { return _pollTimer != 0; }
    int retryCount(const QString& id) const { return _retryCounts.value(id); }
    // "Try again" is offered while retries are left and none is waiting.
    bool canRetry(const QString& id) const;
    // Any unlocked piece still loading.
    bool anyLoading() const;
    const std::optional<OperatesCandidates>& operatesCandidates() const { return _operates; }
    std::optional<ResearchPieceStatus> savedStatus(const QString& id) const;

    // The editor's text of a piece (kept across its states).
    void setText(const QString& id, const QString& text);
    // The lines Continue sends for a ready piece.
    QStringList picks(const QString& id) const;

    // The card's actions.
    void approve(const QString& id);
    void open(const QString& id); // an approved card loses the mark, a skipped one the skip
    void retry(const QString& id);
    void skip(const QString& id);
    void unskip(const QString& id);
    void reopenLocked(const QString& id);

    QCoro::Task<> load(ResearchSubstepEntry entry, bool force = false);
    // One poll pass (what the timer runs); nothing while one is in flight.
    QCoro::Task<> pollGenerating();

    static QString tookTooLongText()
    {
        return QStringLiteral("This one is taking much longer than it should.");
    }

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> pollGeneratingOnce();
    void applyReady(const ResearchSubstepEntry& entry, const SubstepGenerateResult& result);
    void setError(const QString& id, const QString& message);
    void stopPolling(const QString& id);
    void ensurePollTimer();
    void armPollTick();
    QString textOf(const QString& id) const;
    std::optional<ResearchSubstepEntry> entryFor(const QString& id) const;
    std::chrono::milliseconds now() const;

    Calls _calls;
    OnboardingTimers& _timers;
    Timing _timing;
    QList<ResearchSubstepEntry> _pieces;
    QHash<QString, ResearchPiece> _sections;
    QSet<QString> _generating;
    QHash<QString, std::chrono::milliseconds> _generatingSince;
    int _pollTimer = 0;
    bool _pollInFlight = false;
    QSet<QString> _approved;
    QSet<QString> _skipped;
    QHash<QString, int> _retryCounts;
    QSet<QString> _retrying;
    QHash<int, QString> _retryTimers;
    QHash<QString, ResearchPieceStatus> _statuses;
    QSet<QString> _locked;
    QSet<QString> _autoSkipPrompted;
    std::optional<OperatesCandidates> _operates;
};
