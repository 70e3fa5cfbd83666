#pragma once

#include "features/onboarding_plan/onboarding_plan_services.h"

#include <QHash>

#include <QWidget>

class ElegantAdvisoryCard;
class KitLabel;
class PlanBeatFrame;
class PrimaryButton;
class QVBoxLayout;
class ReviewPlanViewModel;
class TextActionButton;

// "/onboarding/review-plan" (also "/_dev/review-plan"): what the assistant
// will do for each goal and when, each goal's schedule changed in place,
// and "Start working", which switches everything on and ends onboarding.
class OnboardingReviewPlanPage : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingReviewPlanPage(OnboardingPlanServices services = {},
        const QString& routePath = QStringLiteral("/onboarding/review-plan"), QWidget* parent = nullptr);

    ReviewPlanViewModel* viewModel() const { return _model; }
    PlanBeatFrame* frame() const { return _frame; }
    bool showsDone() const;
    bool showsBlockers() const;
    QString progressLine() const;
    // The schedule chip's label of a goal's row ("Monday mornings"); empty
    // while it saves.
    QString chipLabel(const QString& goalId) const;
    TextActionButton* retryButton() const { return _retry; }
    PrimaryButton* continueButton() const { return _continue; }
    // The done view's headline: "Everything is on." only when nothing failed.
    QString doneHeadline() const;

private:
    void render();
    QWidget* rowsCard(const QString& label, const QString& caption, const QList<ReviewPlanRow>& rows);

    OnboardingPlanServices _services;
    ReviewPlanViewModel* _model = nullptr;
    PlanBeatFrame* _frame = nullptr;
    QWidget* _content = nullptr;
    QWidget* _blockers = nullptr;
    KitLabel* _blockersText = nullptr;
    QVBoxLayout* _tables = nullptr;
    QWidget* _done = nullptr;
    ElegantAdvisoryCard* _failures = nullptr;
    QWidget* _failuresBox = nullptr;
    KitLabel* _doneHeadline = nullptr;
    KitLabel* _doneNote = nullptr;
    TextActionButton* _retry = nullptr;
    PrimaryButton* _continue = nullptr;
    QHash<QString, QString> _chipLabels;
};
