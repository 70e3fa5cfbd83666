#include "ui/kit/elegant_surface.h"
#include "ui/style/fixed_colours.h"

QString toString(ElegantElevation elevation)
{
    switch (elevation) {
    case ElegantElevation::flat:
        return QStringLiteral("ElegantElevation.flat");
    case ElegantElevation::standard:
        return QStringLiteral("ElegantElevation.standard");
    case ElegantElevation::lifted:
        return QStringLiteral("ElegantElevation.lifted");
    }
    return {};
}

QString toString(ElegantTone tone)
{
    switch (tone) {
    case ElegantTone::neutral:
        return QStringLiteral("ElegantTone.neutral");
    case ElegantTone::info:
        return QStringLiteral("ElegantTone.info");
    case ElegantTone::success:
        return QStringLiteral("ElegantTone.success");
    case ElegantTone::warning:
        return QStringLiteral("ElegantTone.warning");
    case ElegantTone::critical:
        return QStringLiteral("ElegantTone.critical");
    }
    return {};
}

namespace ElegantSurface {

QList<BoxShadow> shadows(ElegantElevation elevation, qreal zoom)
{
    switch (elevation) {
    case ElegantElevation::flat:
        return {};
    case ElegantElevation::standard:
        return { { AppTheme::shade(13), { 0, 1 * zoom }, 6 * zoom, 0 } };
    case ElegantElevation::lifted:
        return { { AppTheme::shade(23), { 0, 3 * zoom }, 14 * zoom, 0 } };
    }
    return {};
}

QColor toneColour(ElegantTone tone)
{
    switch (tone) {
    case ElegantTone::critical:
        return QColor::fromRgba(AppTheme::criticalRed);
    case ElegantTone::warning:
        return QColor::fromRgba(AppTheme::accent);
    case ElegantTone::success:
        return QColor::fromRgba(AppTheme::successGreen);
    case ElegantTone::info:
        return QColor::fromRgba(AppTheme::infoBlue);
    case ElegantTone::neutral:
        return QColor::fromRgba(AppTheme::accent);
    }
    return QColor::fromRgba(AppTheme::accent);
}

} // namespace ElegantSurface
