#include "features/inbox/emails_view_model.h"

#include "base/async.h"
#include "base/url_utils.h"
#include "data/direct_messages/message_times.h"

namespace {

const QString attentionClass = QStringLiteral("needs_operator");

} // namespace

EmailsViewModel::EmailsViewModel(InboxServices services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
{ }

const QList<MailboxKind>& EmailsViewModel::mailboxKinds()
{
    static const QList<MailboxKind> kinds {
        { QStringLiteral("GMAIL"), QStringLiteral("Gmail"), QStringLiteral("google_workspace") },
        { QStringLiteral("OUTLOOK"), QStringLiteral("Outlook"), QStringLiteral("microsoft") },
    };
    return kinds;
}

std::optional<QString> EmailsViewModel::classification() const
{
    return _state.attentionOnly ? std::optional(attentionClass) : std::nullopt;
}

std::optional<QString> EmailsViewModel::provider() const
{
    if (_state.kinds.size() != 1)
        return std::nullopt;
    for (const MailboxKind& k : mailboxKinds()) {
        if (k.kind == _state.kinds.first())
            return k.provider;
    }
    return std::nullopt;
}

void EmailsViewModel::load(bool skeleton)
{
    runDetached(doLoad(skeleton));
}

QCoro::Task<> EmailsViewModel::doLoad(bool skeleton)
{
    const LoadState::Ticket ticket = _state.load.begin(skeleton ? LoadRun::marked : LoadRun::quiet);
    _firstPage = ticket;
    _state.olderPage.reset();
    if (skeleton) {
        _state.threads.clear();
        _state.nextCursor.reset();
    }
    Q_EMIT changed();
    QPointer<EmailsViewModel> self(this);
    const InboxServices services = _services;
    const std::optional<QString> classificationValue = classification();
    const std::optional<QString> providerValue = provider();
    const std::optional<QString> noCursor;
    InboxThreadList result;
    bool failed = false;
    try {
        result = co_await services.fetchThreads(classificationValue, providerValue, noCursor);
    } catch (...) {
        failed = true;
    }
    if (!self || !_state.load.isCurrent(ticket))
        co_return;
    if (failed) {
        // The rows and cursor on show stay; with none, the error takes the list's place.
        if (_state.threads.isEmpty()) {
            _state.load.fail(QStringLiteral("I couldn't load your mail just now."));
        } else {
            _state.load.set({});
            _services.showSnack(
                QStringLiteral("I couldn't refresh your mail just now. Try again in a moment."));
        }
        Q_EMIT changed();
        co_return;
    }
    _state.load.set({});
    _state.threads = result.items;
    _state.nextCursor = result.nextCursor;
    _state.hotWindowDays = result.hotWindowDays;
    Q_EMIT changed();
}

void EmailsViewModel::loadMore()
{
    if (_state.loadingMore() || !_state.nextCursor)
        return;
    runDetached(doLoadMore());
}

QCoro::Task<> EmailsViewModel::doLoadMore()
{
    // An older page belongs to the newest first page: a newer load drops it.
    const LoadState::Ticket ticket = _firstPage;
    const LoadState::Ticket older = _state.olderPage.begin();
    Q_EMIT changed();
    QPointer<EmailsViewModel> self(this);
    const InboxServices services = _services;
    const std::optional<QString> classificationValue = classification();
    const std::optional<QString> providerValue = provider();
    const std::optional<QString> cursor = _state.nextCursor;
    InboxThreadList result;
    bool failed = false;
    try {
        result = co_await services.fetchThreads(classificationValue, providerValue, cursor);
    } catch (...) {
        failed = true;
    }
    if (!self || !_state.load.isCurrent(ticket) || !_state.olderPage.isCurrent(older))
        co_return;
    if (failed) {
        const QString text = QStringLiteral("I couldn't load older mail just now. Try again in a moment.");
        _state.olderPage.fail(text);
        _services.showSnack(text);
        Q_EMIT changed();
        co_return;
    }
    _state.olderPage.set({});
    _state.threads += result.items;
    _state.nextCursor = result.nextCursor;
    Q_EMIT changed();
}

void EmailsViewModel::checkForNewMail()
{
    if (_state.checking())
        return;
    runDetached(doCheck());
}

QCoro::Task<> EmailsViewModel::doCheck()
{
    _state.mailCheck.begin();
    Q_EMIT changed();
    QPointer<EmailsViewModel> self(this);
    const InboxServices services = _services;
    std::optional<int> count;
    try {
        count = co_await services.askResync();
    } catch (...) { }
    if (!self)
        co_return;
    if (!count) {
        const QString text = QStringLiteral("I couldn't reach your mail just now. Try again in a moment.");
        _state.mailCheck.fail(text);
        _services.showSnack(text);
    } else if (*count == 0) {
        _services.showSnack(QStringLiteral("No mailbox connected yet. Connect one in Setup."));
        _state.mailCheck.set({});
    } else {
        co_await doLoad(false);
        if (!self)
            co_return;
        _state.mailCheck.set({});
    }
    Q_EMIT changed();
}

void EmailsViewModel::toggleKind(const QString& kind)
{
    if (_state.kinds.contains(kind))
        _state.kinds.removeAll(kind);
    else
        _state.kinds.append(kind);
    load(true);
}

void EmailsViewModel::setAttentionOnly(bool attentionOnly)
{
    if (attentionOnly == _state.attentionOnly)
        return;
    _state.attentionOnly = attentionOnly;
    load(true);
}

void EmailsViewModel::open(const EmailThread& thread) const
{
    _services.open(threadRoute(thread));
}

void EmailsViewModel::connectAccount() const
{
    _services.open(QStringLiteral("/settings/accounts"));
}

QString EmailsViewModel::threadRoute(const EmailThread& thread)
{
    if (thread.pendingActionId)
        return QStringLiteral("/pending-action/") + url_utils::pathSegment(*thread.pendingActionId);
    return QStringLiteral("/emails/") + url_utils::pathSegment(thread.threadKey);
}

QString EmailsViewModel::mailboxLabel() const
{
    if (_state.kinds.isEmpty())
        return QStringLiteral("All accounts");
    if (_state.kinds.size() == 1) {
        for (const MailboxKind& k : mailboxKinds()) {
            if (k.kind == _state.kinds.first())
                return k.label;
        }
        return _state.kinds.first();
    }
    return QString::number(_state.kinds.size()) + QStringLiteral(" accounts");
}

bool EmailsViewModel::filtered() const
{
    return _state.attentionOnly || !_state.kinds.isEmpty();
}

QString EmailsViewModel::windowNote() const
{
    return QStringLiteral(
        "Showing the last %1 days. Older mail stays in your email account \u2014 it just is not "
        "kept here.")
        .arg(_state.hotWindowDays);
}

QString EmailsViewModel::emptyTitle() const
{
    return filtered() ? QStringLiteral("Nothing matches these filters")
                      : QStringLiteral("No emails here yet");
}

QString EmailsViewModel::emptyText() const
{
    if (filtered())
        return QStringLiteral("Try widening the filters above.");
    return QStringLiteral("Connect Gmail or Outlook and your mail from the last %1 days will show up here.")
        .arg(_state.hotWindowDays);
}

QString EmailsViewModel::ageOf(const EmailThread& thread) const
{
    return message_times::mailAge(thread.receivedAt, _services.currentTime());
}

QStringList EmailsViewModel::tagsOf(const EmailThread& thread)
{
    QStringList tags;
    if (thread.pendingActionId)
        tags.append(QStringLiteral("Reply ready for you"));
    if (thread.messageCount > 1)
        tags.append(QString::number(thread.messageCount) + QStringLiteral(" messages"));
    if (thread.hasAttachments)
        tags.append(QStringLiteral("Attachment"));
    return tags;
}

Json EmailsViewModel::snapshotItem(const EmailThread& thread)
{
    Json item = Json::object();
    item["from"] = json::toStd(thread.displayFrom());
    item["subject"] = json::toStd(thread.subject);
    item["platform"] = json::toStd(thread.platform);
    item["receivedAt"]
        = json::toStd(thread.receivedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    if (thread.snippet && !thread.snippet->trimmed().isEmpty())
        item["preview"] = json::toStd(*thread.snippet);
    item["needsAttention"] = thread.needsAttention;
    item["awaitingApproval"] = thread.pendingActionId.has_value();
    return item;
}

QString EmailsViewModel::snapshotSummary(const QList<EmailThread>& threads)
{
    if (threads.isEmpty())
        return QStringLiteral("No emails to show.");
    qsizetype attention = 0;
    for (const EmailThread& t : threads)
        attention += t.needsAttention ? 1 : 0;
    if (attention == 0)
        return QString::number(threads.size()) + QStringLiteral(" conversations");
    return QStringLiteral("%1 conversations, %2 wanting attention").arg(threads.size()).arg(attention);
}

QList<Json> EmailsViewModel::snapshotItems() const
{
    QList<Json> items;
    if (_state.loading())
        return items;
    for (const EmailThread& t : _state.threads)
        items.append(snapshotItem(t));
    return items;
}
