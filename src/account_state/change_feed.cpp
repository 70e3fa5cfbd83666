#include "account_state/change_feed.h"

#include "account_state/account_scope.h"

#include <QTimer>

bool ChangeBatch::has(ChangeKind kind) const
{
    for (const Change& change : changes)
        if (change.kind == kind)
            return true;
    return false;
}

bool ChangeBatch::touches(ChangeKind kind, const QString& id) const
{
    for (const Change& change : changes)
        if (change.kind == kind && (change.id.isEmpty() || change.id == id))
            return true;
    return false;
}

bool ChangeBatch::deleted(ChangeKind kind, const QString& id) const
{
    for (const Change& change : changes)
        if (change.kind == kind && change.what == ChangeWhat::deleted && change.id == id)
            return true;
    return false;
}

QStringList ChangeBatch::ids(ChangeKind kind, ChangeWhat what) const
{
    QStringList out;
    for (const Change& change : changes)
        if (change.kind == kind && change.what == what && !change.id.isEmpty() && !out.contains(change.id))
            out.append(change.id);
    return out;
}

ChangeFeed::~ChangeFeed() = default;

ChangeFeed& ChangeFeed::current()
{
    return AccountScope::current().get<ChangeFeed>();
}

void ChangeFeed::publish(ChangeKind kind, QString id, ChangeWhat what, const QObject* origin)
{
    const Change change { kind, std::move(id), what };
    bool merged = false;
    for (Pending& pending : _pending) {
        if (pending.change == change) {
            // Published twice this turn: told once, to everyone unless the
            // same object wrote both times.
            if (pending.origin != origin)
                pending.origin = nullptr;
            merged = true;
            break;
        }
    }
    if (!merged)
        _pending.append(Pending { change, origin });
    if (!_scheduled) {
        _scheduled = true;
        QTimer::singleShot(0, this, &ChangeFeed::flush);
    }
}

void ChangeFeed::subscribe(QObject* receiver, std::initializer_list<ChangeKind> kinds, Handler handler)
{
    if (!receiver || !handler)
        return;
    _subscriptions.append(
        Subscription { QPointer<QObject>(receiver), QList<ChangeKind>(kinds), std::move(handler) });
}

void ChangeFeed::flush()
{
    _scheduled = false;
    if (_pending.isEmpty())
        return;
    const QList<Pending> pending = std::exchange(_pending, {});
    // A handler may subscribe more, or end pages that subscribed: walk the
    // subscriptions as they stood and skip those gone meanwhile.
    const QList<Subscription> subscriptions = _subscriptions;
    QPointer<ChangeFeed> self(this);
    for (const Subscription& subscription : subscriptions) {
        if (!self)
            return;
        if (!subscription.receiver)
            continue;
        ChangeBatch batch;
        for (const Pending& one : pending)
            if (subscription.kinds.contains(one.change.kind) && one.origin != subscription.receiver.data())
                batch.changes.append(one.change);
        if (!batch.changes.isEmpty())
            subscription.handler(batch);
    }
    if (!self)
        return;
    _subscriptions.removeIf([](const Subscription& subscription) { return !subscription.receiver; });
}
