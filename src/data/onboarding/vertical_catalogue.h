#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The fixed catalogue of the vertical onboarding: the verticals a leader can
// pick (political, poultry, a free choice of modules) and the one choice
// step of each. Built into the application; nothing is fetched.
namespace vertical_onboarding {

// Which accent a vertical and its options are drawn with; the pages map it
// to a theme colour.
enum class Accent { political, poultry, freestyle };

enum class StepType { choice };

struct OnboardingStep;

struct OnboardingOption {
    QString id; // the value stored as the selection
    QString label;
    QString description;
    QString icon; // a glyph name of the application's icon set
    Accent accent = Accent::freestyle;
    // The step that follows this choice; no option of the catalogue has one.
    std::shared_ptr<const OnboardingStep> followUp;
};

// One step of a vertical's flow (unrelated to the step-based onboarding's
// step of the same name).
struct OnboardingStep {
    StepType type = StepType::choice;
    QString id; // the key of its selection
    QString title;
    std::optional<QString> subtitle;
    QList<OnboardingOption> options;
};

struct Vertical {
    QString id;
    QString label;
    QString description;
    QString icon;
    Accent accent = Accent::freestyle;
    OnboardingStep firstStep;
};

struct VerticalConfig {
    QList<Vertical> verticals; // display order

    const Vertical* find(const QString& id) const;
};

// The catalogue, in display order.
const VerticalConfig& verticalConfig();

} // namespace vertical_onboarding
