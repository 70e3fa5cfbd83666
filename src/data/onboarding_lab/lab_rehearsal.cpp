#include "data/onboarding_lab/lab_rehearsal.h"

#include "data/connections/oauth_connection_service.h"
#include "data/onboarding/onboarding_transport.h"
#include "data/onboarding_lab/simulated_routes.h"
#include "data/onboarding_lab/simulated_session.h"
#include "net/dio_client.h"

#include <vector>

namespace onboarding_lab {

namespace {
// Clients made during a rehearsal hold its DioClient by plain pointer for as
// long as they live, so no rehearsal client is ever deleted: each is small
// (no connections are opened) and a process makes few.
std::vector<DioClient*>& rehearsalClients()
{
    static std::vector<DioClient*> clients;
    return clients;
}

DioClient* installedRehearsalClient()
{
    DioClient* installed = onboarding::clientOverride();
    const auto& clients = rehearsalClients();
    return installed && std::find(clients.begin(), clients.end(), installed) != clients.end() ? installed
                                                                                              : nullptr;
}
} // namespace

std::shared_ptr<SimulatedOnboardingSession> startRehearsal(
    std::optional<QString> professionType, bool newFlow, int atPhaseIndex, UtcClock clock)
{
    auto session = std::make_shared<SimulatedOnboardingSession>(
        std::move(professionType), atPhaseIndex, newFlow, std::move(clock));
    auto* client = new DioClient();
    client->setAdapter(std::make_shared<SimulatedOnboardingHttpClientAdapter>(session));
    rehearsalClients().push_back(client);
    onboarding::setClientOverride(client);
    OAuthConnectionService::setListClientOverride(client);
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
    DioClient* client = installedRehearsalClient();
    if (!client)
        return nullptr;
    const auto adapter = std::dynamic_pointer_cast<SimulatedOnboardingHttpClientAdapter>(client->adapter());
    return adapter ? adapter->session() : nullptr;
}

} // namespace onboarding_lab
