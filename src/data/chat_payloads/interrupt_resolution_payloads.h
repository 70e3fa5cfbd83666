#pragma once

#include "base/json.h"

#include <QString>
#include <QStringList>

#include <optional>

// What a "question-card-v1" interrupt was answered with (the metadata's
// "resolutionPayload" under "resolutionKind" "answered").
struct QuestionCardResolutionPayload {
    QStringList selectedValues;
    std::optional<QString> freeText;
    // Absent is not false: only an explicit false reads as declined.
    std::optional<bool> confirmed;

    // Always a record; non-text members of `selectedValues` are dropped and a
    // non-list reads as empty; a wrong type of `freeText` or `confirmed`
    // throws json::TypeError.
    static QuestionCardResolutionPayload fromJson(const Json& json);
    // selectedValues when not empty, freeText and confirmed when set.
    Json toJson() const;
};

// The resolution payload of a strategy draft being reworked
// ("resolutionKind" "refining").
struct StrategyDraftResolutionPayload {
    std::optional<QString> refinementNote;

    static StrategyDraftResolutionPayload fromJson(const Json& json);
    Json toJson() const;
};
