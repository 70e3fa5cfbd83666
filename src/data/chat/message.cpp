#include "data/chat/message.h"

#include <algorithm>
#include <cmath>

namespace {

using json::emptyObject;

bool isBlank(const std::string& s)
{
    return json::toQString(s).trimmed().isEmpty();
}

QString iconForTool(const QString& toolName)
{
    const QString name = toolName.toLower();
    static const std::pair<const char*, const char*> table[] = {
        { "search", "search" },
        { "news", "news" },
        { "social", "social" },
        { "twitter", "social" },
        { "calendar", "calendar" },
        { "event", "calendar" },
        { "contact", "contact" },
        { "task", "task" },
        { "post", "post" },
        { "broadcast", "post" },
        { "analytic", "analytics" },
        { "stat", "analytics" },
    };
    for (const auto& [word, icon] : table) {
        if (name.contains(QLatin1String(word)))
            return QLatin1String(icon);
    }
    return QStringLiteral("settings");
}

QString humanizeToolName(const QString& toolName)
{
    if (toolName.isEmpty())
        return {};
    const QStringList parts = toolName.split(QLatin1Char('_'));
    QString first = parts.first();
    if (!first.isEmpty())
        first = first.left(1).toUpper() + first.mid(1);
    QString out = first;
    for (qsizetype i = 1; i < parts.size(); ++i)
        out += QLatin1Char(' ') + parts[i];
    return out;
}

} // namespace

Message Message::fromJson(const Json& json)
{
    const json::Reader r(json);
    Message m;

    const std::optional<QString> typeText = r.optString("type");
    m.type = fromWire<MessageType>(typeText).value_or(MessageType::TEXT);

    if (const std::optional<QString> direction = r.optString("direction")) {
        m.direction = fromWire<MessageDirection>(*direction).value_or(MessageDirection::OUTBOUND);
    } else {
        const Json* role = r.raw("role");
        const bool user = !role || (role->is_string() && role->get_ref<const std::string&>() == "user");
        m.direction = user ? MessageDirection::OUTBOUND : MessageDirection::INBOUND;
    }

    m.status = fromWire<Status>(r.optString("status")).value_or(Status::ACTIVE);

    const Json* metadata = r.raw("metadata");
    const Json* artifacts = r.raw("artifacts");
    if (artifacts && artifacts->is_array() && !artifacts->empty()) {
        Json merged = metadata && metadata->is_object() ? *metadata : Json::object();
        Json list = Json::array();
        for (const Json& a : *artifacts) {
            if (a.is_object())
                list.push_back(a);
        }
        merged["artifacts"] = std::move(list);
        m.metadata = shareMetadata(std::move(merged));
    } else if (metadata && metadata->is_object()) {
        m.metadata = shareMetadata(*metadata);
    }

    m.id = r.string("id");
    m.conversationId = r.string("conversationId");
    m.content = r.string("content");
    m.createdAt = r.dateTime("createdAt", QDateTime::currentDateTime());
    m.updatedAt = r.dateTime("updatedAt", QDateTime::currentDateTime());

    m.messageType = typeText ? typeText : r.optString("messageType");
    m.interruptId = json::Reader(m.metadataOrEmpty()).optString("interruptId");

    QStringList segmentTexts;
    if (const Json* segments = json::find(m.metadataOrEmpty(), "thinkingSegments");
        segments && segments->is_array()) {
        for (const Json& segment : *segments) {
            const Json* text = json::find(segment, "reasoning");
            if (text && text->is_string() && !isBlank(text->get_ref<const std::string&>()))
                segmentTexts << json::toQString(text->get<std::string>());
        }
    }
    if (!segmentTexts.isEmpty())
        m.reasoning = segmentTexts.join(QStringLiteral("\n\n"));
    else
        m.reasoning = json::lenientString(json, "reasoning");

    if (const Json* list = r.raw("attachments"); list && list->is_array()) {
        QList<Attachment> attachments;
        for (const Json& element : *list) {
            if (!element.is_object())
                continue;
            try {
                attachments << Attachment::fromJson(element);
            } catch (const std::exception&) {
                // An unreadable attachment is left out; the message stays.
            }
        }
        m.attachments = std::move(attachments);
    }

    m.sentBy = r.optString("sentBy");
    m.senderName = r.optString("senderName");
    return m;
}

Json Message::toJson() const
{
    auto textOrNull
        = [](const std::optional<QString>& v) { return v ? Json(json::toStd(*v)) : Json(nullptr); };
    Json out = Json::object();
    out["id"] = json::toStd(id);
    out["conversationId"] = json::toStd(conversationId);
    out["content"] = json::toStd(content);
    out["type"] = json::toStd(toWire(type));
    out["direction"] = json::toStd(toWire(direction));
    out["metadata"] = metadata ? *metadata : Json(nullptr);
    out["status"] = json::toStd(toWire(status));
    out["createdAt"] = json::toStd(json::dateTimeText(createdAt));
    out["updatedAt"] = json::toStd(json::dateTimeText(updatedAt));
    out["messageType"] = textOrNull(messageType);
    out["interruptId"] = textOrNull(interruptId);
    if (reasoning)
        out["reasoning"] = json::toStd(*reasoning);
    if (attachments) {
        Json list = Json::array();
        for (const Attachment& a : *attachments)
            list.push_back(a.toJson());
        out["attachments"] = std::move(list);
    }
    if (sentBy)
        out["sentBy"] = json::toStd(*sentBy);
    if (senderName)
        out["senderName"] = json::toStd(*senderName);
    return out;
}

Message Message::copyWith(MessageChanges changes) const
{
    Message m = *this;
    if (changes.id)
        m.id = std::move(*changes.id);
    if (changes.conversationId)
        m.conversationId = std::move(*changes.conversationId);
    if (changes.content)
        m.content = std::move(*changes.content);
    if (changes.messageType)
        m.messageType = std::move(changes.messageType);
    if (changes.metadata && changes.metadata->is_object())
        m.metadata = shareMetadata(std::move(*changes.metadata));
    if (changes.status)
        m.status = *changes.status;
    if (changes.updatedAt)
        m.updatedAt = *changes.updatedAt;
    if (changes.interruptId)
        m.interruptId = std::move(changes.interruptId);
    if (changes.reasoning)
        m.reasoning = std::move(changes.reasoning);
    return m;
}

const Json& Message::metadataOrEmpty() const
{
    return metadata ? *metadata : emptyObject();
}

std::shared_ptr<const Json> Message::shareMetadata(Json map)
{
    if (!map.is_object())
        return nullptr;
    return std::make_shared<const Json>(std::move(map));
}

QString Message::role() const
{
    if (const std::optional<QString> role = json::Reader(metadataOrEmpty()).optString("role"))
        return *role;
    return direction == MessageDirection::OUTBOUND ? QStringLiteral("user") : QStringLiteral("assistant");
}

QString Message::tempId(const char* prefix)
{
    return QLatin1String(prefix) + QString::number(QDateTime::currentMSecsSinceEpoch());
}

// --- Derived views --------------------------------------------------------

QStringList Message::suggestedPrompts() const
{
    QStringList out;
    const Json* list = json::find(metadataOrEmpty(), "suggestedPrompts");
    if (!list || !list->is_array())
        return out;
    for (const Json& item : *list) {
        if (item.is_string() && !isBlank(item.get_ref<const std::string&>()))
            out << json::toQString(item.get<std::string>());
    }
    return out;
}

std::optional<qint64> Message::thinkingDuration() const
{
    const Json* v = json::find(metadataOrEmpty(), "thinkingDuration");
    if (!v || !v->is_number())
        return std::nullopt;
    if (v->is_number_integer())
        return v->get<qint64>();
    const double d = v->get<double>();
    if (!std::isfinite(d))
        return std::nullopt;
    return std::llround(d);
}

std::optional<QString> Message::thinkingDurationLabel() const
{
    const std::optional<qint64> ms = thinkingDuration();
    if (!ms)
        return std::nullopt;
    const qint64 seconds = std::llround(double(*ms) / 1000.0);
    const QString prefix = QStringLiteral("Thought for ");
    if (seconds < 60)
        return prefix + QString::number(seconds) + QLatin1Char('s');
    const qint64 minutes = seconds / 60;
    const qint64 rest = seconds % 60;
    if (rest == 0)
        return prefix + QString::number(minutes) + QLatin1Char('m');
    return prefix + QString::number(minutes) + QStringLiteral("m ") + QString::number(rest)
        + QLatin1Char('s');
}

QList<Json> Message::toolProgressSources() const
{
    QList<Json> out;
    const Json* list = json::find(metadataOrEmpty(), "toolProgressSources");
    if (!list || !list->is_array())
        return out;
    for (const Json& item : *list) {
        if (item.is_object())
            out << item;
    }
    return out;
}

std::optional<QList<ExecutionReceipt>> Message::executionReceipts() const
{
    const Json* list = json::find(metadataOrEmpty(), "executionReceipts");
    if (!list)
        return std::nullopt;
    return ExecutionReceipt::parseList(*list);
}

QList<ThinkingRound> Message::thinkingRounds() const
{
    QList<ThinkingRound> rounds;
    if (const Json* segments = json::find(metadataOrEmpty(), "thinkingSegments");
        segments && segments->is_array() && !segments->empty()) {
        for (const Json& segment : *segments) {
            if (!segment.is_object())
                continue;
            ThinkingRound round;
            const Json* index = json::find(segment, "roundIndex");
            if (index && index->is_number() && std::isfinite(index->get<double>()))
                round.roundIndex
                    = index->is_number_integer() ? index->get<qint64>() : std::llround(index->get<double>());
            else
                round.roundIndex = rounds.size();
            const Json* text = json::find(segment, "reasoning");
            if (text && text->is_string() && !isBlank(text->get_ref<const std::string&>()))
                round.reasoning = json::toQString(text->get<std::string>());
            if (const Json* steps = json::find(segment, "steps"); steps && steps->is_array()) {
                for (const Json& step : *steps) {
                    const Json* message = json::find(step, "message");
                    if (!message || !message->is_string())
                        continue;
                    try {
                        round.steps << ThinkingStep::fromJson(step);
                    } catch (const json::TypeError&) {
                        // A step that cannot be read is left out of the timeline.
                    }
                }
            }
            rounds << round;
        }
        if (!rounds.isEmpty()) {
            std::stable_sort(rounds.begin(), rounds.end(),
                [](const ThinkingRound& a, const ThinkingRound& b) { return a.roundIndex < b.roundIndex; });
            return rounds;
        }
    }

    ThinkingRound round;
    for (const Json& stepMap : reasoningSteps()) {
        try {
            const json::Reader r(stepMap);
            ThinkingStep step;
            step.message = r.string("message");
            step.toolName = r.optString("toolName");
            step.icon = r.optString("icon");
            (void)r.optString("type");
            round.steps << step;
        } catch (const json::TypeError&) { }
    }
    if (reasoning && !reasoning->trimmed().isEmpty())
        round.reasoning = reasoning;
    if (!round.reasoning && round.steps.isEmpty())
        return {};
    return { round };
}

QList<BoundArtifact> Message::artifacts() const
{
    QList<BoundArtifact> out;
    const Json* list = json::find(metadataOrEmpty(), "artifacts");
    if (!list || !list->is_array())
        return out;
    for (const Json& item : *list) {
        if (!item.is_object())
            continue;
        try {
            out << BoundArtifact::fromJson(item);
        } catch (const json::TypeError&) { }
    }
    return out;
}

QList<Json> Message::reasoningSteps() const
{
    QList<Json> out;
    const Json& meta = metadataOrEmpty();
    if (const Json* segments = json::find(meta, "thinkingSegments");
        segments && segments->is_array() && !segments->empty()) {
        for (const Json& segment : *segments) {
            const Json* steps = json::find(segment, "steps");
            if (!steps || !steps->is_array())
                continue;
            for (const Json& step : *steps) {
                const Json* message = json::find(step, "message");
                if (message && message->is_string())
                    out << step;
            }
        }
        if (!out.isEmpty())
            return out;
    }
    if (const Json* steps = json::find(meta, "reasoningSteps");
        steps && steps->is_array() && !steps->empty()) {
        for (const Json& step : *steps) {
            if (step.is_object())
                out << step;
        }
        return out;
    }
    if (const Json* calls = json::find(meta, "toolCalls"); calls && calls->is_array() && !calls->empty()) {
        for (const Json& call : *calls) {
            if (!call.is_object())
                continue;
            const Json* tool = json::find(call, "tool");
            if (tool && !tool->is_string())
                continue;
            const QString name = tool ? json::toQString(tool->get<std::string>()) : QString();
            Json step = Json::object();
            step["message"] = json::toStd(humanizeToolName(name));
            step["icon"] = json::toStd(iconForTool(name));
            out << std::move(step);
        }
    }
    return out;
}

bool Message::isProgress() const
{
    return messageType == QLatin1String("progress")
        || json::lenientString(metadataOrEmpty(), "type") == QLatin1String("progress");
}

QList<Json> Message::multiItemHitlItems() const
{
    QList<Json> out;
    const Json* items = json::find(metadataOrEmpty(), "items");
    if (!items || !items->is_array())
        return out;
    for (const Json& item : *items) {
        if (item.is_object())
            out << item;
    }
    return out;
}

bool Message::isMultiItemInterrupt() const
{
    return isInterrupt() && !multiItemHitlItems().isEmpty();
}

std::optional<Json> Message::multiItemMandateContext() const
{
    const Json* context = json::find(metadataOrEmpty(), "mandateContext");
    if (!context || !context->is_object())
        return std::nullopt;
    return *context;
}

std::optional<QString> Message::multiItemHeader() const
{
    return json::lenientString(metadataOrEmpty(), "header");
}

bool Message::isPendingInterrupt() const
{
    if (!isInterrupt())
        return false;
    const Json* status = json::find(metadataOrEmpty(), "interruptStatus");
    return !status || (status->is_string() && status->get_ref<const std::string&>() == "PENDING");
}
