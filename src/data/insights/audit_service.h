#pragma once

#include "data/insights/audit_report.h"

#include <QCoro/QCoroTask>

class DioClient;

struct AuditTriggerResult {
    bool success = false;
    std::optional<QString> message; // what to show when it was refused
};

// The social-media audits. Never throws: failures are logged and give an
// empty list, none, or an unsuccessful start.
class AuditService {
public:
    explicit AuditService(DioClient* client);

    QCoro::Task<QList<AuditReport>> getReports(); // the first page of 10
    QCoro::Task<std::optional<AuditReport>> getReportDetail(QString id);
    QCoro::Task<std::optional<AuditReport>> getLatestReport();
    // "competitorUserIds" is sent only when given (an empty list included).
    QCoro::Task<AuditTriggerResult> triggerAudit(QStringList userIds, QString startDate, QString endDate,
        bool includeCompetitors, std::optional<QStringList> competitorUserIds = std::nullopt);
    QCoro::Task<std::optional<QString>> getPdfUrl(QString id);

private:
    DioClient& client() const;
    DioClient* _client;
};
