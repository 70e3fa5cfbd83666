#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

// Ties the composer to one direct-message thread: the leader's own text goes
// to that thread as it stands. Immutable.
struct LiteralSendBinding {
    static constexpr const char* fbDmKind = "fb_dm";
    static constexpr const char* igDmKind = "ig_dm";
    static constexpr const char* whatsappDmKind = "whatsapp_dm";

    QString kind; // the send route
    QString channelLabel; // "Messenger", "Instagram DM", "WhatsApp"
    QString recipientLabel; // who the text goes to
    QList<QPair<QString, QString>> targetIds; // ids the sender needs, in order; absent ids are left out
    std::function<void(const QString& text)> onSent; // optional

    // The id under `key`; nothing when it is missing or empty.
    std::optional<QString> targetId(const QString& key) const;

    static LiteralSendBinding fbDm(std::optional<QString> conversationId, std::optional<QString> pageId,
        std::optional<QString> recipientId, QString recipientLabel,
        std::function<void(const QString&)> onSent = {});
    static LiteralSendBinding igDm(std::optional<QString> conversationId, std::optional<QString> pageId,
        std::optional<QString> igAccountId, std::optional<QString> recipientId, QString recipientLabel,
        std::function<void(const QString&)> onSent = {});
    static LiteralSendBinding whatsappDm(std::optional<QString> contactPhone, QString recipientLabel,
        std::function<void(const QString&)> onSent = {});
};
