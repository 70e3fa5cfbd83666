#pragma once

#include "features/onboarding_plan/onboarding_plan_services.h"

#include <QHash>
#include <QList>
#include <QWidget>

class DecisionGroupCard;
class DecisionsPlanViewModel;
class ElegantAdvisoryCard;
class KitLabel;
class PlanBeatFrame;
class PlanFloorStrip;
class PlanTapLine;
class QVBoxLayout;
class RowEditAffordance;

// "/onboarding/decisions-plan": the standing rules the assistant proposes,
// one decision group card per group, the relevance floor and the rule it
// judges everything else by; "Lock in these rules" commits them and returns
// to the walker. The cards are kept by group key across reloads.
class OnboardingDecisionsPlanPage : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingDecisionsPlanPage(OnboardingPlanServices services = {},
        const QString& routePath = QStringLiteral("/onboarding/decisions-plan"), QWidget* parent = nullptr);

    DecisionsPlanViewModel* viewModel() const { return _model; }
    PlanBeatFrame* frame() const { return _frame; }
    QList<DecisionGroupCard*> cards() const { return _cardOrder; }
    RowEditAffordance* judgeAffordance() const { return _judge; }
    QString judgeText() const;
    PlanFloorStrip* floorStrip() const { return _floor; }
    bool showsDegradedNote() const;
    QString degradedReasonShown() const;
    bool showsNoGroupsNote() const;

private:
    void render();
    void renderGroup(int group);
    void syncCards();

    OnboardingPlanServices _services;
    DecisionsPlanViewModel* _model = nullptr;
    PlanBeatFrame* _frame = nullptr;
    QWidget* _degraded = nullptr;
    KitLabel* _degradedReason = nullptr;
    PlanFloorStrip* _floor = nullptr;
    QVBoxLayout* _cardColumn = nullptr;
    ElegantAdvisoryCard* _noGroups = nullptr;
    QHash<QString, DecisionGroupCard*> _cards;
    QList<DecisionGroupCard*> _cardOrder;
    RowEditAffordance* _judge = nullptr;
    KitLabel* _judgeLabel = nullptr;
};

// The floor strip: the glyph, the floor's label ("I will always" without
// one) and, with items, their count and a chevron; tapping lists them.
class PlanFloorStrip : public QWidget {
    Q_OBJECT
public:
    explicit PlanFloorStrip(std::function<void()> onToggle, QWidget* parent = nullptr);
    void setFloor(const QString& label, const QStringList& items, bool expanded);
    QString labelText() const;
    QString countText() const;
    bool isTappable() const { return !_items.isEmpty(); }
    int bulletsShown() const;
    void tap();

private:
    std::function<void()> _onToggle;
    PlanTapLine* _line;
    KitLabel* _label;
    KitLabel* _count;
    class KitIconView* _chevron;
    QVBoxLayout* _bullets;
    QStringList _items;
    bool _expanded = false;
};
