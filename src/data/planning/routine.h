#pragma once

#include "base/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

enum class RoutineStatus { scheduled, paused, completed, cancelled, unknown };

namespace routine_status {
// Upper-cased; anything else gives unknown.
RoutineStatus fromWire(const std::optional<QString>& text);
// The member name upper-cased; unknown is written as "SCHEDULED".
QString wire(RoutineStatus status);
} // namespace routine_status

// A scheduled check-in the assistant runs for the leader.
struct Routine {
    QString id;
    QString name = QStringLiteral("Untitled check-in"); // as sent unless blank
    RoutineStatus status = RoutineStatus::unknown;
    std::optional<QString> description;
    std::optional<QString> cronExpression;
    std::optional<qint64> intervalMinutes;
    std::optional<QDateTime> lastFiredAt;
    std::optional<QString> lastErrorMessage;

    // Texts must be texts and numbers numbers (else json::TypeError).
    static Routine fromJson(const Json& json);
    // The schedule in words ("Every 2 hours", "Weekdays at 9:00 AM").
    QString cadenceLabel() const;
};

// A ready-made check-in of the library.
struct CheckinLibraryEntry {
    QString tag;
    QString title;
    QString summary;
    QString category;
    QString cadenceLabel;
    bool imported = false;

    static CheckinLibraryEntry fromJson(const Json& json);
    CheckinLibraryEntry copyWith() const; // marked imported
};

struct CheckinImportResult {
    std::optional<QString> routineId;
    bool created = false;
    static CheckinImportResult fromJson(const Json& json);
};
