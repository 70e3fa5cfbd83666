#pragma once

#include "base/json.h"

#include <QString>

#include <optional>

// What a reply about an item the assistant found says about its source.
struct ExtractedContentData {
    QString cleanedText; // the reply without its header and the lines taken out
    std::optional<QString> sourceName;
    std::optional<QString> sourceUrl;
    std::optional<QString> relevanceReason;

    // A reply with a source name or a reason is shown as a content card.
    bool hasCardData() const { return sourceName || relevanceReason; }
};

// Reads the labelled lines of a reply (a "**News Article Added**" header,
// "**Source**:", "**Tweet from @x**", "**Why This Matters**:",
// "**Context**:", "**Relevance**: 8/10 — ...", "**URL**:" and a bare link
// near the end) in one pass. Pure; never fails.
ExtractedContentData extractContentFromText(const QString& text);

namespace content_card {

// The content card's inputs for an assistant reply: the message metadata
// over the extracted "sourceName", "sourceUrl" and "relevanceReason" (the
// message's own entries win), and the text the card shows (the cleaned text
// when a source name or reason was found, else the whole reply). None when
// the reply is not a content card.
struct Input {
    QString content;
    Json metadata;
};
std::optional<Input> inputFor(const QString& replyText, const Json& messageMetadata);

} // namespace content_card
