#include "ui/onboarding/plan_divider.h"

#include "ui/kit/elegant_divider.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"

#include <cmath>

namespace {

QColor planDividerColour(const QWidget* context)
{
    if (AppTheme::isDark(context))
        return AppTheme::bdrLight(context);
    const auto* divider = qobject_cast<const ElegantDivider*>(context);
    return AppTheme::shade(int(std::lround((divider ? divider->opacity() : 0.04) * 255)));
}

} // namespace

namespace plan_divider {

ElegantDivider* make(qreal opacity, QWidget* parent)
{
    auto* divider = new ElegantDivider(opacity, parent);
    divider->setInk(ink(&planDividerColour));
    return divider;
}

} // namespace plan_divider
