#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/onboarding/area_cards_client.h"
#include "features/onboarding_goals/connect_beat_services.h"

#include <QCoro/QCoroTask>

#include <QHash>
#include <QPointer>
#include <QSet>

#include <chrono>
#include <optional>

// One group of rows as a card shows them.
struct AreaCardRowGroup {
    std::optional<QString> label;
    QList<CardRow> rows;
};

struct AreaCardsState {
    std::optional<CardsEnvelope> envelope;
    // The cards' full read (the warm poll and the restarts read again
    // behind it); its failure says area_cards::loadFailed.
    LoadOnly load;
    // The save on its way.
    LoadOnly submission;
    bool saving() const { return submission.isLoading(); }
    bool retrying = false;
    bool researchKicked = false;
    bool rulesSeeded = false;
    int notStartedCount = 0;
    QSet<QString> untickedRowIds;
    QSet<QString> untickedRuleIds;
    // Rules the server sent unticked that the leader ticked, carried through
    // the interview so that seeding does not untick them again.
    QSet<QString> tickedRuleIds;
    QHash<QString, CardCadenceChoice> cadenceChoices;
};

namespace area_cards {
inline const QString route = QStringLiteral("/onboarding/area-cards");
inline const QString interviewRoute = QStringLiteral("/onboarding/research/interview");
constexpr std::chrono::milliseconds warmPollEvery { 6000 };
inline const QString loadFailed = QStringLiteral("I couldn't load your cards just now.");
inline const QString restartFailed = QStringLiteral("I couldn't restart that just now. I'll keep trying.");
inline const QString doneFailed
    = QStringLiteral("I couldn't finish saving just now. Tap Continue to try again.");

// The row grouping of a card (see the card view).
QList<AreaCardRowGroup> groupRows(const QList<CardRow>& rows);
// The effective ticks.
bool isRowTicked(const CardRow& row, const QSet<QString>& untickedRowIds);
bool isRuleTicked(const CardDecision& rule, const QSet<QString>& untickedRuleIds);
// The body sections of one card's commit.
QList<Json> sectionsFor(const AreaCard& card, const AreaCardsState& state);
// The unticked rule ids of the done request; none when no rule has an id.
std::optional<QStringList> untickedRuleIdsForCommit(
    const CardsEnvelope& envelope, const QSet<QString>& unticked);
// The card as the leader's choices show it.
AreaCard withLocalState(const AreaCard& card, const AreaCardsState& state);
bool isDiscoveryIncomplete(const std::optional<CardsEnvelope>& envelope);
// Whether the warm poll goes on for this envelope.
bool keepPolling(const CardsEnvelope& envelope, int notStartedCount);
QString stillResearchingMessage(const QStringList& titles);
QString couldNotSaveMessage(const QStringList& titles);
// The interview's substep id of a gap row ("g:" removed once).
QString gapSubstepId(const QString& rowId);
// The state a new page is opened with: "untickedRowIds", "untickedRuleIds"
// and "tickedRuleIds" (text elements only).
AreaCardsState restoredState(const Json* restore);
} // namespace area_cards

// The area cards beat without widgets: the envelope with its warm poll, the
// leader's row and rule ticks and cadences, research restarts, the gap
// interview's round trip, and Continue (every card, then done).
class AreaCardsViewModel : public StateViewModel<AreaCardsState> {
    Q_OBJECT
public:
    explicit AreaCardsViewModel(
        ConnectBeatServices services = {}, const Json* restore = nullptr, QObject* parent = nullptr);
    ~AreaCardsViewModel() override;

    // How the page navigates; without one, the seam's navigation of no page.
    void setNavigation(NavigationContext navigation) { _navigation = std::move(navigation); }
    bool pollScheduled() const { return _pollTimer != 0; }
    bool canContinue() const;

    void load();
    void toggleRow(const CardRow& row);
    void toggleRule(const CardDecision& rule);
    void changeCadence(const CardRow& row, const CardCadenceChoice& choice);
    void answerGap(const CardRow& row);
    void retryResearch();
    void continueOn();
    void goBack();
    // The payload handed to the interview.
    Json returnState() const;

private:
    QCoro::Task<> fullLoad();
    QCoro::Task<> afterEnvelopeSet();
    QCoro::Task<> refreshQuietly();
    QCoro::Task<> handleRetry();
    QCoro::Task<> handleContinue();
    void seedRuleTicks();
    void syncWarmPoll();
    void cancelPoll();
    void go(const QString& route, const RouteExtra& extra = {});
    void snack(const QString& text);

    ConnectBeatServices _services;
    NavigationContext _navigation;
    OnboardingCardsApi _api;
    int _pollTimer = 0;
};
