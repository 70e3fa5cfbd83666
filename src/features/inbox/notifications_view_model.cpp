#include "features/inbox/notifications_view_model.h"

#include "base/async.h"
#include "notifications/notification_inbox.h"
#include "notifications/notification_service.h"

#include <QPointer>

NotificationsViewModel::NotificationsViewModel(InboxServices services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
{ }

void NotificationsViewModel::load()
{
    runDetached(doLoad());
}

namespace {

// The fetch, its failure written to the log whether or not a newer load
// overtook it.
QCoro::Task<QList<NotificationModel>> fetchLogged(InboxServices services, QStringList types)
{
    try {
        co_return co_await services.fetchNotifications(types);
    } catch (...) {
        services.log(QStringLiteral("[NOTIFICATIONS_PAGE] \u274C Failed to fetch notifications: ")
            + describeException(std::current_exception()));
        throw;
    }
}

} // namespace

QCoro::Task<> NotificationsViewModel::doLoad()
{
    QCoro::Task<QList<NotificationModel>> task
        = fetchLogged(_services, notification_inbox::typesOf(_state.selectedGroups));
    const Loadable<QList<NotificationModel>>::Changed changed = changedCallback();
    const LoadDescribe noDescription;
    co_await _state.notifications.run(this, std::move(task), noDescription, changed);
}

const QList<NotificationModel>& NotificationsViewModel::notifications() const
{
    return _state.notifications.valueOrEmpty();
}

void NotificationsViewModel::toggleGroup(const QString& key)
{
    if (_state.selectedGroups.contains(key))
        _state.selectedGroups.removeAll(key);
    else
        _state.selectedGroups.append(key);
    load();
}

void NotificationsViewModel::tap(const QString& id)
{
    runDetached(doTap(id));
}

QCoro::Task<> NotificationsViewModel::doTap(QString id)
{
    qsizetype index = -1;
    const QList<NotificationModel>& rows = notifications();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i).id == id) {
            index = i;
            break;
        }
    }
    if (index < 0)
        co_return;
    const NotificationModel tapped = rows.at(index);
    QPointer<NotificationsViewModel> self(this);
    const InboxServices services = _services;
    if (!tapped.read) {
        (*_state.notifications.value())[index].read = true;
        Q_EMIT changed();
        co_await services.markNotificationRead(id);
        if (!self)
            co_return;
    }
    if (!tapped.data || !tapped.data->is_object() || tapped.data->empty()) {
        NotificationService::_logNotification(
            QStringLiteral("[NOTIFICATIONS_PAGE] \u2753 No data payload, cannot navigate"));
        co_return;
    }
    QString location;
    try {
        location = NotificationService::routeFor(*tapped.data).location;
    } catch (...) {
        NotificationService::_logNotification(QStringLiteral("[NOTIFICATIONS_PAGE] \u274C Cannot navigate: ")
            + describeException(std::current_exception()));
        co_return;
    }
    // A notice whose place is this list itself leaves the reader where they
    // are: going there again would make the page anew and drop their place.
    if (!location.isEmpty() && location != QStringLiteral("/notifications"))
        _services.replace(location);
}

void NotificationsViewModel::markAllRead()
{
    if (_state.markingAll)
        return;
    runDetached(doMarkAll());
}

QCoro::Task<> NotificationsViewModel::doMarkAll()
{
    _state.markingAll = true;
    Q_EMIT changed();
    QPointer<NotificationsViewModel> self(this);
    const InboxServices services = _services;
    co_await services.markEveryNotificationRead();
    if (!self)
        co_return;
    if (std::optional<QList<NotificationModel>>& rows = _state.notifications.value()) {
        for (NotificationModel& n : *rows)
            n.read = true;
    }
    _state.markingAll = false;
    Q_EMIT changed();
}

QList<NotificationModel> NotificationsViewModel::visible() const
{
    QList<NotificationModel> out;
    for (const NotificationModel& n : notifications()) {
        if (notification_inbox::matches(n, _state.selectedGroups))
            out.append(n);
    }
    return out;
}

bool NotificationsViewModel::hasUnread() const
{
    for (const NotificationModel& n : notifications()) {
        if (!n.read)
            return true;
    }
    return false;
}

QString NotificationsViewModel::filterTooltip() const
{
    const QStringList& groups = _state.selectedGroups;
    if (groups.isEmpty())
        return QStringLiteral("Filter");
    if (groups.size() == 1) {
        const std::optional<notification_inbox::TypeGroup> g = notification_inbox::group(groups.first());
        return g ? g->label : groups.first();
    }
    return QString::number(groups.size()) + QStringLiteral(" types");
}

QString NotificationsViewModel::emptyTitle() const
{
    if (filtered() && !notifications().isEmpty())
        return QStringLiteral("Nothing matches this filter");
    return QStringLiteral("No notifications");
}

QString NotificationsViewModel::emptyText() const
{
    if (filtered() && !notifications().isEmpty())
        return QStringLiteral("Try a different type.");
    return QStringLiteral("You're all caught up.");
}
