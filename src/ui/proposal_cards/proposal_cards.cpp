#include "ui/proposal_cards/proposal_cards.h"

#include "ui/approvals/payload_kind_registry.h"
#include "ui/proposal_cards/card_links.h"

namespace proposal_cards {

void registerPayloadKinds(PayloadRouteOpener openPayloadRoute)
{
    if (openPayloadRoute)
        card_links::setPayloadRouteOpener(std::move(openPayloadRoute));
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    PayloadKindRegistry& registry = PayloadKindRegistry::instance();
    registerPrerequisites(registry);
    registerProjectProposal(registry);
    registerImageProposal(registry);
    registerVideoProposal(registry);
    registerDocumentProposal(registry);
    registerPresentationProposals(registry);
    registerManuscriptEditProposal(registry);
    registerStoryProjectProposal(registry);
    registerBroadcastBatchApproval(registry);
}

} // namespace proposal_cards
