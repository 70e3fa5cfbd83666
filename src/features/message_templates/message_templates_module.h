#pragma once

#include "account_state/feature_module.h"

// The template libraries of WhatsApp, SMS, e-mail and voice.
FeatureModule messageTemplatesModule();
