#pragma once

#include "auth/navigation_context.h"
#include "data/direct_messages/social_message.h"
#include "data/insights/sm_account.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The messaging feature's seam: a default-constructed value uses the
// application's services; tests replace single members.
struct MessagingServices {
    // The connected accounts of a category ("SOCIAL", "WHATSAPP"); unset:
    // SMAccountService. Throws on failure.
    std::function<QCoro::Task<QList<SMAccount>>(QString category)> accounts;
    // One Page's or Instagram account's conversations; unset:
    // SocialMessagingService. Throws on failure.
    std::function<QCoro::Task<QList<SocialConversation>>(
        QString platform, QString pageId, std::optional<QString> igAccountId)>
        socialConversations;
    // The user's WhatsApp inbox; unset: WhatsAppMessagingService.
    std::function<QCoro::Task<QList<SocialConversation>>()> whatsAppConversations;
    // Lines of the in-app console (tag "Messaging"); unset: ConsoleLogService.
    std::function<void(const QString& level, const QString& message)> console;
    // Unset: the current local time.
    std::function<QDateTime()> now;
    // Opens an in-app location on top of the current page; unset: the router.
    std::function<void(const QString& location)> push;
    std::function<NavigationContext(QWidget* page)> navigation;

    QCoro::Task<QList<SMAccount>> fetchAccounts(QString category) const;
    QCoro::Task<QList<SocialConversation>> fetchSocial(
        QString platform, QString pageId, std::optional<QString> igAccountId) const;
    QCoro::Task<QList<SocialConversation>> fetchWhatsApp() const;
    void log(const QString& level, const QString& message) const;
    QDateTime currentTime() const;
    void open(const QString& location) const;
    NavigationContext navigationFor(QWidget* page) const;
};
