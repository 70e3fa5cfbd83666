#pragma once

#include "data/core/help_topic.h"

#include <QList>

// The help centre's constant catalogue.
namespace help_catalog {

const QList<HelpPrompt>& prompts();
const QList<HelpHowTo>& howTos();

// The items filed under `topic` (any of their topics), in catalogue order.
QList<HelpPrompt> promptsFor(HelpTopic topic);
QList<HelpHowTo> howTosFor(HelpTopic topic);

} // namespace help_catalog
