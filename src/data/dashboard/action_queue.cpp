#include "data/dashboard/action_queue.h"

namespace queueread {

QString text(const Json& object, const char* key, const QString& fallback = {})
{
    return json::lenientString(object, key).value_or(fallback);
}

std::optional<QString> optText(const Json& object, const char* key)
{
    return json::lenientString(object, key);
}

std::optional<qint64> number(const Json& object, const char* key)
{
    const Json* value = json::find(object, key);
    if (!value || !value->is_number())
        return std::nullopt;
    return value->is_number_integer() ? value->get<qint64>() : qint64(value->get<double>());
}

bool flag(const Json& object, const char* key, bool fallback)
{
    const Json* value = json::find(object, key);
    return value && value->is_boolean() ? value->get<bool>() : fallback;
}

const Json* objectAt(const Json& object, const char* key)
{
    const Json* value = json::find(object, key);
    return value && value->is_object() ? value : nullptr;
}

template<typename T> std::optional<QList<T>> objects(const Json& object, const char* key, int limit = -1)
{
    const Json* list = json::find(object, key);
    if (!list || !list->is_array())
        return std::nullopt;
    QList<T> out;
    for (const Json& element : *list) {
        if (!element.is_object())
            continue;
        if (limit >= 0 && out.size() >= limit)
            break;
        out << T::fromJson(element);
    }
    return out;
}

template<typename T> Json toList(const QList<T>& items)
{
    Json out = Json::array();
    for (const T& item : items)
        out.push_back(item.toJson());
    return out;
}

void putText(Json& out, const char* key, const std::optional<QString>& value)
{
    if (value)
        out[key] = json::toStd(*value);
}

QString contextStatusName(ActionItemContextStatus status)
{
    switch (status) {
    case ActionItemContextStatus::sufficient:
        break;
    case ActionItemContextStatus::insufficient:
        return QStringLiteral("insufficient");
    case ActionItemContextStatus::coldStart:
        return QStringLiteral("coldStart");
    }
    return QStringLiteral("sufficient");
}

} // namespace queueread

ActionQueueSuppression ActionQueueSuppression::fromJson(const Json& json)
{
    ActionQueueSuppression s;
    s.pendingActionId = queueread::text(json, "pendingActionId");
    s.rejectedAt = queueread::text(json, "rejectedAt");
    s.message = queueread::text(json, "message", s.message);
    return s;
}

Json ActionQueueSuppression::toJson() const
{
    return Json { { "pendingActionId", json::toStd(pendingActionId) },
        { "rejectedAt", json::toStd(rejectedAt) }, { "message", json::toStd(message) } };
}

BulkOperator BulkOperator::fromJson(const Json& json)
{
    BulkOperator op;
    op.id = queueread::text(json, "id");
    op.label = queueread::text(json, "label");
    op.count = int(queueread::number(json, "count").value_or(0));
    op.appliesTo = queueread::optText(json, "appliesTo") == QLatin1String("all")
        ? BulkOperatorScope::all
        : BulkOperatorScope::sufficientContext;
    return op;
}

Json BulkOperator::toJson() const
{
    return Json { { "id", json::toStd(id) }, { "label", json::toStd(label) }, { "count", count },
        { "appliesTo", appliesTo == BulkOperatorScope::all ? "all" : "sufficient-context" } };
}

ActionItemPrimaryAction ActionItemPrimaryAction::fromJson(const Json& json)
{
    ActionItemPrimaryAction a;
    a.label = queueread::text(json, "label", a.label);
    a.kind = queueread::text(json, "kind", a.kind);
    a.bulkEligible = queueread::flag(json, "bulkEligible", true);
    return a;
}

Json ActionItemPrimaryAction::toJson() const
{
    return Json { { "label", json::toStd(label) }, { "kind", json::toStd(kind) },
        { "bulkEligible", bulkEligible } };
}

ActionConnectHint ActionConnectHint::fromJson(const Json& json)
{
    return ActionConnectHint { queueread::text(json, "channel"), queueread::text(json, "connectRoute") };
}

Json ActionConnectHint::toJson() const
{
    return Json { { "channel", json::toStd(channel) }, { "connectRoute", json::toStd(connectRoute) } };
}

RecipientSuggestion RecipientSuggestion::fromJson(const Json& json)
{
    RecipientSuggestion s;
    s.source = queueread::text(json, "source");
    s.label = queueread::text(json, "label");
    s.confidence = queueread::text(json, "confidence", s.confidence);
    s.email = queueread::optText(json, "email");
    s.phone = queueread::optText(json, "phone");
    return s;
}

Json RecipientSuggestion::toJson() const
{
    Json out { { "source", json::toStd(source) }, { "label", json::toStd(label) },
        { "confidence", json::toStd(confidence) } };
    queueread::putText(out, "email", email);
    queueread::putText(out, "phone", phone);
    return out;
}

ActionOption ActionOption::fromJson(const Json& json)
{
    return ActionOption { queueread::text(json, "channel"), queueread::text(json, "artifactKind"),
        queueread::text(json, "label") };
}

Json ActionOption::toJson() const
{
    return Json { { "channel", json::toStd(channel) }, { "artifactKind", json::toStd(artifactKind) },
        { "label", json::toStd(label) } };
}

ActionItem ActionItem::fromJson(const Json& json)
{
    using namespace queueread;
    ActionItem item;
    item.id = text(json, "id");
    item.source = text(json, "source");
    const std::optional<QDateTime> stamp
        = json::parseDateTime(optText(json, "sourceTimestamp").value_or(QString()));
    item.sourceTimestamp = stamp ? stamp->toLocalTime() : QDateTime::currentDateTime();
    item.sourceTimestampSent = stamp.has_value();
    item.context = optText(json, "context");
    item.draft = optText(json, "draft");
    const std::optional<QString> status = optText(json, "contextStatus");
    if (status == QLatin1String("insufficient"))
        item.contextStatus = ActionItemContextStatus::insufficient;
    else if (status == QLatin1String("cold-start") || status == QLatin1String("coldStart"))
        item.contextStatus = ActionItemContextStatus::coldStart;
    if (const Json* primary = objectAt(json, "primaryAction"))
        item.primaryAction = ActionItemPrimaryAction::fromJson(*primary);
    if (const Json* payload = objectAt(json, "payload"))
        item.payload = *payload;
    const std::optional<QString> phase = optText(json, "phase");
    if (phase == QLatin1String("options") || phase == QLatin1String("drafted"))
        item.phase = phase;
    if (const auto rung = number(json, "rung"))
        item.rung = int(*rung);
    item.situation = optText(json, "situation");
    item.options = objects<ActionOption>(json, "options");
    if (const Json* hint = objectAt(json, "connectHint"))
        item.connectHint = ActionConnectHint::fromJson(*hint);
    item.chosenChannel = optText(json, "chosenChannel");
    item.draftSubject = optText(json, "draftSubject");
    item.recipientName = optText(json, "recipientName");
    item.recipientEmail = optText(json, "recipientEmail");
    item.recipientPhone = optText(json, "recipientPhone");
    item.callDispatchAvailable = flag(json, "callDispatchAvailable", false);
    item.recipientContactId = optText(json, "recipientContactId");
    const std::optional<QString> missing = optText(json, "missingInfo");
    if (missing == QLatin1String("phone") || missing == QLatin1String("email"))
        item.missingInfo = missing;
    item.recipientSuggestions = objects<RecipientSuggestion>(json, "recipientSuggestions", 3);
    return item;
}

Json ActionItem::toJson() const
{
    using namespace queueread;
    Json out { { "id", json::toStd(id) }, { "source", json::toStd(source) },
        { "sourceTimestamp", json::toStd(json::dateTimeText(sourceTimestamp.toUTC())) } };
    putText(out, "context", context);
    putText(out, "draft", draft);
    out["contextStatus"] = json::toStd(contextStatusName(contextStatus));
    out["primaryAction"] = primaryAction.toJson();
    if (payload)
        out["payload"] = *payload;
    putText(out, "phase", phase);
    if (rung)
        out["rung"] = *rung;
    putText(out, "situation", situation);
    if (options)
        out["options"] = toList(*options);
    if (connectHint)
        out["connectHint"] = connectHint->toJson();
    putText(out, "chosenChannel", chosenChannel);
    putText(out, "draftSubject", draftSubject);
    putText(out, "recipientName", recipientName);
    putText(out, "recipientEmail", recipientEmail);
    putText(out, "recipientPhone", recipientPhone);
    out["callDispatchAvailable"] = callDispatchAvailable;
    putText(out, "recipientContactId", recipientContactId);
    putText(out, "missingInfo", missingInfo);
    if (recipientSuggestions)
        out["recipientSuggestions"] = toList(*recipientSuggestions);
    return out;
}

std::optional<QString> ActionItem::messageMode() const
{
    if (!payload)
        return std::nullopt;
    return json::lenientString(*payload, "messageMode");
}

std::optional<ActionOption> ActionItem::chosenOption() const
{
    if (!chosenChannel || !options)
        return std::nullopt;
    for (const ActionOption& option : *options) {
        if (option.channel == *chosenChannel)
            return option;
    }
    return std::nullopt;
}

ActionItem ActionItem::copyWith(const Changes& c) const
{
    ActionItem copy = *this;
    if (c.callDispatchAvailable)
        copy.callDispatchAvailable = *c.callDispatchAvailable;
    if (c.chosenChannel)
        copy.chosenChannel = c.chosenChannel;
    if (c.connectHint)
        copy.connectHint = c.connectHint;
    if (c.draft)
        copy.draft = c.draft;
    if (c.draftSubject)
        copy.draftSubject = c.draftSubject;
    if (c.missingInfo)
        copy.missingInfo = *c.missingInfo;
    if (c.options)
        copy.options = c.options;
    if (c.payload)
        copy.payload = c.payload;
    if (c.phase)
        copy.phase = c.phase;
    if (c.recipientContactId)
        copy.recipientContactId = *c.recipientContactId;
    if (c.recipientEmail)
        copy.recipientEmail = c.recipientEmail;
    if (c.recipientName)
        copy.recipientName = c.recipientName;
    if (c.recipientPhone)
        copy.recipientPhone = c.recipientPhone;
    if (c.recipientSuggestions)
        copy.recipientSuggestions = *c.recipientSuggestions;
    if (c.rung)
        copy.rung = c.rung;
    if (c.situation)
        copy.situation = c.situation;
    return copy;
}

ActionQueue ActionQueue::fromJson(const Json& json)
{
    ActionQueue queue;
    queue.items = queueread::objects<ActionItem>(json, "items").value_or(QList<ActionItem>());
    queue.bulkOperators
        = queueread::objects<BulkOperator>(json, "bulkOperators").value_or(QList<BulkOperator>());
    queue.synthesisOnEmpty = queueread::text(json, "synthesisOnEmpty");
    if (const Json* suppressed = queueread::objectAt(json, "suppressed"))
        queue.suppressed = ActionQueueSuppression::fromJson(*suppressed);
    return queue;
}

Json ActionQueue::toJson() const
{
    Json out { { "items", queueread::toList(items) }, { "bulkOperators", queueread::toList(bulkOperators) },
        { "synthesisOnEmpty", json::toStd(synthesisOnEmpty) } };
    if (suppressed)
        out["suppressed"] = suppressed->toJson();
    return out;
}
