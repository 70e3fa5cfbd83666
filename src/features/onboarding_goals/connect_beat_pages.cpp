#include "features/onboarding_goals/connect_beat_pages.h"

void registerConnectBeatPages() { }
