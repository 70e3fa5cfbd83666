#include "data/direct_messages/social_message.h"

namespace {

// "paging"."cursors"."after" must be text when present; the cursor is not kept.
void checkPaging(const json::Reader& page)
{
    const std::optional<Json> paging = page.optObject("paging");
    if (!paging)
        return;
    const std::optional<Json> cursors = json::Reader(*paging).optObject("cursors");
    if (cursors)
        (void)json::Reader(*cursors).optString("after");
}

const Json& requireParticipant(const Json& value)
{
    return json::requireObject(value, "participant");
}

} // namespace

SocialParticipant SocialParticipant::fromJson(const Json& json)
{
    const json::Reader r(json::requireObject(json, "participant"));
    SocialParticipant p;
    p.id = r.string("id");
    if (std::optional<QString> name = r.optString("name"))
        p.name = *name;
    else if (std::optional<QString> username = r.optString("username"))
        p.name = *username;
    (void)r.optString("email");
    return p;
}

SocialDMMessage SocialDMMessage::fromJson(const Json& json)
{
    const json::Reader r(json::requireObject(json, "message"));
    SocialDMMessage m;
    m.id = r.string("id");
    m.message = r.optString("message");
    m.createdTime = r.string("created_time");
    if (const std::optional<Json> from = r.optObject("from"))
        m.from = SocialParticipant::fromJson(*from);
    const Json* unsupported = r.raw("unsupported");
    m.unsupported = unsupported && unsupported->is_boolean() && unsupported->get<bool>();
    if (const std::optional<Json> to = r.optObject("to")) {
        for (const Json& entry : json::Reader(*to).array("data"))
            (void)SocialParticipant::fromJson(requireParticipant(entry));
    }
    return m;
}

QDateTime SocialDMMessage::createdAt() const
{
    if (std::optional<QDateTime> parsed = json::parseDateTime(createdTime))
        return *parsed;
    return QDateTime::currentDateTime();
}

SocialMessagesResponse SocialMessagesResponse::fromJson(const Json& page)
{
    const json::Reader r(json::requireObject(page, "messages page"));
    SocialMessagesResponse response;
    for (const Json& entry : r.array("data"))
        response.data.append(SocialDMMessage::fromJson(entry));
    checkPaging(r);
    return response;
}

SocialConversation SocialConversation::fromJson(const Json& json, const QString& pageId,
    const QString& platform, const std::optional<QString>& sourceIgAccountId)
{
    const json::Reader r(json::requireObject(json, "conversation"));
    SocialConversation c;
    c.id = r.string("id");
    c.snippet = r.optString("snippet");
    c.updatedTime = r.optString("updated_time");
    c.unreadCount = r.integer("unread_count", 0);
    (void)r.optInteger("message_count");
    if (const std::optional<Json> participants = r.optObject("participants")) {
        for (const Json& entry : json::Reader(*participants).array("data"))
            c.participants.append(SocialParticipant::fromJson(entry));
    }
    c.pageId = pageId;
    c.platform = platform;
    c.sourceIgAccountId = sourceIgAccountId;
    return c;
}

QSet<QString> SocialConversation::ownIds() const
{
    QSet<QString> ids { pageId };
    if (sourceIgAccountId)
        ids.insert(*sourceIgAccountId);
    return ids;
}

std::optional<SocialParticipant> SocialConversation::counterpart() const
{
    if (participants.isEmpty())
        return std::nullopt;
    if (participants.size() >= 2) {
        const QSet<QString> own = ownIds();
        for (const SocialParticipant& p : participants) {
            if (!own.contains(p.id))
                return p;
        }
    }
    return participants.first();
}

std::optional<QString> SocialConversation::recipientId() const
{
    if (std::optional<SocialParticipant> p = counterpart())
        return p->id;
    return std::nullopt;
}

QString SocialConversation::displayName() const
{
    if (std::optional<SocialParticipant> p = counterpart())
        return p->name;
    return QStringLiteral("Unknown");
}

QDateTime SocialConversation::sortTime() const
{
    if (updatedTime) {
        if (std::optional<QDateTime> parsed = json::parseDateTime(*updatedTime))
            return *parsed;
    }
    return QDateTime(QDate(2000, 1, 1), QTime(0, 0));
}

SocialConversationsResponse SocialConversationsResponse::fromJson(const Json& page, const QString& pageId,
    const QString& platform, const std::optional<QString>& sourceIgAccountId)
{
    const json::Reader r(json::requireObject(page, "conversations page"));
    SocialConversationsResponse response;
    for (const Json& entry : r.array("data"))
        response.data.append(SocialConversation::fromJson(entry, pageId, platform, sourceIgAccountId));
    checkPaging(r);
    return response;
}

namespace direct_messages {

std::optional<Json> replyPage(const Json& body)
{
    const Json* inner = json::find(body, "data");
    const Json& page = inner ? *inner : body;
    if (!page.is_object())
        return std::nullopt;
    return page;
}

} // namespace direct_messages
