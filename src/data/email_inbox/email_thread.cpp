#include "data/email_inbox/email_thread.h"

namespace {

QString displayFromOf(const std::optional<QString>& name, const QString& address)
{
    if (name && !name->trimmed().isEmpty())
        return *name;
    return address;
}

QStringList addressList(const Json& object, const char* key)
{
    return json::Reader(object).lenientTextList(key);
}

} // namespace

namespace email_inbox {

QDateTime timeOf(const Json& object, const char* key)
{
    if (const std::optional<QDateTime> time = json::Reader(object).lenientDateTime(key))
        return time->toLocalTime();
    return QDateTime::fromSecsSinceEpoch(0, Qt::UTC).toLocalTime();
}

} // namespace email_inbox

EmailThread EmailThread::fromJson(const Json& json)
{
    const Json& object = json::requireObject(json, "email thread");
    const json::Reader r(object);
    EmailThread t;
    t.threadKey = r.string("threadKey");
    t.threadId = r.optString("threadId");
    t.provider = r.optString("provider");
    t.platform = r.string("platform", QStringLiteral("GMAIL"));
    t.subject = r.string("subject");
    t.fromAddress = r.string("fromAddress");
    t.fromName = r.optString("fromName");
    t.snippet = r.optString("snippet");
    (void)r.optString("receivedAt");
    t.receivedAt = email_inbox::timeOf(object, "receivedAt");
    t.messageCount = r.truncatedInteger("messageCount", 1);
    t.hasAttachments = r.boolean("hasAttachments");
    t.classification = r.optString("classification");
    t.classificationReason = r.optString("classificationReason");
    t.needsAttention = r.boolean("needsAttention");
    t.pendingActionId = r.optString("pendingActionId");
    return t;
}

QString EmailThread::displayFrom() const
{
    return displayFromOf(fromName, fromAddress);
}

EmailMessageItem EmailMessageItem::fromJson(const Json& json)
{
    const Json& object = json::requireObject(json, "email message");
    const json::Reader r(object);
    EmailMessageItem m;
    m.id = r.optString("id");
    m.platform = r.optString("platform");
    m.fromAddress = r.string("fromAddress");
    m.fromName = r.optString("fromName");
    m.toAddresses = addressList(object, "toAddresses");
    m.ccAddresses = addressList(object, "ccAddresses");
    m.subject = r.optString("subject");
    m.bodyText = r.string("bodyText");
    m.snippet = r.optString("snippet");
    (void)r.optString("receivedAt");
    m.receivedAt = email_inbox::timeOf(object, "receivedAt");
    m.hasAttachments = r.boolean("hasAttachments");
    m.classification = r.optString("classification");
    m.classificationReason = r.optString("classificationReason");
    return m;
}

QString EmailMessageItem::displayFrom() const
{
    return displayFromOf(fromName, fromAddress);
}

EmailThreadDetail EmailThreadDetail::fromJson(const Json& json)
{
    const Json& object = json::requireObject(json, "email thread detail");
    const json::Reader r(object);
    EmailThreadDetail d;
    for (const Json& message : r.lenientObjectList("messages"))
        d.messages.append(EmailMessageItem::fromJson(message));
    if (const std::optional<Json> pending = r.objectIfMap("pendingAction")) {
        const json::Reader p(*pending);
        d.pendingActionId = p.optString("id");
        d.pendingStatus = p.optString("status");
    }
    d.threadKey = r.optString("threadKey");
    d.platform = r.optString("platform");
    d.subject = r.string("subject");
    d.hotWindowDays = r.optTruncatedInteger("hotWindowDays");
    return d;
}

InboxThreadList InboxThreadList::fromJson(const Json& body)
{
    InboxThreadList list;
    if (!body.is_object())
        return list;
    const json::Reader r(body);
    for (const Json& item : r.lenientObjectList("items"))
        list.items.append(EmailThread::fromJson(item));
    list.nextCursor = r.optString("nextCursor");
    list.hotWindowDays = int(r.optTruncatedInteger("hotWindowDays").value_or(30));
    return list;
}
