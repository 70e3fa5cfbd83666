#pragma once

#include "features/onboarding_plan/onboarding_plan_services.h"
#include "ui/onboarding/decision_group_card.h"

#include <QList>
#include <QWidget>

class DecisionRowView;
class KitIconView;
class KitLabel;
class PlanBeatFrame;
class PlanTapLine;
class QVBoxLayout;
class RowEditAffordance;
class RulesPlanViewModel;
class RulesSection;

// "/onboarding/rules-plan" (also "/_dev/rules-plan"): the rules the
// assistant proposes to flag and to skip by, the relevance floor and the
// rule for everything else; "Lock in these rules" commits them as they
// stand and returns to the walker. Rows are kept by key across reloads.
class OnboardingRulesPlanPage : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingRulesPlanPage(OnboardingPlanServices services = {},
        const QString& routePath = QStringLiteral("/onboarding/rules-plan"), QWidget* parent = nullptr);

    RulesPlanViewModel* viewModel() const { return _model; }
    PlanBeatFrame* frame() const { return _frame; }
    RulesSection* flagSection() const { return _flag; }
    RulesSection* skipSection() const { return _skip; }
    RowEditAffordance* judgeAffordance() const { return _judge; }
    QString judgeText() const;
    bool showsDegradedNote() const;
    // The floor strip: whether it reacts to taps, and the labels it lists.
    bool floorTappable() const;
    QString floorLabelsShown() const;
    void tapFloor();

private:
    void render();

    OnboardingPlanServices _services;
    RulesPlanViewModel* _model = nullptr;
    PlanBeatFrame* _frame = nullptr;
    QWidget* _degraded = nullptr;
    KitIconView* _floorChevron = nullptr;
    PlanTapLine* _floorLine = nullptr;
    KitLabel* _floorLabels = nullptr;
    RulesSection* _flag = nullptr;
    RulesSection* _skip = nullptr;
    RowEditAffordance* _judge = nullptr;
    KitLabel* _judgeLabel = nullptr;
};

// One section of rules ("Flag for you", "Skip for you"): a card with its
// label and one row per rule, kept by the rule's key.
class RulesSection : public QWidget {
    Q_OBJECT
public:
    struct Row {
        QString key;
        QString condition;
        std::optional<QString> matters; // none: no importance chip
        QStringList streams;
        QString action;
        bool selected = true;
    };

    RulesSection(const QString& label, const QString& rulesRowType, OnboardingRowPatchApi api,
        std::function<void(int row)> onToggle, std::function<void(int row, const RowPatchResult&)> onPatched,
        std::function<void()> onConflict, QWidget* parent = nullptr);

    void setRows(const QList<Row>& rows, bool locked);
    int rowCount() const { return int(_rowSlots.order().size()); }
    DecisionRowView* rowView(int row) const;
    RowEditAffordance* rowAffordance(int row) const;

private:
    QString _rulesRowType;
    OnboardingRowPatchApi _api;
    std::function<void(int)> _onToggle;
    std::function<void(int, const RowPatchResult&)> _onPatched;
    std::function<void()> _onConflict;
    QVBoxLayout* _rows = nullptr;
    DecisionRowSlots _rowSlots;
};
