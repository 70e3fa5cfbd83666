#include "data/onboarding_lab/lab_rehearsal.h"

#include "data/connections/oauth_connection_service.h"
#include "data/onboarding/onboarding_transport.h"
#include "data/onboarding_lab/simulated_routes.h"
#include "data/onboarding_lab/simulated_session.h"
#include "net/dio_client.h"

namespace onboarding_lab {

std::shared_ptr<SimulatedOnboardingSession> startRehearsal(
    std::optional<QString> professionType, bool newFlow, int atPhaseIndex, UtcClock clock)
{
    auto session = std::make_shared<SimulatedOnboardingSession>(
        std::move(professionType), atPhaseIndex, newFlow, std::move(clock));
    // Shared with every client made during the rehearsal: it is freed once
    // the rehearsal has ended and the last of them is gone, from the event
    // loop, as the last holder may let go inside one of its own calls.
    std::shared_ptr<DioClient> client(new DioClient(), [](DioClient* done) { done->deleteLater(); });
    client->setAdapter(std::make_shared<SimulatedOnboardingHttpClientAdapter>(session));
    onboarding::setClientOverride(client);
    OAuthConnectionService::setListClientOverride(std::move(client));
    return session;
}

std::shared_ptr<SimulatedOnboardingSession> startRehearsalAtBeat(
    const QString& professionType, bool newFlow, const QString& moduleId, UtcClock clock)
{
    const int position = SimulatedOnboardingSession::visiblePositionOf(professionType, newFlow, moduleId);
    return startRehearsal(professionType, newFlow, position, std::move(clock));
}

void endRehearsal()
{
    onboarding::clearClientOverride();
    OAuthConnectionService::setListClientOverride(nullptr);
}

bool rehearsalRunning()
{
    return onboarding::clientOverride() != nullptr;
}

std::shared_ptr<SimulatedOnboardingSession> currentRehearsalSession()
{
    DioClient* client = onboarding::clientOverride();
    if (!client)
        return nullptr;
    const auto adapter = std::dynamic_pointer_cast<SimulatedOnboardingHttpClientAdapter>(client->adapter());
    return adapter ? adapter->session() : nullptr;
}

} // namespace onboarding_lab
