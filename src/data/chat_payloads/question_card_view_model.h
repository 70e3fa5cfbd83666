#pragma once

#include "base/json.h"
#include "data/chat_records/question_card_payload.h"

#include <QString>

#include <optional>

// How a "question-card-v1" interrupt is drawn. A payload that reads gives the
// interactive card; anything else (no payload, an unknown card kind, a
// missing question, a value of the wrong type) degrades to the question, or
// the message's own text, shown as plain text. Building it never throws.
struct QuestionCardViewModel {
    std::optional<QuestionCardPayloadV1> card;
    QString plainText; // what the plain view shows; empty for a card
    std::optional<QString> problem; // why the card degraded, for one log line

    bool isCard() const { return card.has_value(); }

    // Reads the metadata's "payload" (one object, or the first object of a
    // list). `fallbackText` is shown when the payload has no usable question.
    static QuestionCardViewModel fromMetadata(const Json& metadata, const QString& fallbackText);
    static QuestionCardViewModel fromPayload(const Json& payload, const QString& fallbackText);
};
