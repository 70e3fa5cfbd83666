#pragma once

#include "base/json.h"

#include <QList>
#include <QString>

#include <optional>

// One step of a reply's reasoning timeline: a tool call or a status line.
struct ThinkingStep {
    QString message = {}; // empty when the step map had none
    std::optional<QString> toolName = {};
    std::optional<QString> icon = {};
    std::optional<QString> toolCallId = {};
    std::optional<QString> argsDigest = {};
    std::optional<QString> resultDigest = {};
    std::optional<qint64> durationMs = {};
    std::optional<QString> status = {};
    QList<Json> progressSources = {}; // maps reported while the tool ran

    // Text keys of the wrong type throw json::TypeError; a non-numeric
    // "durationMs" reads as absent; "type" and "timestamp" are not kept.
    static ThinkingStep fromJson(const Json& json);
};

// One round of a reply's reasoning: its text and the steps taken in it.
struct ThinkingRound {
    qint64 roundIndex = 0;
    std::optional<QString> reasoning = {}; // never blank when present
    QList<ThinkingStep> steps = {};
};
