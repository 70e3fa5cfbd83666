#pragma once

#include "base/json.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <optional>
#include <stdexcept>

class DioClient;

// A refusal by the server, carrying its message; the text form is
// "Exception: <message>", which the pages show without the prefix.
class DossierRefused : public std::runtime_error {
public:
    explicit DossierRefused(const QString& message);
    const QString& message() const { return _message; }

private:
    QString _message;
};

struct SelfDossierResult {
    bool dispatched = false;
    QString message;
    QString reportId;
};

// The mentions dossiers. Transport failures reach the caller unchanged; a
// refusal is a DossierRefused. Contents stay untyped JSON objects.
class MentionsDossierService {
public:
    explicit MentionsDossierService(DioClient* client);

    QCoro::Task<Json> getCurrentMentions();
    QCoro::Task<SelfDossierResult> requestSelfDossier(QString period);
    QCoro::Task<> requestDossier(QString subjectName, QString recipientEmail, QStringList aliases,
        QStringList regions, QStringList languages, std::optional<QString> twitterHandle,
        std::optional<QString> linkedinHandle, QString period);
    QCoro::Task<Json> getReport(QString id);
    QCoro::Task<std::optional<QString>> getReportPdfUrl(QString id);

private:
    DioClient& client() const;
    DioClient* _client;
};
