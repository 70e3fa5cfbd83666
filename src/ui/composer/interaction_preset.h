#pragma once

#include "ui/kit/kit_icons.h"

#include <QList>
#include <QString>

#include <optional>

// A suggestion of what to ask the assistant, shown by the home and
// suggestion views.
struct InteractionPreset {
    QString id;
    QString label;
    QString prompt;
    KitIcon icon = KitIcon::none;
    std::optional<QString> description {};
};

// The application's standard four presets: social media, the team,
// last week's analytics and the supporter base (label and prompt alike).
const QList<InteractionPreset>& standardInteractionPresets();
