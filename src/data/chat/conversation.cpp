#include "data/chat/conversation.h"

#include "base/provider_icon_assets.h"

SetupSessionContext SetupSessionContext::fromMetadata(const Json& metadata)
{
    const json::Reader r(metadata);
    SetupSessionContext c;
    const Json* contextValue = r.raw("context");
    const Json context = contextValue && contextValue->is_object() ? *contextValue : Json::object();
    c.kind = r.optString("kind").value_or(QStringLiteral("strategy"));
    c.originHint = json::lenientString(metadata, "originHint");
    c.goalName = json::lenientString(context, "goalName");
    c.existingStrategyName = json::lenientString(context, "existingStrategyName");
    return c;
}

QString SetupSessionContext::kindLabel() const
{
    if (kind.isEmpty())
        return QStringLiteral("Setup");
    return kind.left(1).toUpper() + kind.mid(1);
}

namespace {

// Elements [from, to) of a message list; unreadable ones are left out.
QList<Message> readMessages(const Json& list, qsizetype from, qsizetype to)
{
    QList<Message> messages;
    messages.reserve(to - from);
    for (qsizetype i = from; i < to; ++i) {
        const Json& element = list[size_t(i)];
        if (!element.is_object())
            continue;
        try {
            messages << Message::fromJson(element);
        } catch (const std::exception&) {
            // One unreadable message does not hide the rest.
        }
    }
    return messages;
}

} // namespace

UnreadMessages::UnreadMessages(std::shared_ptr<const void> owner, const Json* list, qsizetype count)
    : _owner(std::move(owner))
    , _list(list)
    , _count(list ? std::min(count, qsizetype(list->size())) : 0)
{ }

UnreadMessages::UnreadMessages(
    std::shared_ptr<const void> owner, const char* text, qsizetype length, qsizetype count)
    : _owner(std::move(owner))
    , _text(text)
    , _length(text ? length : 0)
    , _count(text ? count : 0)
{ }

QList<Message> UnreadMessages::read() const
{
    if (_count == 0)
        return {};
    if (_list)
        return readMessages(*_list, 0, _count);
    QByteArray list;
    list.reserve(_length + 2);
    list.append('[').append(_text, _length).append(']');
    const std::optional<Json> parsed = json::parse(list);
    if (!parsed || !parsed->is_array())
        return {};
    return readMessages(*parsed, 0, qsizetype(parsed->size()));
}

Conversation Conversation::fromJson(const Json& json)
{
    return fromJson(json, -1, nullptr);
}

Conversation Conversation::fromJson(const Json& json, qsizetype readNewest, std::shared_ptr<const void> owner)
{
    const json::Reader r(json);
    Conversation c;
    c.source = fromWire<ConversationSource>(r.optString("source")).value_or(ConversationSource::OTHERS);
    c.status = fromWire<Status>(r.optString("status")).value_or(Status::ACTIVE);
    c.id = r.string("id");
    c.userId = r.string("userId");
    c.title = r.string("title");
    c.sourceUrl = r.optString("sourceUrl");
    c.sourceId = r.optString("sourceId");
    c.createdAt = r.dateTime("createdAt", QDateTime::currentDateTime());
    c.updatedAt = r.dateTime("updatedAt", QDateTime::currentDateTime());

    if (const Json* list = r.raw("messages"); list && list->is_array()) {
        const qsizetype size = qsizetype(list->size());
        // readNewest < 0: all of them.
        const qsizetype older = readNewest < 0 || !owner ? 0 : std::max<qsizetype>(size - readNewest, 0);
        c.messages = readMessages(*list, older, size);
        if (older > 0)
            c.olderUnread = UnreadMessages(std::move(owner), list, older);
    }

    c.totalMessages = r.optInteger("totalMessages");
    c.page = r.optInteger("page");
    c.limit = r.optInteger("limit");

    if (const Json* list = r.raw("openArtifacts"); list && list->is_array()) {
        for (const Json& element : *list) {
            if (!element.is_object())
                continue;
            try {
                c.openArtifacts << BoundArtifact::fromJson(element);
            } catch (const json::TypeError&) { }
        }
    }

    if (const Json* metadata = r.raw("metadata"); metadata && metadata->is_object())
        c.metadata = *metadata;
    c.draftEntityType = json::lenientString(json, "draftEntityType");
    c.draftEntityId = json::lenientString(json, "draftEntityId");
    return c;
}

Json Conversation::toJson() const
{
    auto textOrNull
        = [](const std::optional<QString>& v) { return v ? Json(json::toStd(*v)) : Json(nullptr); };
    Json out = Json::object();
    out["id"] = json::toStd(id);
    out["userId"] = json::toStd(userId);
    out["title"] = json::toStd(title);
    out["source"] = json::toStd(toWire(source));
    out["sourceUrl"] = textOrNull(sourceUrl);
    out["sourceId"] = textOrNull(sourceId);
    out["status"] = json::toStd(toWire(status));
    out["createdAt"] = json::toStd(json::dateTimeText(createdAt));
    out["updatedAt"] = json::toStd(json::dateTimeText(updatedAt));
    if (messages) {
        Json list = Json::array();
        for (const Message& m : *messages)
            list.push_back(m.toJson());
        out["messages"] = std::move(list);
    } else {
        out["messages"] = nullptr;
    }
    if (totalMessages)
        out["totalMessages"] = *totalMessages;
    if (page)
        out["page"] = *page;
    if (limit)
        out["limit"] = *limit;
    if (!openArtifacts.isEmpty()) {
        Json list = Json::array();
        for (const BoundArtifact& a : openArtifacts)
            list.push_back(a.toJson());
        out["openArtifacts"] = std::move(list);
    }
    if (metadata)
        out["metadata"] = *metadata;
    if (draftEntityType)
        out["draftEntityType"] = json::toStd(*draftEntityType);
    if (draftEntityId)
        out["draftEntityId"] = json::toStd(*draftEntityId);
    return out;
}

std::optional<Json> Conversation::screenSnapshot() const
{
    if (!metadata)
        return std::nullopt;
    auto it = metadata->find("screenSnapshot");
    if (it == metadata->end() || !it->is_object())
        return std::nullopt;
    return *it;
}

std::optional<SetupSessionContext> Conversation::setupSessionContext() const
{
    const bool setup = source == ConversationSource::SETUP_SESSION
        || (draftEntityType == QLatin1String("strategy") && draftEntityId.has_value());
    if (!setup || !metadata)
        return std::nullopt;
    const std::optional<QString> kind = json::lenientString(*metadata, "kind");
    if (!kind || kind->isEmpty())
        return std::nullopt;
    return SetupSessionContext::fromMetadata(*metadata);
}

namespace ConversationSourceUtils {

std::optional<QString> assetFor(ConversationSource source)
{
    switch (source) {
    case ConversationSource::NEW_NEWS:
        return providerIconAsset(QStringLiteral("news"));
    case ConversationSource::NEW_TWEET:
        return providerIconAsset(QStringLiteral("twitter"));
    case ConversationSource::NEW_LINKEDIN_POST:
        return providerIconAsset(QStringLiteral("linkedin"));
    case ConversationSource::NEW_YOUTUBE_VIDEO:
        return providerIconAsset(QStringLiteral("youtube"));
    case ConversationSource::NEW_FACEBOOK_POST:
        return providerIconAsset(QStringLiteral("facebook"));
    case ConversationSource::NEW_INSTAGRAM_POST:
        return providerIconAsset(QStringLiteral("instagram"));
    case ConversationSource::NEW_REDDIT_POST:
        return providerIconAsset(QStringLiteral("reddit"));
    case ConversationSource::USER_INITIATED:
        return QStringLiteral("assets/icons/conversation.svg");
    case ConversationSource::NEW_EVENT:
        return QStringLiteral("assets/icons/calendar.svg");
    case ConversationSource::CONTENT_PROPOSAL:
    case ConversationSource::SETUP_SESSION:
    case ConversationSource::OTHERS:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace ConversationSourceUtils
