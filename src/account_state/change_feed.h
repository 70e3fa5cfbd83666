#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>

// What kind of record a write changed. A page subscribes to the kinds it
// shows.
enum class ChangeKind {
    contact, // a contact created, edited or deleted
    contactList, // a contact list created, edited or deleted, or its members changed
    goal,
    sourceAdapter,
    subject,
    playbook, // a playbook set up, edited or taken from the library
    followUpPlan, // a follow-up plan taken from the library
    note,
    task,
    tracker, // a tracker added; the id is its type ("news", "facebook"...)
    supportedLeader, // the support given to a leader saved or withdrawn
    dashboardConfig, // the areas the dashboard shows
};

// What the write did to the record.
enum class ChangeWhat { created, updated, deleted };

struct Change {
    ChangeKind kind = ChangeKind::contact;
    // The record's id; empty when the write named no single record (the
    // assistant's "goals changed").
    QString id;
    ChangeWhat what = ChangeWhat::updated;

    bool operator==(const Change&) const = default;
};

// What one turn of the event loop brought of the kinds a subscriber
// follows, in the order published, each change once.
struct ChangeBatch {
    QList<Change> changes;

    bool has(ChangeKind kind) const;
    // Whether a change of `kind` names `id`, or names no record (and so
    // may be any).
    bool touches(ChangeKind kind, const QString& id) const;
    bool deleted(ChangeKind kind, const QString& id) const;
    // The ids of `kind` changed by `what`.
    QStringList ids(ChangeKind kind, ChangeWhat what) const;
};

// The account scope's feed of changes: a service or view model publishes
// {kind, id, what} after each write it made; the feed gathers what was
// published during one turn of the event loop and then tells each
// subscriber once, with everything of the kinds it follows. Owned by the
// account scope (AccountScope::current().get<ChangeFeed>()), so a team
// switch or a sign-out ends it with its subscriptions and anything not yet
// told; a page made afterwards subscribes to the new scope's feed.
// User-interface thread only.
//
//     ChangeFeed::current().subscribe(this, { ChangeKind::contact },
//         [this](const ChangeBatch&) { refresh(); });
//     ...
//     co_await service.deleteContact(id);
//     ChangeFeed::current().publish(ChangeKind::contact, id, ChangeWhat::deleted, this);
class ChangeFeed : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const ChangeBatch&)>;

    ChangeFeed() = default;
    ~ChangeFeed() override;

    // The current account scope's feed.
    static ChangeFeed& current();

    // Tells the subscribers of `kind`, at the end of this turn. `origin`,
    // the object that wrote (and shows the write already), is not told of
    // this change.
    void publish(ChangeKind kind, QString id, ChangeWhat what, const QObject* origin = nullptr);

    // Calls `handler` once per turn in which a change of one of `kinds`
    // was published (by another than `receiver`), with all of them, while
    // `receiver` and this feed live.
    void subscribe(QObject* receiver, std::initializer_list<ChangeKind> kinds, Handler handler);

    // Publishes what is pending now instead of at the end of the turn.
    void flush();

private:
    struct Pending {
        Change change;
        const QObject* origin;
    };
    struct Subscription {
        QPointer<QObject> receiver;
        QList<ChangeKind> kinds;
        Handler handler;
    };

    QList<Pending> _pending;
    QList<Subscription> _subscriptions;
    bool _scheduled = false;
};
