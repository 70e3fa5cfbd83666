#pragma once

#include "account_state/feature_module.h"

// The voice conversation page; installs the calendar card's "open the voice page".
FeatureModule voiceConversationModule();
