#pragma once

class StandInBackend;

// Every area's routes. An area adds a function here, defines it in its own
// file (<area>_routes.cpp) and calls it from registerStandInRoutes().
void registerAuthRoutes(StandInBackend& backend);
void registerUserRoutes(StandInBackend& backend);
void registerChatRoutes(StandInBackend& backend);
void registerUpdateRoutes(StandInBackend& backend);

void registerStandInRoutes(StandInBackend& backend);
