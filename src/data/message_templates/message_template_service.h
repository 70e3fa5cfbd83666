#pragma once

#include "data/message_templates/message_template.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QStringList>

#include <optional>

class DioClient;

// The REST client of the message templates, on the general API host through
// the client it is given. Every operation logs its failure
// ("[MessageTemplateService] <op> failed: ") and throws it on; a reply of
// another shape gives the empty list, none or false. Template ids travel
// percent-encoded as one path segment.
class MessageTemplateService {
public:
    explicit MessageTemplateService(DioClient* client);

    // GET /messaging/templates?channel&vendor&limit=all: "data"."items".
    QCoro::Task<QList<MessageTemplate>> listTemplates(QString channel, QString vendor) const;
    QCoro::Task<QList<MessageTemplate>> listWhatsAppTemplates() const;
    // POST /messaging/templates/sync.
    QCoro::Task<std::optional<TemplateSyncResult>> syncTemplates() const;

    QCoro::Task<std::optional<MessageTemplate>> createTemplate(
        QString templateName, QString category, QString language, Json content, QStringList variables) const;
    // "category" is written only when given.
    QCoro::Task<std::optional<MessageTemplate>> updateTemplate(QString id, Json content,
        QStringList variables, std::optional<QString> category = std::nullopt) const;

    QCoro::Task<std::optional<MessageTemplate>> createEmailTemplate(
        QString templateName, QString language, QString subject, QString body, QStringList variables) const;
    QCoro::Task<std::optional<MessageTemplate>> updateEmailTemplate(
        QString id, QString subject, QString body, QStringList variables) const;

    // The two ids are written on create only when not empty, on update always.
    QCoro::Task<std::optional<MessageTemplate>> createSmsTemplate(QString templateName, QString language,
        QString text, std::optional<QString> dltTemplateId, std::optional<QString> principleEntityId,
        QStringList variables) const;
    QCoro::Task<std::optional<MessageTemplate>> updateSmsTemplate(QString id, QString text,
        QString dltTemplateId, QString principleEntityId, QStringList variables) const;

    using CallerInputs = QList<QPair<QString, QString>>; // in the form's order
    QCoro::Task<std::optional<MessageTemplate>> createVoiceTemplate(QString templateName, QString language,
        QString persona, QStringList questionnaire, CallerInputs callerInputsDefaults) const;
    QCoro::Task<std::optional<MessageTemplate>> updateVoiceTemplate(QString id, QString persona,
        QStringList questionnaire, CallerInputs callerInputsDefaults, QString language) const;

    // DELETE on the template's path: true for {"status": "success"} or {"success": true}.
    QCoro::Task<bool> deleteTemplate(QString id) const;

private:
    DioClient* _client;
};

namespace template_replies {
// "data"."items" of a list reply (objects only); none of another shape.
QList<MessageTemplate> listOf(const Json& body);
// "data" of a create, update or sync reply when it is an object.
std::optional<Json> dataObject(const Json& body);
// A delete verdict: "status" "success" or "success" true.
bool deleteSucceeded(const Json& body);
} // namespace template_replies
