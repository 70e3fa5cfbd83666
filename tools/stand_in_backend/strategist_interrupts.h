#pragma once

#include "base/json.h"

#include <QString>

#include <optional>

class StandInBackend;
class StandInWorld;

// The strategy drafts the stand-in's scripted turn raises: "strategy v2" in
// the leader's text gives a second-version draft (committed streams and
// routines), "strategy" a first-version one; both tell of the caller's
// world (its business, kind and goals).
namespace strategist_interrupts {

// The interrupt metadata for the text, with `interruptId` as its id and the
// conversation the draft belongs to; nothing when the text asks for none.
std::optional<Json> strategistInterruptFor(const StandInWorld& world, const QString& userText,
    const QString& interruptId, const QString& conversationId);
// The line the interrupt message shows as its text.
QString interruptTextFor(const Json& interrupt);
// POST /setup/sessions/:conversationId/commit, the lock-in of a draft.
void registerSessionRoutes(StandInBackend& backend);

} // namespace strategist_interrupts
