#pragma once

#include "base/json.h"

#include <QList>
#include <QString>

#include <optional>

// Something the server already created; only its name is kept.
struct CommittedEntityRef {
    QString name;
    // Nothing without `id` (checked, not kept) or `name`.
    static std::optional<CommittedEntityRef> fromJson(const Json& json);
};

struct CommittedRoutineRef {
    QString name;
    QString cadenceLabel; // how often it runs, in words
    static std::optional<CommittedRoutineRef> fromJson(const Json& json);
};

// An input stream already set up.
struct CommittedStreamRef {
    QString id;
    QString label;
    QString provider; // the provider's wire name
    std::optional<qint64> cadenceMinutes;

    // Nothing without `id` or `label`; `cadenceMinutes` accepts whole
    // numbers only (60.0 and 60.5 throw json::TypeError).
    static std::optional<CommittedStreamRef> fromJson(const Json& json);
    bool isCalendar() const { return provider.contains(QLatin1String("calendar")); }
};

// The payload of a "strategy-draft-v2" interrupt: a strategy whose parts the
// server committed, waiting for a name and a narrative. Read only.
struct StrategyDraftPayloadV2 {
    QString proposedName;
    QString proposedNarrative;
    QList<CommittedRoutineRef> routines;
    QList<CommittedStreamRef> streams;
    std::optional<CommittedEntityRef> attachToStrategy;
    bool attachToStrategyPaused = false; // only for the JSON true

    // Nothing without `proposedName` or `proposedNarrative`.
    static std::optional<StrategyDraftPayloadV2> fromJson(const Json& json);
};
