#include "data/contacts/contact_records.h"

#include <QRegularExpression>

namespace {

QList<Json> metadataList(const std::optional<Json>& metadata, const char* key)
{
    QList<Json> entries;
    if (!metadata || !metadata->is_object())
        return entries;
    const json::Reader reader(*metadata);
    const std::optional<Json> list = reader.optArray(key);
    if (!list)
        return entries;
    for (const Json& entry : *list)
        entries.append(json::requireObject(entry, key));
    return entries;
}

std::optional<QString> nonEmpty(const std::optional<QString>& text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}

Json dateOrNull(const std::optional<QDateTime>& value)
{
    return json::orNull(value);
}

} // namespace

Json contactTextArray(const QStringList& texts)
{
    Json list = Json::array();
    for (const QString& text : texts)
        list.push_back(json::toStd(text));
    return list;
}

QString toWire(ContactType type)
{
    return type == ContactType::PRIVATE ? QStringLiteral("PRIVATE") : QStringLiteral("PUBLIC");
}

QString toWire(ContactListType type)
{
    return type == ContactListType::PUBLIC ? QStringLiteral("PUBLIC") : QStringLiteral("PRIVATE");
}

ContactType contactTypeFromWire(const std::optional<QString>& text)
{
    return text && *text == QLatin1String("PRIVATE") ? ContactType::PRIVATE : ContactType::PUBLIC;
}

ContactListType contactListTypeFromWire(const std::optional<QString>& text)
{
    return text && text->toUpper() == QLatin1String("PUBLIC") ? ContactListType::PUBLIC
                                                              : ContactListType::PRIVATE;
}

QString specialDayTypeLabel(SpecialDayType type)
{
    switch (type) {
    case SpecialDayType::BIRTHDAY:
        return QStringLiteral("Birthday");
    case SpecialDayType::WORK_ANNIVERSARY:
        return QStringLiteral("Work Anniversary");
    case SpecialDayType::WEDDING_ANNIVERSARY:
        return QStringLiteral("Wedding Anniversary");
    case SpecialDayType::OTHER:
        break;
    }
    return QStringLiteral("Other");
}

SpecialDayType specialDayTypeFromLabel(const QString& label)
{
    const QString key = label.toLower().trimmed();
    if (key == QLatin1String("birthday"))
        return SpecialDayType::BIRTHDAY;
    if (key == QLatin1String("work anniversary"))
        return SpecialDayType::WORK_ANNIVERSARY;
    if (key == QLatin1String("wedding anniversary"))
        return SpecialDayType::WEDDING_ANNIVERSARY;
    return SpecialDayType::OTHER;
}

const QList<SpecialDayType>& allSpecialDayTypes()
{
    static const QList<SpecialDayType> types { SpecialDayType::BIRTHDAY, SpecialDayType::WORK_ANNIVERSARY,
        SpecialDayType::WEDDING_ANNIVERSARY, SpecialDayType::OTHER };
    return types;
}

QString specialDayDateText(const QDate& date)
{
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

int daysUntilNext(const QDate& day, const QDate& today)
{
    if (!day.isValid() || !today.isValid())
        return -1;
    const auto occurrence = [&day](int year) {
        const QDate exact(year, day.month(), day.day());
        // 29 February in a year without it rolls over to 1 March.
        return exact.isValid() ? exact : QDate(year, 3, 1);
    };
    QDate next = occurrence(today.year());
    if (next < today)
        next = occurrence(today.year() + 1);
    return int(today.daysTo(next));
}

SpecialDay SpecialDay::fromJson(const Json& json)
{
    const json::Reader reader(json::requireObject(json, "specialDay"));
    reader.optString("id");
    const QString label = reader.optString("label").value_or(QString());
    SpecialDay day;
    day.type = specialDayTypeFromLabel(label);
    if (day.type == SpecialDayType::OTHER && !label.isEmpty())
        day.customLabel = label;
    const QString dateText = reader.requiredString("date");
    const std::optional<QDateTime> parsed = json::parseDateTime(dateText);
    if (!parsed)
        throw json::FormatError("date", "an ISO-8601 date", dateText);
    // A bare date reads as local midnight; a time with a zone keeps the
    // calendar day it names.
    day.date = dateText.size() == 10 ? parsed->date() : parsed->toLocalTime().date();
    return day;
}

Json SpecialDay::toJson() const
{
    Json json = Json::object();
    const QString label = type == SpecialDayType::OTHER && customLabel && !customLabel->isEmpty()
        ? *customLabel
        : specialDayTypeLabel(type);
    json["label"] = json::toStd(label);
    json["date"] = json::toStd(specialDayDateText(date));
    return json;
}

QString SpecialDay::displayName() const
{
    if (type == SpecialDayType::OTHER && customLabel && !customLabel->isEmpty())
        return *customLabel;
    return specialDayTypeLabel(type);
}

ContactListInfo ContactListInfo::fromJson(const Json& json)
{
    const json::Reader reader(json::requireObject(json, "list"));
    ContactListInfo info;
    info.id = reader.requiredString("id");
    info.name = reader.requiredString("name");
    reader.optString("description");
    return info;
}

Contact Contact::fromJson(const Json& json)
{
    const json::Reader reader(json::requireObject(json, "contact"));
    Contact c;
    c.id = reader.requiredString("id");
    c.ownerId = reader.optString("ownerId");
    c.createdBy = reader.optString("createdBy");
    c.type = contactTypeFromWire(reader.optString("type"));
    c.name = reader.requiredString("name");
    c.description = reader.string("description");
    c.email = reader.optString("email");
    c.phone = reader.optString("phone");
    c.whatsappCc = reader.optString("whatsappCc");
    c.whatsapp = reader.optString("whatsapp");
    c.organization = reader.optString("organization");
    c.title = reader.optString("title");
    c.tags = reader.stringList("tags");
    c.metadata = reader.optObject("metadata");
    c.recordStatus = recordStatusFromWire(reader.string("recordStatus", QStringLiteral("active")));
    c.createdAt = reader.optDateTime("createdAt");
    c.updatedAt = reader.optDateTime("updatedAt");
    if (const std::optional<Json> lists = reader.optArray("lists")) {
        for (const Json& entry : *lists)
            c.lists.append(json::within("lists", [&entry] { return ContactListInfo::fromJson(entry); }));
    }
    if (const std::optional<Json> days = reader.optArray("specialDays")) {
        for (const Json& entry : *days)
            c.specialDays.append(
                json::within("specialDays", [&entry] { return SpecialDay::fromJson(entry); }));
    }
    return c;
}

Json Contact::toJson() const
{
    Json json = Json::object();
    json["id"] = json::toStd(id);
    json["ownerId"] = json::orNull(ownerId);
    json["createdBy"] = json::orNull(createdBy);
    json["type"] = json::toStd(toWire(type));
    json["name"] = json::toStd(name);
    json["description"] = json::toStd(description);
    json["email"] = json::orNull(email);
    json["phone"] = json::orNull(phone);
    json["whatsappCc"] = json::orNull(whatsappCc);
    json["whatsapp"] = json::orNull(whatsapp);
    json["organization"] = json::orNull(organization);
    json["title"] = json::orNull(title);
    json["tags"] = contactTextArray(tags);
    json["metadata"] = metadata ? *metadata : Json();
    json["recordStatus"] = json::toStd(::toWire(recordStatus));
    json["createdAt"] = dateOrNull(createdAt);
    json["updatedAt"] = dateOrNull(updatedAt);
    Json days = Json::array();
    for (const SpecialDay& day : specialDays)
        days.push_back(day.toJson());
    json["specialDays"] = std::move(days);
    return json;
}

QList<Json> Contact::addresses() const
{
    return metadataList(metadata, "addresses");
}

QList<Json> Contact::additionalPhones() const
{
    return metadataList(metadata, "additionalPhones");
}

QList<Json> Contact::additionalEmails() const
{
    return metadataList(metadata, "additionalEmails");
}

QList<Json> Contact::websites() const
{
    return metadataList(metadata, "websites");
}

QList<Json> Contact::socialProfiles() const
{
    return metadataList(metadata, "socialProfiles");
}

std::optional<QString> Contact::fullWhatsapp() const
{
    if (!whatsapp || whatsapp->isEmpty())
        return std::nullopt;
    if (whatsappCc && !whatsappCc->isEmpty())
        return *whatsappCc + QLatin1Char(' ') + *whatsapp;
    return *whatsapp;
}

QString Contact::displayTitle() const
{
    const std::optional<QString> t = nonEmpty(title);
    const std::optional<QString> org = nonEmpty(organization);
    if (t)
        return org ? *t + QStringLiteral(" at ") + *org : *t;
    return org.value_or(QString());
}

QString Contact::contactInfo() const
{
    QStringList parts;
    if (const auto e = nonEmpty(email))
        parts << *e;
    if (const auto p = nonEmpty(phone))
        parts << *p;
    return parts.join(QStringLiteral(" • "));
}

ContactList ContactList::fromJson(const Json& json)
{
    const Json& object = json::requireObject(json, "contactList");
    const Json* data = json::find(object, "data");
    const json::Reader reader(data && data->is_object() ? *data : object);
    ContactList list;
    list.id = reader.string("id");
    list.ownerId = reader.optString("ownerId");
    list.createdBy = reader.optString("createdBy");
    list.type = contactListTypeFromWire(reader.optString("type"));
    list.name = reader.string("name");
    list.description = reader.optString("description");
    list.tags = reader.stringList("tags");
    list.metadata = reader.optObject("metadata");
    list.memberCount = reader.integer("memberCount");
    list.recordStatus = recordStatusFromWire(reader.string("recordStatus", QStringLiteral("active")));
    list.createdAt = reader.optDateTime("createdAt");
    list.updatedAt = reader.optDateTime("updatedAt");
    return list;
}

Json ContactList::toJson() const
{
    Json json = Json::object();
    json["id"] = json::toStd(id);
    json["ownerId"] = json::orNull(ownerId);
    json["createdBy"] = json::orNull(createdBy);
    json["type"] = json::toStd(toWire(type));
    json["name"] = json::toStd(name);
    json["description"] = json::orNull(description);
    json["tags"] = contactTextArray(tags);
    json["metadata"] = metadata ? *metadata : Json();
    json["memberCount"] = memberCount;
    json["recordStatus"] = json::toStd(::toWire(recordStatus));
    json["createdAt"] = dateOrNull(createdAt);
    json["updatedAt"] = dateOrNull(updatedAt);
    return json;
}

QString ContactList::memberCountText() const
{
    if (memberCount == 0)
        return QStringLiteral("No contacts");
    if (memberCount == 1)
        return QStringLiteral("1 contact");
    return QString::number(memberCount) + QStringLiteral(" contacts");
}

ContactListMember ContactListMember::fromJson(const Json& json)
{
    const json::Reader reader(json::requireObject(json, "member"));
    ContactListMember member;
    member.id = reader.string("id");
    member.contactListId = reader.string("contactListId");
    member.contactId = reader.string("contactId");
    if (const Json* contact = reader.raw("contact"))
        member.contact = json::within("contact", [contact] { return Contact::fromJson(*contact); });
    member.addedAt = reader.optDateTime("addedAt");
    member.addedBy = reader.optString("addedBy");
    return member;
}

Json ContactListMember::toJson() const
{
    Json json = Json::object();
    json["id"] = json::toStd(id);
    json["contactListId"] = json::toStd(contactListId);
    json["contactId"] = json::toStd(contactId);
    json["contact"] = contact ? contact->toJson() : Json();
    json["addedAt"] = dateOrNull(addedAt);
    json["addedBy"] = json::orNull(addedBy);
    return json;
}

QString ContactListMember::effectiveContactId() const
{
    return contact ? contact->id : contactId;
}

QString ContactListMember::displayName() const
{
    return contact ? contact->name : contactId;
}

namespace contact_text {

QString firstInitial(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("?");
    return trimmed.left(1).toUpper();
}

QString headerInitials(const QString& name)
{
    const QStringList words = name.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    if (words.size() == 1)
        return words.first().left(1).toUpper();
    return (words.first().left(1) + words.last().left(1)).toUpper();
}

QStringList splitTags(const QString& text)
{
    QStringList tags;
    for (const QString& piece : text.split(QLatin1Char(','))) {
        const QString tag = piece.trimmed();
        if (!tag.isEmpty())
            tags << tag;
    }
    return tags;
}

bool isValidEmail(const QString& email)
{
    static const QRegularExpression pattern(QStringLiteral("\\A[^@]+@[^@]+\\.[^@]+\\z"));
    return pattern.match(email).hasMatch();
}

} // namespace contact_text
