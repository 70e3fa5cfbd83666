#pragma once

#include "base/json.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>

#include <optional>

// One social-media audit report: the server's analysis of the leader's
// presence over a date range. A member of the wrong type, or a present date
// that does not parse, throws json::TypeError (the whole record fails).
struct AuditReport {
    QString id;
    QString status = QStringLiteral("PENDING"); // as sent: PENDING, PROCESSING, COMPLETED, FAILED
    QDateTime startDate;
    QDateTime endDate;
    QStringList platforms;
    bool includeCompetitors = false;
    QStringList auditedUserIds;
    qint64 userCount = 1;
    std::optional<QString> dashboardTeaser;
    std::optional<QString> executiveBriefing;
    std::optional<Json> aiAnalysis;
    std::optional<QString> errorMessage;
    QDateTime createdAt;
    QHash<QString, QString> auditedUsers; // id -> display name

    static AuditReport fromJson(const Json& object, const QDateTime& now = QDateTime::currentDateTime());

    bool isCompleted() const { return status == QLatin1String("COMPLETED"); }
    bool isProcessing() const
    {
        return status == QLatin1String("PROCESSING") || status == QLatin1String("PENDING");
    }
    bool isFailed() const { return status == QLatin1String("FAILED"); }
    // "3/7/2025 - 4/6/2025"
    QString dateRangeLabel() const;
    // The teaser, else the briefing, when not empty.
    std::optional<QString> displaySummary() const;
};
