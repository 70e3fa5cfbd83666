#include "data/supporters/supporter_records.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<SupportLevel, const char*>, 3> kLevels { {
    { SupportLevel::sensitive, "SENSITIVE" },
    { SupportLevel::regular, "REGULAR" },
    { SupportLevel::full, "FULL" },
} };

constexpr std::array<std::pair<SupporterStatus, const char*>, 5> kStatuses { {
    { SupporterStatus::pending, "PENDING" },
    { SupporterStatus::confirmed, "CONFIRMED" },
    { SupporterStatus::declined, "DECLINED" },
    { SupporterStatus::suspended, "SUSPENDED" },
    { SupporterStatus::terminated, "TERMINATED" },
} };

Json textsOrNull(const std::optional<QStringList>& texts)
{
    if (!texts)
        return nullptr;
    Json list = Json::array();
    for (const QString& text : *texts)
        list.push_back(json::toStd(text));
    return list;
}

Json texts(const QStringList& values)
{
    Json list = Json::array();
    for (const QString& text : values)
        list.push_back(json::toStd(text));
    return list;
}

std::optional<QStringList> optTexts(const json::Reader& r, const char* key)
{
    if (!r.raw(key))
        return std::nullopt;
    return r.stringList(key);
}

void readRelation(SupporterRelationship& out, const Json& json, const QDateTime& readAt)
{
    const json::Reader r(json::requireObject(json, "supporter relationship"));
    out.id = r.string("id");
    out.leaderId = r.string("leaderId");
    out.supporterId = r.string("supporterId");
    out.status = supporterStatusFromApi(r.string("status", QStringLiteral("PENDING")));
    out.supportLevel = supportLevelFromApi(r.string("supportLevel", QStringLiteral("REGULAR")));
    out.subcategory = r.optString("subcategory");
    out.message = r.optString("message");
    out.skills = optTexts(r, "skills");
    out.availability = r.optString("availability");
    out.confirmedAt = r.optDateTime("confirmedAt");
    out.createdAt = r.dateTime("createdAt", readAt);
    out.updatedAt = r.dateTime("updatedAt", readAt);
}

} // namespace

QString toWire(SupportLevel level)
{
    for (const auto& [member, wire] : kLevels) {
        if (member == level)
            return QString::fromLatin1(wire);
    }
    return QStringLiteral("REGULAR");
}

QString levelLabel(SupportLevel level)
{
    switch (level) {
    case SupportLevel::sensitive:
        return QStringLiteral("Sensitive");
    case SupportLevel::full:
        return QStringLiteral("Full");
    case SupportLevel::regular:
        break;
    }
    return QStringLiteral("Regular");
}

QString toWire(SupporterStatus status)
{
    for (const auto& [member, wire] : kStatuses) {
        if (member == status)
            return QString::fromLatin1(wire);
    }
    return QStringLiteral("PENDING");
}

SupportLevel supportLevelFromApi(const QString& text)
{
    const QString upper = text.toUpper();
    for (const auto& [member, wire] : kLevels) {
        if (upper == QLatin1String(wire))
            return member;
    }
    return SupportLevel::regular;
}

SupporterStatus supporterStatusFromApi(const QString& text)
{
    const QString upper = text.toUpper();
    for (const auto& [member, wire] : kStatuses) {
        if (upper == QLatin1String(wire))
            return member;
    }
    return SupporterStatus::pending;
}

SupporterUser SupporterUser::fromJson(const Json& json)
{
    const json::Reader r(json::requireObject(json, "supporter"));
    SupporterUser user;
    user.id = r.string("id");
    user.name = r.string("name");
    user.email = r.string("email");
    user.phone = r.optString("phone");
    user.twitterId = r.optString("twitterId");
    return user;
}

Json SupporterUser::toJson() const
{
    return Json { { "id", json::toStd(id) }, { "name", json::toStd(name) }, { "email", json::toStd(email) },
        { "phone", json::orNull(phone) }, { "twitterId", json::orNull(twitterId) } };
}

SupporterRelationship SupporterRelationship::fromJson(const Json& json, const QDateTime& readAt)
{
    SupporterRelationship relation;
    readRelation(relation, json, readAt);
    return relation;
}

Json SupporterRelationship::toJson() const
{
    return Json { { "id", json::toStd(id) }, { "leaderId", json::toStd(leaderId) },
        { "supporterId", json::toStd(supporterId) }, { "status", json::toStd(toWire(status)) },
        { "supportLevel", json::toStd(toWire(supportLevel)) }, { "subcategory", json::orNull(subcategory) },
        { "message", json::orNull(message) }, { "skills", textsOrNull(skills) },
        { "availability", json::orNull(availability) }, { "confirmedAt", json::orNull(confirmedAt) },
        { "createdAt", json::toStd(json::dateTimeText(createdAt)) },
        { "updatedAt", json::toStd(json::dateTimeText(updatedAt)) } };
}

EnrichedSupporter EnrichedSupporter::fromJson(const Json& json, const QDateTime& readAt)
{
    EnrichedSupporter supporter;
    readRelation(supporter, json, readAt);
    const json::Reader r(json);
    const Json* user = r.raw("supporter");
    supporter.supporter = SupporterUser::fromJson(user ? *user : Json::object());
    supporter.tags = r.stringList("tags");
    return supporter;
}

Json EnrichedSupporter::toJson() const
{
    Json out = SupporterRelationship::toJson();
    out["supporter"] = supporter.toJson();
    out["tags"] = texts(tags);
    return out;
}

Json ConfirmSupportRequest::toJson() const
{
    return Json { { "cardId", json::toStd(cardId) }, { "supportLevel", json::toStd(toWire(supportLevel)) },
        { "subcategory", json::orNull(subcategory) }, { "message", json::orNull(message) },
        { "skills", textsOrNull(skills) }, { "availability", json::orNull(availability) } };
}

namespace supporters {

CardLeaderInfo CardLeaderInfo::fromJson(const Json& json)
{
    const json::Reader r(json::requireObject(json, "leader"));
    CardLeaderInfo leader;
    leader.id = r.string("id");
    leader.name = r.string("name");
    leader.avatarUrl = r.optString("avatarUrl");
    if (!leader.avatarUrl)
        leader.avatarUrl = r.optString("avatar");
    leader.introduction = r.optString("introduction");
    return leader;
}

TarvenixCard TarvenixCard::fromJson(const Json& json, const QDateTime& readAt)
{
    const json::Reader r(json::requireObject(json, "card"));
    TarvenixCard card;
    card.id = r.string("id");
    card.cardId = r.string("cardId");
    card.leaderId = r.optString("leaderId");
    card.supportLink = r.string("supportLink");
    card.qrCode = r.string("qrCode");
    card.qrCodeDataUrl = r.optString("qrCodeDataUrl");
    card.isActive = r.boolean("isActive", true);
    card.createdAt = r.dateTime("createdAt", readAt);
    card.updatedAt = r.dateTime("updatedAt", readAt);
    if (const Json* leader = r.raw("leader"))
        card.leader = CardLeaderInfo::fromJson(*leader);
    return card;
}

Json TarvenixCard::toJson() const
{
    return Json { { "id", json::toStd(id) }, { "cardId", json::toStd(cardId) },
        { "leaderId", json::orNull(leaderId) }, { "supportLink", json::toStd(supportLink) },
        { "qrCode", json::toStd(qrCode) }, { "qrCodeDataUrl", json::orNull(qrCodeDataUrl) },
        { "isActive", isActive }, { "createdAt", json::toStd(json::dateTimeText(createdAt)) },
        { "updatedAt", json::toStd(json::dateTimeText(updatedAt)) } };
}

} // namespace supporters
