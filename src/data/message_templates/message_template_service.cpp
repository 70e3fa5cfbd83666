#include "data/message_templates/message_template_service.h"

#include "base/soft_assert.h"
#include "base/url_utils.h"
#include "net/dio_client.h"
#include "net/logged_failure.h"

namespace {

const QString basePath = QStringLiteral("/messaging/templates");

QString templatePath(const QString& id)
{
    return basePath + QLatin1Char('/') + url_utils::pathSegment(id);
}

Json textArray(const QStringList& texts)
{
    Json out = Json::array();
    for (const QString& text : texts)
        out.push_back(json::toStd(text));
    return out;
}

Json newTemplateBody(const TemplateChannel& channel, const QString& name)
{
    Json body = Json::object();
    body["channel"] = channel.channel;
    body["vendor"] = channel.vendor;
    body["templateName"] = json::toStd(name);
    return body;
}

Json voiceContent(const QString& persona, const QStringList& questionnaire,
    const MessageTemplateService::CallerInputs& defaults, const QString& language)
{
    Json inputs = Json::object();
    for (const auto& [key, value] : defaults)
        inputs[json::toStd(key)] = json::toStd(value);
    Json content = Json::object();
    content["persona"] = json::toStd(persona);
    content["questionnaire"] = textArray(questionnaire);
    content["callerInputsDefaults"] = inputs;
    content["language"] = json::toStd(language);
    return content;
}

std::optional<MessageTemplate> templateOf(const Json& body)
{
    if (const std::optional<Json> data = template_replies::dataObject(body))
        return MessageTemplate::fromJson(*data);
    return std::nullopt;
}

QCoro::Task<std::optional<MessageTemplate>> postTemplate(DioClient* client, Json body)
{
    const HttpResponse response = co_await client->post(basePath, body);
    co_return templateOf(response.body());
}

QCoro::Task<std::optional<MessageTemplate>> putTemplate(DioClient* client, QString id, Json body)
{
    const HttpResponse response = co_await client->put(templatePath(id), body);
    co_return templateOf(response.body());
}

QCoro::Task<QList<MessageTemplate>> fetchList(DioClient* client, QString channel, QString vendor)
{
    RequestOptions options;
    options.query = { { QStringLiteral("channel"), channel }, { QStringLiteral("vendor"), vendor },
        { QStringLiteral("limit"), QStringLiteral("all") } };
    const HttpResponse response = co_await client->get(basePath, options);
    co_return template_replies::listOf(response.body());
}

QCoro::Task<std::optional<TemplateSyncResult>> postSync(DioClient* client)
{
    const HttpResponse response = co_await client->post(basePath + QStringLiteral("/sync"));
    if (const std::optional<Json> data = template_replies::dataObject(response.body()))
        co_return TemplateSyncResult::fromJson(*data);
    co_return std::nullopt;
}

QCoro::Task<bool> sendDelete(DioClient* client, QString id)
{
    const HttpResponse response = co_await client->del(templatePath(id));
    co_return template_replies::deleteSucceeded(response.body());
}

QString failed(const char* operation)
{
    return QStringLiteral("[MessageTemplateService] %1 failed: ").arg(QLatin1String(operation));
}

QString failedFor(const char* operation, const QString& id)
{
    return QStringLiteral("[MessageTemplateService] %1(%2) failed: ").arg(QLatin1String(operation), id);
}

} // namespace

namespace template_replies {

std::optional<Json> dataObject(const Json& body)
{
    if (!body.is_object())
        return std::nullopt;
    const Json* data = json::find(body, "data");
    if (!data || !data->is_object())
        return std::nullopt;
    return *data;
}

QList<MessageTemplate> listOf(const Json& body)
{
    QList<MessageTemplate> out;
    const std::optional<Json> data = dataObject(body);
    if (!data)
        return out;
    for (const Json& item : json::Reader(*data).objectList("items"))
        out.append(MessageTemplate::fromJson(item));
    return out;
}

bool deleteSucceeded(const Json& body)
{
    if (!body.is_object())
        return false;
    const Json* status = json::find(body, "status");
    if (status && status->is_string() && status->get<std::string>() == "success")
        return true;
    const Json* success = json::find(body, "success");
    return success && success->is_boolean() && success->get<bool>();
}

} // namespace template_replies

MessageTemplateService::MessageTemplateService(DioClient* client)
    : _client(client)
{
    VESK_ASSERT(client, return );
}

QCoro::Task<QList<MessageTemplate>> MessageTemplateService::listTemplates(
    QString channel, QString vendor) const
{
    return net::logFailure(failed("listTemplates"), fetchList(_client, channel, vendor));
}

QCoro::Task<QList<MessageTemplate>> MessageTemplateService::listWhatsAppTemplates() const
{
    return listTemplates(QLatin1String(template_channels::whatsApp.channel),
        QLatin1String(template_channels::whatsApp.vendor));
}

QCoro::Task<std::optional<TemplateSyncResult>> MessageTemplateService::syncTemplates() const
{
    return net::logFailure(failed("syncTemplates"), postSync(_client));
}

QCoro::Task<std::optional<MessageTemplate>> MessageTemplateService::createTemplate(
    QString templateName, QString category, QString language, Json content, QStringList variables) const
{
    Json body = newTemplateBody(template_channels::whatsApp, templateName);
    body["category"] = json::toStd(category);
    body["language"] = json::toStd(language);
    body["content"] = content;
    body["variables"] = textArray(variables);
    return net::logFailure(failed("createTemplate"), postTemplate(_client, body));
}

QCoro::Task<std::optional<MessageTemplate>> MessageTemplateService::updateTemplate(
    QString id, Json content, QStringList variables, std::optional<QString> category) const
{
    Json body = Json::object();
    body["content"] = content;
    body["variables"] = textArray(variables);
    if (category)
        body["category"] = json::toStd(*category);
    return net::logFailure(failedFor("updateTemplate", id), putTemplate(_client, id, body));
}

QCoro::Task<std::optional<MessageTemplate>> MessageTemplateService::createEmailTemplate(
    QString templateName, QString language, QString subject, QString bodyText, QStringList variables) const
{
    Json body = newTemplateBody(template_channels::email, templateName);
    body["language"] = json::toStd(language);
    body["content"] = Json { { "subject", json::toStd(subject) }, { "body", json::toStd(bodyText) } };
    body["variables"] = textArray(variables);
    return net::logFailure(failed("createEmailTemplate"), postTemplate(_client, body));
}

QCoro::Task<std::optional<MessageTemplate>> MessageTemplateService::updateEmailTemplate(
    QString id, QString subject, QString bodyText, QStringList variables) const
{
    Json body = Json::object();
    body["content"] = Json { { "subject", json::toStd(subject) }, { "body", json::toStd(bodyText) } };
    body["variables"] = textArray(variables);
    return net::logFailure(failedFor("updateEmailTemplate", id), putTemplate(_client, id, body));
}

QCoro::Task<std::optional<MessageTemplate>> MessageTemplateService::createSmsTemplate(QString templateName,
    QString language, QString text, std::optional<QString> dltTemplateId,
    std::optional<QString> principleEntityId, QStringList variables) const
{
    Json content = Json::object();
    content["text"] = json::toStd(text);
    if (dltTemplateId && !dltTemplateId->isEmpty())
        content["dltTemplateId"] = json::toStd(*dltTemplateId);
    if (principleEntityId && !principleEntityId->isEmpty())
        content["principleEntityId"] = json::toStd(*principleEntityId);
    Json body = newTemplateBody(template_channels::sms, templateName);
    body["language"] = json::toStd(language);
    body["content"] = content;
    body["variables"] = textArray(variables);
    return net::logFailure(failed("createSmsTemplate"), postTemplate(_client, body));
}

QCoro::Task<std::optional<MessageTemplate>> MessageTemplateService::updateSmsTemplate(
    QString id, QString text, QString dltTemplateId, QString principleEntityId, QStringList variables) const
{
    Json content = Json::object();
    content["text"] = json::toStd(text);
    content["dltTemplateId"] = json::toStd(dltTemplateId);
    content["principleEntityId"] = json::toStd(principleEntityId);
    Json body = Json::object();
    body["content"] = content;
    body["variables"] = textArray(variables);
    return net::logFailure(failedFor("updateSmsTemplate", id), putTemplate(_client, id, body));
}

QCoro::Task<std::optional<MessageTemplate>> MessageTemplateService::createVoiceTemplate(QString templateName,
    QString language, QString persona, QStringList questionnaire, CallerInputs callerInputsDefaults) const
{
    Json body = newTemplateBody(template_channels::voice, templateName);
    body["language"] = json::toStd(language);
    body["content"] = voiceContent(persona, questionnaire, callerInputsDefaults, language);
    body["variables"] = Json::array();
    return net::logFailure(failed("createVoiceTemplate"), postTemplate(_client, body));
}

QCoro::Task<std::optional<MessageTemplate>> MessageTemplateService::updateVoiceTemplate(QString id,
    QString persona, QStringList questionnaire, CallerInputs callerInputsDefaults, QString language) const
{
    Json body = Json::object();
    body["content"] = voiceContent(persona, questionnaire, callerInputsDefaults, language);
    body["variables"] = Json::array();
    return net::logFailure(failedFor("updateVoiceTemplate", id), putTemplate(_client, id, body));
}

QCoro::Task<bool> MessageTemplateService::deleteTemplate(QString id) const
{
    return net::logFailure(failedFor("deleteTemplate", id), sendDelete(_client, id));
}
