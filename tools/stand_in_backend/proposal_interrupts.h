#pragma once

#include "base/json.h"

#include <QString>

#include <optional>

// The proposal and prerequisite interrupts the stand-in's scripted turn
// raises on a keyword of the leader's text: "image", "images" (a set of
// two), "video", "document", "deck edit", "deck", "manuscript", "story",
// "project", "projects" (a batch), "broadcast", "one post", "connect",
// "adapter", "new subject". Their replies are answered like every approval
// interrupt's (approval_interrupts::resolutionStreamFor).
namespace proposal_interrupts {

// The interrupt metadata for the first keyword of this file the text holds;
// otherwise what approval_interrupts::approvalInterruptFor gives.
std::optional<Json> interruptFor(
    const QString& userText, const QString& interruptId, const QString& timeZone = QStringLiteral("UTC"));
// The line the interrupt message shows; approval_interrupts' line for kinds
// that are not this file's.
QString interruptTextFor(const Json& interrupt);

} // namespace proposal_interrupts
