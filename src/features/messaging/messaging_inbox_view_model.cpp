#include "features/messaging/messaging_inbox_view_model.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "data/direct_messages/message_times.h"

#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <exception>
#include <vector>

namespace {

const QString whatsAppKey = QStringLiteral("whatsapp:user");

bool isLive(const QString& upperPlatform)
{
    const std::optional<MessagingPlatform> p = MessagingInboxViewModel::platform(upperPlatform);
    return p && p->live;
}

bool isWhatsApp(const QString& platform)
{
    return platform.toUpper() == QLatin1String("WHATSAPP");
}

const Json* metadataMember(const SMAccount& account, const char* key)
{
    if (!account.metadata)
        return nullptr;
    return json::find(*account.metadata, key);
}

std::optional<QString> firstPhone(const SMAccount& account)
{
    const Json* phones = metadataMember(account, "phoneNumbers");
    if (!phones || !phones->is_array() || phones->empty())
        return std::nullopt;
    return json::lenientString(phones->front(), "displayPhoneNumber");
}

// The first WhatsApp account's first phone, else its display name.
std::optional<QString> whatsAppLabel(const QList<SMAccount>& accounts)
{
    for (const SMAccount& account : accounts) {
        if (!isWhatsApp(account.platform))
            continue;
        if (std::optional<QString> phone = firstPhone(account))
            return phone;
        return account.displayName;
    }
    return std::nullopt;
}

const SMAccount* accountWithUserId(const QList<SMAccount>& accounts, const QString& userId)
{
    for (const SMAccount& account : accounts) {
        if (account.platformUserId && *account.platformUserId == userId)
            return &account;
    }
    return nullptr;
}

QString encoded(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString bracketed(const QStringList& items)
{
    return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

struct MessagingInboxViewModel::Load {
    LoadState::Ticket ticket = 0;
    QList<SocialConversation> collection;
    int pending = 0;
};

MessagingInboxViewModel::MessagingInboxViewModel(MessagingServices services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
{ }

const QList<MessagingPlatform>& MessagingInboxViewModel::platforms()
{
    static const QList<MessagingPlatform> table {
        { QStringLiteral("FACEBOOK"), QStringLiteral("Messenger"), QStringLiteral("facebook"), true },
        { QStringLiteral("INSTAGRAM"), QStringLiteral("Instagram"), QStringLiteral("instagram"), true },
        { QStringLiteral("TWITTER"), QStringLiteral("Twitter"), QStringLiteral("x"), false },
        { QStringLiteral("WHATSAPP"), QStringLiteral("WhatsApp"), QStringLiteral("whatsapp"), true },
        { QStringLiteral("TELEGRAM"), QStringLiteral("Telegram"), QStringLiteral("telegram"), false },
    };
    return table;
}

std::optional<MessagingPlatform> MessagingInboxViewModel::platform(const QString& key)
{
    for (const MessagingPlatform& p : platforms()) {
        if (p.key == key)
            return p;
    }
    return std::nullopt;
}

void MessagingInboxViewModel::loadAccounts(bool refresh)
{
    runDetached(doLoadAccounts(refresh));
}

QCoro::Task<> MessagingInboxViewModel::doLoadAccounts(bool refresh)
{
    if (refresh) {
        _cache.clear();
        ++_cacheEpoch; // answers still on their way from before go unstored
    }
    const LoadState::Ticket ticket = _state.accountsLoad.begin();
    Q_EMIT changed();

    QPointer<MessagingInboxViewModel> self(this);
    const MessagingServices services = _services;
    const QString social = QStringLiteral("SOCIAL");
    const QString whatsApp = QStringLiteral("WHATSAPP");
    // Both categories are asked at once; each failure is caught so that the
    // other request is still awaited.
    QCoro::Task<QList<SMAccount>> socialTask = services.fetchAccounts(social);
    QCoro::Task<QList<SMAccount>> whatsAppTask = services.fetchAccounts(whatsApp);
    QList<SMAccount> all;
    bool failed = false;
    try {
        all += co_await std::move(socialTask);
    } catch (...) {
        failed = true;
    }
    try {
        all += co_await std::move(whatsAppTask);
    } catch (...) {
        failed = true;
    }
    // The answer of a load that a newer one (a refresh) overtook is dropped.
    if (!self || !_state.accountsLoad.isCurrent(ticket))
        co_return;
    if (failed) {
        _state.accountsLoad.fail(QStringLiteral("Failed to load accounts"));
        Q_EMIT changed();
        co_return;
    }
    _services.log(QStringLiteral("info"), QStringLiteral("All accounts: ") + describe(all));
    QList<SMAccount> kept;
    for (const SMAccount& account : all) {
        const QString upper = account.platform.toUpper();
        if (!isLive(upper))
            continue;
        if (upper == QLatin1String("FACEBOOK") && metadataMember(account, "pages"))
            continue; // a Facebook user: its Pages are accounts of their own
        kept.append(account);
    }
    _services.log(QStringLiteral("info"), QStringLiteral("Filtered messaging accounts: ") + describe(kept));
    _state.accountsLoad.set(kept);
    Q_EMIT changed();
    loadConversations();
}

void MessagingInboxViewModel::loadConversations()
{
    const bool unsupported = isUnsupportedSelected();
    const QStringList& filter = _state.selectedPlatforms;
    QList<SMAccount> toLoad;
    for (const SMAccount& account : _state.accounts()) {
        if (filter.isEmpty() || filter.contains(account.platform.toUpper()))
            toLoad.append(account);
    }
    const bool includeInbox = filter.isEmpty() || filter.contains(QStringLiteral("WHATSAPP"));
    const bool asksNothing = unsupported || (toLoad.isEmpty() && !includeInbox);
    bool allFresh = !includeInbox || isFresh(whatsAppKey);
    for (const SMAccount& account : toLoad) {
        if (!account.platformUserId || isWhatsApp(account.platform) || !isFresh(cacheKeyOf(account)))
            allFresh = false;
    }
    // Every load overtakes the one before, whether or not it asks anything.
    // One that waits for an answer empties the list and shows that it
    // loads; one served from the cache alone replaces the list at once.
    const bool waits = !asksNothing && !allFresh;
    const LoadState::Ticket ticket = _state.conversationsLoad.begin(waits ? LoadRun::marked : LoadRun::quiet);
    _services.log(QStringLiteral("info"),
        QStringLiteral("Loading conversations for platforms: %1, isUnsupported: %2 (gen=%3)")
            .arg(bracketed(_state.selectedPlatforms),
                unsupported ? QStringLiteral("true") : QStringLiteral("false"))
            .arg(ticket));
    if (unsupported) {
        _services.log(QStringLiteral("warn"),
            QStringLiteral("All selected platforms are unsupported, showing coming soon"));
    }
    if (asksNothing) {
        _state.conversationsLoad.set({});
        Q_EMIT changed();
        return;
    }
    if (waits) {
        if (std::optional<QList<SocialConversation>>& shown = _state.conversationsLoad.value())
            shown->clear();
        Q_EMIT changed();
    }

    auto load = std::make_shared<Load>();
    load->ticket = ticket;
    load->pending = 1; // held until every fetch has started
    for (const SMAccount& account : toLoad) {
        if (!account.platformUserId || isWhatsApp(account.platform))
            continue;
        ++load->pending;
        runDetached(fetchAccount(account, load));
    }
    if (includeInbox) {
        ++load->pending;
        runDetached(fetchInbox(load));
    }
    finishFetch(load);
}

QCoro::Task<> MessagingInboxViewModel::fetchAccount(SMAccount account, std::shared_ptr<Load> load)
{
    QPointer<MessagingInboxViewModel> self(this);
    const QString key = cacheKeyOf(account);
    QList<SocialConversation> conversations;
    bool ok = true;
    if (isFresh(key)) {
        conversations = _cache.value(key).conversations;
    } else {
        const QString upper = account.platform.toUpper();
        QString pageId = account.platformUserId.value_or(QString());
        std::optional<QString> igAccountId;
        bool skip = false;
        if (upper == QLatin1String("INSTAGRAM")) {
            const std::optional<QString> linked = account.metadata
                ? json::lenientString(*account.metadata, "linkedFacebookPageId")
                : std::nullopt;
            if (!linked || linked->isEmpty()) {
                debugPrint(QStringLiteral("[MessagingPage] IG account ") + pageId
                    + QStringLiteral(" has no linkedFacebookPageId \u2014 skipping"));
                skip = true;
            } else {
                igAccountId = pageId;
                pageId = *linked;
            }
        }
        if (!skip) {
            const QString platform = account.platform.toLower();
            const MessagingServices services = _services;
            const quint64 epoch = _cacheEpoch;
            try {
                conversations = co_await services.fetchSocial(platform, pageId, igAccountId);
                if (self && epoch == _cacheEpoch)
                    _cache.insert(key, CacheEntry { conversations, _services.currentTime() });
            } catch (...) {
                ok = false;
                if (self) {
                    _services.log(QStringLiteral("error"),
                        QStringLiteral("Error loading conversations for ") + account.platform
                            + QStringLiteral(": ") + describeException(std::current_exception()));
                }
            }
        }
    }
    if (!self)
        co_return;
    if (ok && _state.conversationsLoad.isCurrent(load->ticket)) {
        load->collection += conversations;
        merge(load->collection, load->ticket);
    }
    finishFetch(load);
}

QCoro::Task<> MessagingInboxViewModel::fetchInbox(std::shared_ptr<Load> load)
{
    QPointer<MessagingInboxViewModel> self(this);
    QList<SocialConversation> conversations;
    bool ok = true;
    if (isFresh(whatsAppKey)) {
        conversations = _cache.value(whatsAppKey).conversations;
    } else {
        const MessagingServices services = _services;
        const quint64 epoch = _cacheEpoch;
        try {
            conversations = co_await services.fetchWhatsApp();
            if (self && epoch == _cacheEpoch)
                _cache.insert(whatsAppKey, CacheEntry { conversations, _services.currentTime() });
        } catch (...) {
            ok = false;
            if (self) {
                _services.log(QStringLiteral("error"),
                    QStringLiteral("Error loading WhatsApp conversations: ")
                        + describeException(std::current_exception()));
            }
        }
    }
    if (!self)
        co_return;
    if (ok && _state.conversationsLoad.isCurrent(load->ticket)) {
        load->collection += conversations;
        merge(load->collection, load->ticket);
    }
    finishFetch(load);
}

void MessagingInboxViewModel::finishFetch(const std::shared_ptr<Load>& load)
{
    if (--load->pending == 0)
        merge(load->collection, load->ticket);
}

void MessagingInboxViewModel::merge(const QList<SocialConversation>& collection, LoadState::Ticket ticket)
{
    if (!_state.conversationsLoad.isCurrent(ticket))
        return;
    // Each time is read once, not at every comparison.
    std::vector<std::pair<qint64, qsizetype>> order;
    order.reserve(std::size_t(collection.size()));
    for (qsizetype i = 0; i < collection.size(); ++i)
        order.emplace_back(collection.at(i).sortTime().toMSecsSinceEpoch(), i);
    std::stable_sort(
        order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<SocialConversation> sorted;
    sorted.reserve(collection.size());
    for (const auto& [time, index] : order)
        sorted.append(collection.at(index));
    _state.conversationsLoad.set(std::move(sorted));
    Q_EMIT changed();
}

bool MessagingInboxViewModel::isFresh(const QString& cacheKey) const
{
    const auto it = _cache.constFind(cacheKey);
    if (it == _cache.constEnd())
        return false;
    return it->fetchedAt.secsTo(_services.currentTime()) < cacheSeconds;
}

void MessagingInboxViewModel::togglePlatform(const QString& key)
{
    QStringList& selected = _state.selectedPlatforms;
    if (selected.contains(key))
        selected.removeAll(key);
    else
        selected.append(key);
    if (!selected.isEmpty()) {
        QStringList kept;
        for (const QString& accountKey : _state.selectedAccountKeys) {
            if (accountKey == whatsAppKey) {
                if (selected.contains(QStringLiteral("WHATSAPP")))
                    kept.append(accountKey);
                continue;
            }
            const int colon = accountKey.indexOf(QLatin1Char(':'));
            if (colon < 0 || selected.contains(accountKey.left(colon).toUpper()))
                kept.append(accountKey);
        }
        _state.selectedAccountKeys = kept;
    }
    Q_EMIT changed();
    loadConversations();
}

void MessagingInboxViewModel::toggleAccount(const QString& key)
{
    QStringList& selected = _state.selectedAccountKeys;
    if (selected.contains(key))
        selected.removeAll(key);
    else
        selected.append(key);
    Q_EMIT changed();
}

void MessagingInboxViewModel::open(const SocialConversation& conversation) const
{
    _services.open(threadRoute(conversation));
}

bool MessagingInboxViewModel::isUnsupportedSelected() const
{
    if (_state.selectedPlatforms.isEmpty())
        return false;
    return std::none_of(_state.selectedPlatforms.cbegin(), _state.selectedPlatforms.cend(), isLive);
}

QString MessagingInboxViewModel::comingSoonText() const
{
    QStringList labels;
    for (const QString& key : _state.selectedPlatforms) {
        if (isLive(key))
            continue;
        const std::optional<MessagingPlatform> p = platform(key);
        labels.append(p ? p->label : key);
    }
    return labels.join(QStringLiteral(" and ")) + QStringLiteral(" messaging coming soon");
}

QList<SocialConversation> MessagingInboxViewModel::visibleConversations() const
{
    if (_state.selectedAccountKeys.isEmpty())
        return _state.conversations();
    QList<SocialConversation> out;
    for (const SocialConversation& c : _state.conversations()) {
        if (_state.selectedAccountKeys.contains(accountKeyOf(c)))
            out.append(c);
    }
    return out;
}

QString MessagingInboxViewModel::platformFilterLabel() const
{
    const QStringList& selected = _state.selectedPlatforms;
    if (selected.isEmpty())
        return QStringLiteral("All platforms");
    if (selected.size() == 1) {
        const std::optional<MessagingPlatform> p = platform(selected.first());
        return p ? p->label : selected.first();
    }
    return QString::number(selected.size()) + QStringLiteral(" platforms");
}

QList<MessagingAccountOption> MessagingInboxViewModel::accountOptions() const
{
    QStringList considered = _state.selectedPlatforms;
    if (considered.isEmpty()) {
        for (const MessagingPlatform& p : platforms()) {
            if (p.live)
                considered.append(p.key);
        }
    }
    QList<MessagingAccountOption> options;
    bool hasWhatsApp = false;
    for (const SMAccount& account : _state.accounts()) {
        const QString upper = account.platform.toUpper();
        if (!considered.contains(upper) || !account.platformUserId)
            continue;
        if (upper == QLatin1String("WHATSAPP")) {
            if (hasWhatsApp)
                continue;
            hasWhatsApp = true;
            QString label
                = firstPhone(account).value_or(account.displayName.value_or(QStringLiteral("WhatsApp")));
            options.append({ whatsAppKey, label, upper });
            continue;
        }
        options.append(
            { accountKeyOf(account), account.displayName.value_or(*account.platformUserId), upper });
    }
    if (considered.contains(QStringLiteral("WHATSAPP")) && !hasWhatsApp)
        options.append({ whatsAppKey, QStringLiteral("WhatsApp"), QStringLiteral("WHATSAPP") });
    return options;
}

QString MessagingInboxViewModel::accountFilterLabel() const
{
    const QStringList& selected = _state.selectedAccountKeys;
    if (selected.isEmpty())
        return QStringLiteral("All accounts");
    if (selected.size() == 1)
        return accountLabelForKey(selected.first());
    return QString::number(selected.size()) + QStringLiteral(" accounts");
}

QString MessagingInboxViewModel::accountLabelForKey(const QString& key) const
{
    if (key == whatsAppKey) {
        for (const SMAccount& account : _state.accounts()) {
            if (isWhatsApp(account.platform))
                return firstPhone(account).value_or(account.displayName.value_or(QStringLiteral("WhatsApp")));
        }
        return QStringLiteral("WhatsApp");
    }
    const int colon = key.indexOf(QLatin1Char(':'));
    const QString userId = colon < 0 ? key : key.mid(colon + 1);
    if (const SMAccount* account = accountWithUserId(_state.accounts(), userId)) {
        if (account->displayName)
            return *account->displayName;
        if (account->username)
            return *account->username;
    }
    return QStringLiteral("All accounts");
}

std::optional<QString> MessagingInboxViewModel::accountLabelFor(const SocialConversation& conversation) const
{
    if (isWhatsApp(conversation.platform))
        return whatsAppLabel(_state.accounts());
    const QString userId = conversation.sourceIgAccountId.value_or(conversation.pageId);
    if (const SMAccount* account = accountWithUserId(_state.accounts(), userId))
        return account->displayName ? account->displayName : account->username;
    return std::nullopt;
}

bool MessagingInboxViewModel::showsPlatformIcon() const
{
    return _state.selectedPlatforms.size() != 1;
}

QString MessagingInboxViewModel::ageOf(const SocialConversation& conversation) const
{
    if (!conversation.updatedTime)
        return {};
    const std::optional<QDateTime> time = json::parseDateTime(*conversation.updatedTime);
    if (!time)
        return {};
    return message_times::inboxAge(*time, _services.currentTime());
}

QString MessagingInboxViewModel::accountKeyOf(const SocialConversation& conversation)
{
    if (isWhatsApp(conversation.platform))
        return whatsAppKey;
    return conversation.platform.toLower() + QLatin1Char(':')
        + conversation.sourceIgAccountId.value_or(conversation.pageId);
}

QString MessagingInboxViewModel::accountKeyOf(const SMAccount& account)
{
    return account.platform.toLower() + QLatin1Char(':') + account.platformUserId.value_or(QString());
}

QString MessagingInboxViewModel::cacheKeyOf(const SMAccount& account)
{
    return account.platform + QLatin1Char(':') + account.platformUserId.value_or(QString());
}

QString MessagingInboxViewModel::threadRoute(const SocialConversation& c)
{
    QString route = QStringLiteral("/messaging/") + encoded(c.id) + QStringLiteral("?platform=")
        + encoded(c.platform) + QStringLiteral("&pageId=") + encoded(c.pageId);
    if (const std::optional<QString> recipient = c.recipientId())
        route += QStringLiteral("&recipientId=") + encoded(*recipient);
    if (c.sourceIgAccountId)
        route += QStringLiteral("&igAccountId=") + encoded(*c.sourceIgAccountId);
    route += QStringLiteral("&name=") + encoded(c.displayName());
    return route;
}

Json MessagingInboxViewModel::snapshotItem(const SocialConversation& c)
{
    Json item = Json::object();
    item["id"] = json::toStd(c.id);
    item["platform"] = json::toStd(c.platform);
    if (!c.participants.isEmpty()) {
        Json names = Json::array();
        for (const SocialParticipant& p : c.participants)
            names.push_back(json::toStd(p.name));
        item["with"] = names;
    }
    if (c.snippet && !c.snippet->trimmed().isEmpty())
        item["lastMessage"] = json::toStd(*c.snippet);
    item["unread"] = c.unreadCount;
    return item;
}

QString MessagingInboxViewModel::snapshotSummary(const QList<SocialConversation>& visible)
{
    if (visible.isEmpty())
        return QStringLiteral("No conversations to show.");
    qint64 unread = 0;
    for (const SocialConversation& c : visible)
        unread += c.unreadCount;
    if (unread == 0)
        return QString::number(visible.size()) + QStringLiteral(" conversations");
    return QStringLiteral("%1 conversations, %2 unread").arg(visible.size()).arg(unread);
}

QString MessagingInboxViewModel::describe(const QList<SMAccount>& accounts)
{
    QStringList items;
    for (const SMAccount& account : accounts)
        items.append(account.platform + QLatin1Char('(') + account.platformUserId.value_or(QString())
            + QLatin1Char(')'));
    return bracketed(items);
}
