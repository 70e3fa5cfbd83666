#include "ui/composer/interaction_preset.h"

namespace {
InteractionPreset preset(const char* id, const QString& text, KitIcon icon)
{
    InteractionPreset p;
    p.id = QString::fromLatin1(id);
    p.label = text;
    p.prompt = text;
    p.icon = icon;
    return p;
}
} // namespace

const QList<InteractionPreset>& standardInteractionPresets()
{
    static const QList<InteractionPreset> presets {
        preset("social_media", QStringLiteral("What is happening on Social Media?"), KitIcon::globe),
        preset("team_review", QStringLiteral("What's my team doing?"), KitIcon::users),
        preset("analytics_overview", QStringLiteral("Get me analytics from last week"), KitIcon::barChart),
        preset(
            "supporters_overview", QStringLiteral("How is our supporter base doing?"), KitIcon::trendingUp),
    };
    return presets;
}
