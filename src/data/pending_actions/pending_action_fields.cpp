#include "data/pending_actions/pending_action_fields.h"

namespace pending_fields {

namespace {

QString textOf(const Json& value)
{
    if (value.is_null())
        return {};
    if (value.is_string())
        return json::toQString(value.get<std::string>());
    return json::printed(value);
}

bool isDmOrComment(const QString& type)
{
    return type == u"DM_REPLY" || type == u"COMMENT_REPLY";
}

} // namespace

QString text(const Json& object, const char* key)
{
    const Json* value = json::find(object, key);
    return value ? textOf(*value) : QString();
}

std::optional<QString> firstOf(const Json& object, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        if (const Json* value = json::find(object, key))
            return textOf(*value);
    }
    return std::nullopt;
}

QString firstOr(const Json& object, std::initializer_list<const char*> keys, const QString& fallback)
{
    return firstOf(object, keys).value_or(fallback);
}

const Json& payloadOf(const Json& record)
{
    return objectAt(record, "payload");
}

const Json& objectAt(const Json& object, const char* key)
{
    const Json* value = json::find(object, key);
    return value && value->is_object() ? *value : json::emptyObject();
}

QStringList asStringList(const Json& value)
{
    QStringList out;
    if (!value.is_array())
        return out;
    for (const Json& item : value) {
        const QString itemText = textOf(item);
        if (!itemText.isEmpty())
            out << itemText;
    }
    return out;
}

QList<Json> objectsAt(const Json& object, const char* key)
{
    QList<Json> out;
    const Json* value = json::find(object, key);
    if (!value || !value->is_array())
        return out;
    for (const Json& item : *value) {
        if (item.is_object())
            out << item;
    }
    return out;
}

bool isProcessedStatus(const QString& status)
{
    return status == u"APPROVED" || status == u"REJECTED" || status == u"EXPIRED";
}

bool isProcessed(const Json& record)
{
    return isProcessedStatus(text(record, "status"));
}

QString actionType(const Json& record)
{
    const Json* value = json::find(record, "actionType");
    if (!value || !value->is_string())
        return QStringLiteral("BROADCAST_POST");
    return json::toQString(value->get<std::string>()).toUpper();
}

namespace {
std::optional<QString> configString(const Json& record, const char* key)
{
    const Json& config = objectAt(record, "platformConfig");
    const Json* value = json::find(config, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return json::toQString(value->get<std::string>());
}
} // namespace

QString platformName(const Json& record)
{
    if (auto name = configString(record, "platformName"); name && !name->isEmpty())
        return *name;
    const QString platform = text(record, "platform");
    if (!platform.isEmpty())
        return platform.toUpper();
    return QStringLiteral("Platform");
}

std::optional<QString> platformWebUrl(const Json& record)
{
    return configString(record, "platformWebUrl");
}

std::optional<QString> platformAppScheme(const Json& record)
{
    return configString(record, "platformAppScheme");
}

bool supportsApiPosting(const Json& record)
{
    const Json* value = json::find(objectAt(record, "platformConfig"), "supportsApiPosting");
    return value && value->is_boolean() && value->get<bool>();
}

QList<Json> recipientsOf(const Json& record)
{
    return objectsAt(payloadOf(record), "recipients");
}

ReviewKind reviewKindFor(const Json& record)
{
    if (!recipientsOf(record).isEmpty())
        return ReviewKind::recipients;
    const QString type = actionType(record);
    if (type == u"COMMENT_REPLY")
        return ReviewKind::commentReply;
    if (type == u"DM_REPLY")
        return ReviewKind::dmReply;
    if (type == u"REVIEW_REPLY")
        return ReviewKind::reviewReply;
    if (type == u"EMAIL_REPLY")
        return ReviewKind::emailReply;
    if (type == u"GENERIC")
        return ReviewKind::generic;
    if (type == u"AGENT_INTERRUPT")
        return ReviewKind::agentInterrupt;
    if (type == u"DEEP_DIVE_REQUEST")
        return ReviewKind::deepDive;
    if (type == u"DECISION_DRAFT")
        return ReviewKind::decisionDraft;
    if (type == u"AD_SPEND_CHANGE")
        return ReviewKind::adSpendChange;
    if (type == u"BUDGET_SHIFT")
        return ReviewKind::budgetShift;
    if (type == u"CALENDAR_RSVP" || type == u"CALENDAR_PROPOSE_NEW_TIME")
        return ReviewKind::calendarInvite;
    if (type == u"CALENDAR_CONFLICT")
        return ReviewKind::calendarConflict;
    if (type == u"CALENDAR_CREATE" || type == u"CALENDAR_UPDATE" || type == u"CALENDAR_DELETE")
        return ReviewKind::calendarAction;
    return ReviewKind::post;
}

bool needsTemplate(const Json& payload)
{
    return text(payload, "platform").toLower() == u"whatsapp"
        && text(payload, "messageMode") == u"template-required";
}

bool composerEligible(const Json& record)
{
    if (!record.is_object())
        return false;
    if (!isDmOrComment(actionType(record)) || !json::find(record, "actionType"))
        return false;
    if (text(record, "status").toUpper() != u"PENDING")
        return false;
    const Json& payload = payloadOf(record);
    if (needsTemplate(payload))
        return false;
    const Json* recipients = json::find(payload, "recipients");
    return !(recipients && recipients->is_array() && !recipients->empty());
}

Json screenContextRecord(const QString& routeId, const Json& record)
{
    Json out = Json::object();
    out["id"] = json::toStd(routeId);
    for (const char* key : { "actionType", "platform", "status", "title" }) {
        if (const Json* value = json::find(record, key))
            out[key] = *value;
    }
    return out;
}

bool isSuccessEnvelope(const Json& body)
{
    if (!body.is_object())
        return false;
    const Json* status = json::find(body, "status");
    if (status && status->is_string() && status->get<std::string>() == "success")
        return true;
    const Json* success = json::find(body, "success");
    return success && success->is_boolean() && success->get<bool>();
}

std::optional<Json> recordFromLoadBody(const Json& body)
{
    if (!isSuccessEnvelope(body))
        return std::nullopt;
    const Json* data = json::find(body, "data");
    if (data && data->is_object())
        return *data;
    Json wrapped = Json::object();
    wrapped["data"] = data ? *data : Json();
    return wrapped;
}

std::optional<Json> mergeRedraft(const Json& record, const Json& answer)
{
    if (!isSuccessEnvelope(answer))
        return std::nullopt;
    const Json* status = json::find(answer, "status");
    if (!status || !status->is_string() || status->get<std::string>() != "success")
        return std::nullopt;
    const Json* data = json::find(answer, "data");
    if (!data || !data->is_object())
        return std::nullopt;
    Json merged = record.is_object() ? record : Json::object();
    for (const char* key : { "status", "payload", "updatedAt" }) {
        if (const Json* value = json::find(*data, key))
            merged[key] = *value;
    }
    return merged;
}

ComposerTarget composerTarget(const Json& record)
{
    const Json& payload = payloadOf(record);
    ComposerTarget target;
    if (actionType(record) == u"DM_REPLY") {
        target.channel = platformName(record);
        target.recipient = text(payload, "contactDisplay");
        if (target.recipient.isEmpty())
            target.recipient = QStringLiteral("this contact");
        return target;
    }
    QString platform = text(payload, "platform");
    if (platform.isEmpty())
        platform = text(record, "platform");
    target.channel = platform.isEmpty() ? QStringLiteral("this platform")
                                        : platform.left(1).toUpper() + platform.mid(1).toLower();
    target.recipient = text(payload, "commentAuthorName");
    if (target.recipient.isEmpty())
        target.recipient = QStringLiteral("this commenter");
    return target;
}

} // namespace pending_fields
