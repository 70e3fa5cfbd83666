#pragma once

#include "base/json.h"

class StandInBackend;

// The core's routes (sign-in and sessions, the user, chat, self-update,
// outside data, the dashboard), one file each beside this one, registered by
// the stand-in
// itself.
void registerAuthRoutes(StandInBackend& backend);
void registerUserRoutes(StandInBackend& backend);
void registerCoreRoutes(StandInBackend& backend);
void registerChatRoutes(StandInBackend& backend);
void registerUpdateRoutes(StandInBackend& backend);
// The video tools manifest and files, and the server render jobs.
void registerVideoToolsRoutes(StandInBackend& backend);
void registerInsightsRoutes(StandInBackend& backend);
// Work items (rules, streams, goals, strategies, projects, plans, check-ins,
// notes, playbooks, subjects) seeded for the owner account.
void registerPlanningRoutes(StandInBackend& backend);
// OAuth connections, their fake provider consent, health issues and the
// notification, voice and AI-consent preferences.
void registerConnectionRoutes(StandInBackend& backend);
// The onboarding of a leader who has not finished it, scripted beat by beat.
void registerOnboardingRoutes(StandInBackend& backend);
void registerDashboardRoutes(StandInBackend& backend);
// The assistant host's voice sockets: live dictation and the voice conversation.
void registerVoiceRoutes(StandInBackend& backend);
// The attachment upload (multipart), the uploaded files and their clone and
// reprocess.
void registerUploadRoutes(StandInBackend& backend);
// The artifact panel's sample files, documents' write lease, saving in place,
// versions and markdown conversion.
void registerArtifactRoutes(StandInBackend& backend);
// A scripted turn's produced artifacts: `firstArtifact`, then the sample
// files (a CSV, a markdown document, a JSON file, a workbook) on its host.
Json standInTurnArtifacts(const Json& firstArtifact);
// The seeded deck ("deck-1"), picture, PDF and video as artifacts of a turn, shaped
// like `like` (the turn's first artifact).
Json standInMediaArtifacts(const StandInBackend& backend, const Json& like);
// The artifact panel's media (deck, magazine, picture, PDF, video), the deck's
// versions and exports, and one broadcast review to send or hold.
void registerArtifactMediaRoutes(StandInBackend& backend);

// The features' routes: a feature that needs the stand-in to answer adds
// routes/<feature>_routes.cpp defining register<Feature>Routes(StandInBackend&)
// ("routes/task_board_routes.cpp", registerTaskBoardRoutes()); its
// vesk_add_feature() call puts the file into this library and the call into
// this function, which is generated (cmake/VeskFeatures.cmake).
void registerFeatureRoutes(StandInBackend& backend);

// The core's routes, then the features'.
void registerStandInRoutes(StandInBackend& backend);
