#pragma once

#include "data/onboarding/step_onboarding_models.h"
#include "features/onboarding_discovery/discovery_page_parts.h"
#include "features/onboarding_discovery/step_onboarding_view.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"

#include <QList>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

// The painted parts of the step-based onboarding and its summary.
namespace step_parts {
using namespace step_onboarding;

// `colour` at `alpha` (0 to 255): the tints of the boxes and chips.
constexpr QRgb stepTint(QRgb colour, int alpha)
{
    return AppTheme::withAlpha8(colour, alpha);
}

// A rounded box in given colours (theme roles or fixed ones) holding a
// layout: the status boxes, the notice, the chips and the substep list.
class StepTintBox : public QWidget {
public:
    StepTintBox(KitInk fill, KitInk border, qreal borderWidth, qreal radius, QWidget* parent = nullptr);
    void setLook(KitInk fill, KitInk border, qreal borderWidth);
    void setShadows(QList<BoxShadow> shadows);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KitInk _fill;
    KitInk _border;
    qreal _borderWidth;
    qreal _radius;
    QList<BoxShadow> _shadows;
};

// A glyph in white on a filled circle: the status boxes' icons.
class StepBadgeGlyph : public QWidget {
public:
    StepBadgeGlyph(KitIcon glyph, KitInk circle, qreal size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KitIcon _glyph;
    KitInk _circle;
    qreal _size;
};

// The number of a pending step in a 1.5-pixel circle: filled with the
// indicator colour and the number in white for the current step, else an
// empty circle and the number in the indicator colour.
class StepNumberMark : public QWidget {
public:
    StepNumberMark(int number, KitInk colour, bool filled, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int _number;
    KitInk _colour;
    bool _filled;
};

// The overall bar: a 6-pixel track and, over it, the progress in a gradient
// from indigo to violet; a change of width eases out over 300 ms.
class StepProgressBar : public QWidget {
public:
    explicit StepProgressBar(double progress, QWidget* parent = nullptr);
    void setProgress(double progress);
    double shown() const { return _shown; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double _shown;
    QVariantAnimation _motion;
};

// A platform of the introduction: the platform's logo and label, and a
// check while chosen; chosen, filled and outlined in indigo with light text,
// logo and check; otherwise on the secondary surface with the light border,
// the label in the primary text colour and the logo in the secondary one.
class StepPlatformChip : public discovery_parts::TapChip {
public:
    StepPlatformChip(const QString& label, const QString& platform, bool chosen, std::function<void()> onTap,
        QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool _chosen;
};

// The supporter card's link row: a rounded box on the secondary surface.
class SupportLinkBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// One chip of the progress header: its mark and title in the colours of
// its case (see step_view::chipLook).
QWidget* stepChip(int number, const QString& title, bool current, OnboardingStepState state, QWidget* parent);

// A status box: its icon and message in the colours of its kind, and for
// a failed step its buttons, each an equal share of the row.
QWidget* statusBox(const step_view::StepBody& body, std::function<void()> retry, std::function<void()> skip,
    bool submitting, QWidget* parent);

// The substep list: a box on the secondary surface, one row per substep with
// its glyph, its title and, for a failed one, its error.
QWidget* substepList(const QList<SubstepStatus>& substeps, QWidget* parent);

// The step's icon box: a rounded square tinted by the step's state holding
// the step's glyph (or its provider's picture) in the state's colour.
QWidget* stepIconBox(const OnboardingStep& step, OnboardingStepState state, QWidget* parent);
} // namespace step_parts
