#pragma once

#include <QString>

#include <functional>

class PayloadKindRegistry;

namespace proposal_cards {

// Opens an in-app location taken from a payload, or refuses it (false). The
// application installs the route table's check for pages that only show
// something; until one is installed no payload route is opened.
using PayloadRouteOpener = std::function<bool(const QString& location)>;

// Puts every kind of this library into the approval card's registry (once
// per process) and installs the payload route check.
void registerPayloadKinds(PayloadRouteOpener openPayloadRoute = {});

void registerPrerequisites(PayloadKindRegistry& registry);
void registerProjectProposal(PayloadKindRegistry& registry);
void registerImageProposal(PayloadKindRegistry& registry);
void registerVideoProposal(PayloadKindRegistry& registry);
void registerDocumentProposal(PayloadKindRegistry& registry);
void registerPresentationProposals(PayloadKindRegistry& registry);
void registerManuscriptEditProposal(PayloadKindRegistry& registry);
void registerStoryProjectProposal(PayloadKindRegistry& registry);
void registerBroadcastBatchApproval(PayloadKindRegistry& registry);

} // namespace proposal_cards
