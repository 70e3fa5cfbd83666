#pragma once

#include "data/onboarding/area_cards_client.h"
#include "features/onboarding_goals/connect_tiles.h"

#include <QStringList>
#include <QWidget>

#include <functional>

namespace area_cards_view {
// "1 source", else the count and " sources".
QString sourcesLabel(qsizetype count);
// "1 rule", else the count and " rules".
QString rulesLabel(qsizetype count);
// The research line over the pending kinds of a card.
QString researchSentence(const QStringList& kinds);
// "Kept for one of your goals" / "Kept for N of your goals"; empty for none.
QString goalsLine(qsizetype goals);
// The description, with " — I will ask you first" when the rule asks.
QString ruleHeaderLine(const CardDecision& rule);
// A rule opens to its details when it has a condition detail or actions.
bool ruleExpandable(const CardDecision& rule);
// The first action's label, with " +N" for the others.
QString actionChipText(const QList<CardDecisionAction>& actions);
QString thinNote(const QString& areaTitle);
QString emptyRowsText(bool warming);
// How long the pointer rests on a link's check mark before its tip shows.
inline constexpr int verificationTipMs = 300;
// The strength of the shimmering dot's ink between two sweeps.
inline constexpr qreal pulseDotRestAlpha = 0.4;
// Which research line a card shows.
enum class ResearchLine { none, failed, gettingStarted, stillStarting, researching };
ResearchLine researchLineFor(const std::optional<ResearchingStatus>& researching, const QString& cardKey,
    bool autoStartRequested, bool startStalled);
} // namespace area_cards_view

// Which rule accordions are open, kept by the page across redraws: keyed by
// the section ("shared" or the card's key), ":" and the rule's id (its
// position when it has none).
struct AreaRuleExpansion {
    std::function<bool(const QString& key)> isOpen;
    std::function<void(const QString& key, bool open)> setOpen;
};

// One area card: its rows grouped by section, the research line, what
// happens next and its rules.
class AreaCardView : public ConnectTileSurface {
    Q_OBJECT
public:
    struct Inputs {
        AreaCard card; // with the leader's local choices
        std::function<void(const CardRow& row)> onToggleRow;
        std::function<void(const CardRow& row)> onAnswerGap;
        std::function<void()> onRetryResearch;
        std::function<void(const CardRow& row, const CardCadenceChoice& choice)> onCadenceChanged;
        std::function<bool(const CardDecision& rule)> isRuleTicked;
        std::function<void(const CardDecision& rule)> onToggleRule;
        std::optional<ResearchingStatus> researching;
        bool retrying = false;
        bool autoStartRequested = false;
        bool startStalled = false;
        AreaRuleExpansion ruleExpansion;
    };
    explicit AreaCardView(Inputs inputs, QWidget* parent = nullptr);
};

// The rules that hold across every area, under "Everything I track".
QWidget* sharedRulesSection(const QList<CardDecision>& rules,
    std::function<bool(const CardDecision&)> isTicked, std::function<void(const CardDecision&)> onToggle,
    AreaRuleExpansion expansion = {}, QWidget* parent = nullptr);
// The assistant's plan note.
QWidget* planNoteCard(const PlanNote& note, QWidget* parent = nullptr);
