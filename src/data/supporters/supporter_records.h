#pragma once

#include "base/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// How far a supporter engages, in declared order.
enum class SupportLevel { sensitive, regular, full };
// Where a support relation stands, in declared order.
enum class SupporterStatus { pending, confirmed, declined, suspended, terminated };

// The wire value ("SENSITIVE", ...) and the label the leader's pages show
// ("Sensitive", "Regular", "Full").
QString toWire(SupportLevel level);
QString levelLabel(SupportLevel level);
QString toWire(SupporterStatus status);
// The text upper-cased and compared with the wire values; anything else
// reads as `regular` / `pending`.
SupportLevel supportLevelFromApi(const QString& text);
SupporterStatus supporterStatusFromApi(const QString& text);

// The person behind a supporter relation.
struct SupporterUser {
    QString id;
    QString name;
    QString email;
    std::optional<QString> phone;
    std::optional<QString> twitterId;

    static SupporterUser fromJson(const Json& json);
    // "id", "name", "email", "phone", "twitterId", nulls written.
    Json toJson() const;
    friend bool operator==(const SupporterUser&, const SupporterUser&) = default;
};

// One supporter's relation to one leader. Reading: texts of another type
// throw json::TypeError; a missing "createdAt" / "updatedAt" is `readAt`.
struct SupporterRelationship {
    QString id;
    QString leaderId;
    QString supporterId;
    SupporterStatus status = SupporterStatus::pending;
    SupportLevel supportLevel = SupportLevel::regular;
    std::optional<QString> subcategory;
    std::optional<QString> message;
    std::optional<QStringList> skills; // absent stays absent
    std::optional<QString> availability;
    std::optional<QDateTime> confirmedAt;
    QDateTime createdAt;
    QDateTime updatedAt;

    static SupporterRelationship fromJson(
        const Json& json, const QDateTime& readAt = QDateTime::currentDateTime());
    // The twelve keys in order, nulls written.
    Json toJson() const;
    friend bool operator==(const SupporterRelationship&, const SupporterRelationship&) = default;
};

// A supporter of the signed-in leader: the relation, the user and the
// relation's tags.
struct EnrichedSupporter : SupporterRelationship {
    SupporterUser supporter;
    QStringList tags;

    // "supporter" absent reads as an empty user; one that is not an object
    // throws json::TypeError.
    static EnrichedSupporter fromJson(
        const Json& json, const QDateTime& readAt = QDateTime::currentDateTime());
    // The twelve relation keys, then "supporter" and "tags".
    Json toJson() const;
    friend bool operator==(const EnrichedSupporter&, const EnrichedSupporter&) = default;
};

// The pledge a user sends from a leader's card (body of /supporters/confirm).
struct ConfirmSupportRequest {
    QString cardId;
    SupportLevel supportLevel = SupportLevel::regular;
    std::optional<QString> subcategory;
    std::optional<QString> message;
    std::optional<QStringList> skills;
    std::optional<QString> availability;

    // "cardId", "supportLevel", "subcategory", "message", "skills",
    // "availability", nulls written.
    Json toJson() const;
};

namespace supporters {

// Who a card belongs to, as a supporter sees it.
struct CardLeaderInfo {
    QString id;
    QString name;
    std::optional<QString> avatarUrl; // "avatarUrl", else "avatar"
    std::optional<QString> introduction;

    static CardLeaderInfo fromJson(const Json& json);
    friend bool operator==(const CardLeaderInfo&, const CardLeaderInfo&) = default;
};

// The leader's shareable card (a record of the supporter network, not the
// kit's list card).
struct TarvenixCard {
    QString id; // the record's id: the join page is addressed by it
    QString cardId; // the id shown on the card
    std::optional<QString> leaderId;
    QString supportLink;
    QString qrCode; // base64 PNG, bare or behind a "data:image...," prefix
    std::optional<QString> qrCodeDataUrl; // an image address
    bool isActive = true;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<CardLeaderInfo> leader;

    static TarvenixCard fromJson(const Json& json, const QDateTime& readAt = QDateTime::currentDateTime());
    // Every key but the leader, in order.
    Json toJson() const;
    friend bool operator==(const TarvenixCard&, const TarvenixCard&) = default;
};

} // namespace supporters
