#pragma once

// Registers the goals, strategize and brand kit beat pages.
void registerGoalsBeatPages();
