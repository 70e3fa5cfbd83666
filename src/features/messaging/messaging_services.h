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

class DmThreadTranscript;
class FloatingComposerMetrics;
class FloatingComposerSession;
class PendingActionsForThreadService;
class QObject;
class QWidget;
struct DmThreadKey;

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
    // Leaves a thread page: pop when the router can, else go to "/messaging";
    // unset: the router.
    std::function<void()> back;
    // A thread's drafted replies; unset: PendingActionsForThreadService on the application's client.
    std::function<PendingActionsForThreadService*(QString platform, QString threadId, QObject* parent)>
        pendingActions;
    // The thread's transcript; unset: what the conversation feature installed
    // (dm_thread_port). Null: the page says the thread cannot be shown.
    std::function<DmThreadTranscript*(
        const DmThreadKey& key, PendingActionsForThreadService* pending, QWidget* parent)>
        threadTranscript;
    // The shell's composer; unset: the application's session.
    std::function<FloatingComposerSession*()> composerSession;
    // The composer's measured height; null: FloatingComposerMetrics::instance().
    FloatingComposerMetrics* composerMetrics = nullptr;

    QCoro::Task<QList<SMAccount>> fetchAccounts(QString category) const;
    QCoro::Task<QList<SocialConversation>> fetchSocial(
        QString platform, QString pageId, std::optional<QString> igAccountId) const;
    QCoro::Task<QList<SocialConversation>> fetchWhatsApp() const;
    void log(const QString& level, const QString& message) const;
    QDateTime currentTime() const;
    void open(const QString& location) const;
    NavigationContext navigationFor(QWidget* page) const;
    void leaveThread() const;
    PendingActionsForThreadService* newPendingActions(
        QString platform, QString threadId, QObject* parent) const;
    DmThreadTranscript* newThreadTranscript(
        const DmThreadKey& key, PendingActionsForThreadService* pending, QWidget* parent) const;
    FloatingComposerSession* composer() const;
    FloatingComposerMetrics& metrics() const;
};
