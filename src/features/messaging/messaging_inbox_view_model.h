#pragma once

#include "base/json.h"
#include "base/loadable.h"
#include "base/view_model.h"
#include "features/messaging/messaging_services.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

// One platform of the inbox's platform filter.
struct MessagingPlatform {
    QString key; // upper case: "FACEBOOK"...
    QString label;
    QString iconFile; // "" for none
    bool live = false;
};

// One choice of the account filter.
struct MessagingAccountOption {
    QString key; // "facebook:<page id>", "whatsapp:user"
    QString label;
    QString platform; // upper-case platform of the account
};

struct MessagingInboxState {
    // The live messaging accounts of both categories.
    Loadable<QList<SMAccount>> accountsLoad;
    QStringList selectedPlatforms; // in selection order
    QStringList selectedAccountKeys; // in selection order
    // The conversations of every account asked, merged newest first as
    // each account answers; loaded from the first answer on.
    Loadable<QList<SocialConversation>> conversationsLoad;

    const QList<SMAccount>& accounts() const { return accountsLoad.valueOrEmpty(); }
    // Loading until the first answer, and while the accounts load again.
    bool loadingAccounts() const { return !accountsLoad.isSettled(); }
    const QList<SocialConversation>& conversations() const { return conversationsLoad.valueOrEmpty(); }
    bool loadingConversations() const { return conversationsLoad.isLoading(); }
};

// The direct-message inbox: the accounts of both categories, then every
// account's conversations at once, merged as they arrive while their load
// is the newest; a per-account cache of 60 seconds lives with the view model.
class MessagingInboxViewModel : public StateViewModel<MessagingInboxState> {
    Q_OBJECT
public:
    static constexpr int cacheSeconds = 60;

    explicit MessagingInboxViewModel(MessagingServices services, QObject* parent = nullptr);

    static const QList<MessagingPlatform>& platforms();
    static std::optional<MessagingPlatform> platform(const QString& key);

    // The first load (refresh false) and pull to refresh / Retry (true:
    // empties the cache first).
    void loadAccounts(bool refresh = false);
    void togglePlatform(const QString& key);
    void toggleAccount(const QString& key);
    void open(const SocialConversation& conversation) const;

    bool isUnsupportedSelected() const;
    QString comingSoonText() const; // "Twitter and Telegram messaging coming soon"
    QList<SocialConversation> visibleConversations() const;
    QString platformFilterLabel() const;
    QList<MessagingAccountOption> accountOptions() const;
    QString accountFilterLabel() const;
    std::optional<QString> accountLabelFor(const SocialConversation& conversation) const;
    bool showsPlatformIcon() const; // on rows: no filter or more than one platform
    QString ageOf(const SocialConversation& conversation) const; // "" without a readable time

    static QString accountKeyOf(const SocialConversation& conversation);
    static QString threadRoute(const SocialConversation& conversation);

    // The "messaging.list" snapshot's items and summary.
    static Json snapshotItem(const SocialConversation& conversation);
    static QString snapshotSummary(const QList<SocialConversation>& visible);

    int cachedAccounts() const { return int(_cache.size()); }

private:
    struct CacheEntry {
        QList<SocialConversation> conversations;
        QDateTime fetchedAt;
    };
    struct Load; // the shared collection of one conversation load

    QCoro::Task<> doLoadAccounts(bool refresh);
    void loadConversations();
    QCoro::Task<> fetchAccount(SMAccount account, std::shared_ptr<Load> load);
    QCoro::Task<> fetchInbox(std::shared_ptr<Load> load);
    void finishFetch(const std::shared_ptr<Load>& load);
    void merge(const QList<SocialConversation>& collection, LoadState::Ticket ticket);
    bool isFresh(const QString& cacheKey) const;
    QString accountLabelForKey(const QString& key) const;
    static QString cacheKeyOf(const SMAccount& account);
    static QString accountKeyOf(const SMAccount& account);
    static QString describe(const QList<SMAccount>& accounts);

    MessagingServices _services;
    QHash<QString, CacheEntry> _cache;
    quint64 _cacheEpoch = 0; // counts the refreshes that emptied the cache
};
