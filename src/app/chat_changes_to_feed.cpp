#include "app/chat_changes_to_feed.h"

#include "account_state/change_feed.h"

namespace {

void publish(ChangeKind kind, const QStringList& ids)
{
    ChangeFeed& feed = ChangeFeed::current();
    if (ids.isEmpty()) {
        feed.publish(kind, QString(), ChangeWhat::updated);
        return;
    }
    for (const QString& id : ids)
        feed.publish(kind, id, ChangeWhat::updated);
}

} // namespace

void ChatChangesToFeed::notifyGoalsChanged(const QStringList& ids)
{
    publish(ChangeKind::goal, ids);
}

void ChatChangesToFeed::notifySourceAdaptersChanged(const QStringList& ids)
{
    publish(ChangeKind::sourceAdapter, ids);
}

void ChatChangesToFeed::notifySubjectsChanged(const QStringList& ids)
{
    publish(ChangeKind::subject, ids);
}
