#include "features/onboarding_goals/goals_beat_pages.h"

void registerGoalsBeatPages() { }
