#pragma once

#include "base/json.h"
#include "net/wire_enum.h"

#include <optional>

// How a decided interrupt was resolved (the metadata's "resolutionKind",
// with details under "resolutionPayload"). The wire name is the member name.
enum class ChatInterruptResolutionKind {
    answered, // an answer to a question card
    skipped, // server only
    approved, // an approve, a confirm or a release
    declined, // a reject or a cancel
    refined, // a refine request
    finalized, // a strategy draft confirmed
    refining, // server only: a strategy draft being reworked
    expired, // server only
    superseded, // server only
    blocked, // server only
};

template<> struct WireNames<ChatInterruptResolutionKind> {
    static constexpr std::array names = { "answered", "skipped", "approved", "declined", "refined",
        "finalized", "refining", "expired", "superseded", "blocked" };
};
static_assert(WireNames<ChatInterruptResolutionKind>::names.size()
    == std::size_t(ChatInterruptResolutionKind::blocked) + 1);

namespace chat_interrupt_resolution_kind {

// The metadata's "resolutionKind" read like chat_payload_kind::ofMetadata.
std::optional<ChatInterruptResolutionKind> ofMetadata(const Json& metadata);

} // namespace chat_interrupt_resolution_kind
