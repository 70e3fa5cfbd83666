#pragma once

#include "data/onboarding/step_onboarding_models.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class OnboardingProvider;

// How the step-based onboarding and its summary read, without widgets.
namespace step_view {
using namespace step_onboarding;

// The step the page shows: the status's current step when the
// configuration knows it, else the first one still pending or running;
// none when every step is settled.
std::optional<OnboardingStep> stepToShow(
    const QList<OnboardingStep>& sortedSteps, const OnboardingStatus& status);

enum class BodyKind { input, startsByItself, processing, completed, failed, skipped };
struct StepBody {
    BodyKind kind = BodyKind::input;
    QString message; // the status box's text
    bool offersRetry = false;
    bool offersSkip = false; // inside the failed box
    bool showsSubsteps = false;
};
StepBody bodyFor(const OnboardingStep& step, const StepStatus& status, bool canRetry);
// The header's Skip: a skippable step that still waits.
bool headerSkip(const OnboardingStep& step, const StepStatus& status);
// The title, else the id split at "_" with each part capitalised.
QString substepTitle(const SubstepStatus& substep);
// "13%" for 0.125.
QString percentText(double progress);

// The step card's glyph for the step's icon name, read in lower case: the
// provider's picture when the name is a provider's, else a glyph of the icon
// font (a person, a magnifier, a document, a feed, a calendar, a speech
// bubble, a cog, a check in a circle, or an empty circle for anything else).
struct StepGlyph {
    std::optional<QString> asset;
    char32_t glyph = 0;
    bool operator==(const StepGlyph&) const = default;
};
StepGlyph stepGlyph(const std::optional<QString>& iconName);

// A chip of the progress header: its colours by the first case that holds
// (current, completed, failed, else neutral), its leading mark (a spinner
// while in progress, a check once completed, the skip glyph, the alert
// glyph, else the step's number in a circle) and its title's weight.
enum class ChipColours { current, completed, failed, neutral };
enum class ChipMark { spinner, check, skip, alert, number };
struct ChipLook {
    ChipColours colours = ChipColours::neutral;
    ChipMark mark = ChipMark::number;
    bool medium = false; // the title in medium weight
    bool operator==(const ChipLook&) const = default;
};
ChipLook chipLook(bool current, OnboardingStepState state);

// The input form's texts.
QString inputLabel(const QString& stepId);
QString inputHint(const QString& stepId);
std::optional<QString> inputNote(const QString& stepId);
// Continue of the introduction: off while LinkedIn is chosen without a
// user name that has a non-blank character.
bool introductionCanSubmit(const QStringList& platforms, const std::optional<QString>& linkedin);
// The kick-off data: the introduction with its platforms and LinkedIn name
// (as typed, when not empty), else {"input": text}.
Json submitData(const QString& stepId, const QString& text, const QStringList& platforms,
    const std::optional<QString>& linkedin);
// The error view replaces the page only when nothing could be loaded; a
// failed action keeps the page (and what was typed) and says so in a toast.
bool showsErrorState(const OnboardingProvider& provider);

// The summary's badges.
enum class Tone { success, warning, error, neutral };
struct Badge {
    QString label;
    Tone tone;
    bool operator==(const Badge&) const = default;
};
QList<Badge> summaryBadges(const OnboardingSummary& summary);
QString statusLabel(OnboardingStepState state);

// The supporter card's QR picture from outside text: the part after the
// last ",", Base64-decoded, at most `maxQrTextLength` characters and decoded
// under an allocation limit; a null image for anything else.
inline constexpr qsizetype maxQrTextLength = 512 * 1024;
inline constexpr int qrAllocationLimitMb = 16;
QImage qrImage(const QString& dataUrl);
} // namespace step_view
