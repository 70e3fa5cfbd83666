#pragma once

#include "data/planning/decision.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The words the rule pages show for a rule: its status, where it came from,
// its floor, its dates and the small chips under a row. Every time wording
// takes `now`; each page keeps to its own variant ("just now" on the
// execution rows, "Never" and "5s ago" for the last firing).
namespace rule_wording {

enum class Tone { neutral, success, warning, attention };

struct Chip {
    QString text;
    Tone tone = Tone::neutral;
    bool solid = false;
    bool operator==(const Chip&) const = default;
};

QString statusLabel(DecisionStatus status); // "Active", "Paused"...
Tone statusTone(DecisionStatus status); // success for ACTIVE, else warning
QString originLine(DecisionOrigin origin); // "Set up during onboarding"...
// 10 or more "Only critical", 8-9 "High", 5-7 "Medium", else "Low".
QString floorWord(int floor);
// The action editor's chip: 9 or more "Critical", 7 or more "Important",
// else "Routine".
QString importanceWord(int relevance);
int clampFloor(int score); // 1 to 10

// "today at 09:05", "yesterday at 18:30", "3 days ago", then "4/1/2026":
// whole days from `time` to `now`, cut toward zero; the clock and date of
// `time` as it was read.
QString footerDateTime(const QDateTime& time, const QDateTime& now);
// "just now", "5m ago", "3h ago", "2d ago", then the date form above.
QString executionTime(const QDateTime& time, const QDateTime& now);
// "Added today at 09:05 · Updated 3 days ago".
QString addedUpdatedLine(const Decision& rule, const QDateTime& now);

// The rule list's kinds: 0 "Act for you", 1 "Keep watch", 2 "Filter out
// noise" (some ".layer2" tag, whatever the actions).
int kindRank(const Decision& rule);
QString kindName(int rank);

// The chips under a rule's row: "≥ 7", "2 actions", "3 places", "Last
// triggered 5m ago · 4 times", "Paused" (a solid warning).
QList<Chip> metaChips(const Decision& rule, const QDateTime& now);

// The reach-me switch's title and explanation.
QString reachMeTitle(bool alertsOperator);
QString reachMeExplanation(bool alertsOperator, bool hasActions);

} // namespace rule_wording
