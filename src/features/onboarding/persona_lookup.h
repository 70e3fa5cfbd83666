#pragma once

// The walker reads the picked persona through the onboarding persona
// catalogue (findRoleById).
#include "data/onboarding/persona_catalog.h"
