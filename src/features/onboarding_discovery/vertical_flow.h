#pragma once

#include "data/onboarding/vertical_catalogue.h"
#include "data/planning/vertical_onboarding_state.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

class VerticalOnboardingProvider;

// The rules of the vertical onboarding prototype and its flow choice and
// stub landing pages, without widgets.
namespace vertical_flow {
enum class Stage { chooseVertical, step, ready };

// What the flow shows for a state: the vertical selection without a
// vertical, the vertical's step while its selection is missing, else the
// ready page (an unknown vertical, or a selection naming no option, count
// as done).
Stage stageFor(const VerticalOnboardingState& state, const vertical_onboarding::VerticalConfig& config);
// The step shown at Stage::step.
const vertical_onboarding::OnboardingStep* currentStep(
    const VerticalOnboardingState& state, const vertical_onboarding::VerticalConfig& config);

struct Handoff {
    QString route;
    QString buttonText;
    QString line;
    bool marksIntroComplete = false;
};
// Only political with "politician" for "role" goes to the walker.
Handoff handoffFor(const VerticalOnboardingState& state);
inline const QString readyTitle = QStringLiteral("Your onboarding is starting now");

// The "intended" query value, "/dashboard" when absent or empty.
QString intendedRoute(const std::optional<QString>& intended);

// "role" reads "Role", "sub_type" reads "Sub Type".
QString humanize(const QString& stepId);
// The stub landing's rows: "Portfolio" and the vertical's label, then the
// step's readable id and the chosen option's label when it names one. Empty
// when no known vertical is stored.
QList<std::pair<QString, QString>> selectionRows(
    const VerticalOnboardingState& state, const vertical_onboarding::VerticalConfig& config);

// Options per line: two with four or more cards, else one.
int columnsFor(int cardCount);

// The application's one provider of the vertical onboarding state.
VerticalOnboardingProvider& provider();
} // namespace vertical_flow
