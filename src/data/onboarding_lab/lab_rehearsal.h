#pragma once

#include "data/onboarding_lab/lab_clock.h"

#include <QString>

#include <memory>
#include <optional>

class DioClient;

namespace onboarding_lab {

class SimulatedOnboardingSession;

// Starts a rehearsal: a new session for the persona (none: the persona pick
// chooses it), flow and visible phase position, answered through a fresh
// DioClient that is never initialised (no token, refresh or toasts) and
// sends every request to the simulated adapter. The client goes into the
// onboarding clients' override slot and the OAuth lists' override together,
// replacing an earlier rehearsal. Throws LabTypeError for a malformed seed,
// and then installs nothing.
std::shared_ptr<SimulatedOnboardingSession> startRehearsal(
    std::optional<QString> professionType, bool newFlow, int atPhaseIndex = 0, UtcClock clock = {});
// The same, landing on the phase of `moduleId` as the persona walks it (see
// SimulatedOnboardingSession::visiblePositionOf).
std::shared_ptr<SimulatedOnboardingSession> startRehearsalAtBeat(
    const QString& professionType, bool newFlow, const QString& moduleId, UtcClock clock = {});

// Clears both override slots (the lab's feature module also registers it
// as an account scope reset, so sign-out and a team switch end it); the next onboarding client talks to the
// server. Clients made during the rehearsal keep answering from it; its
// client is freed when the last of them is gone.
void endRehearsal();
bool rehearsalRunning();

// The session of the installed rehearsal; null when none is installed.
std::shared_ptr<SimulatedOnboardingSession> currentRehearsalSession();

} // namespace onboarding_lab
