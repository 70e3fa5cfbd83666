#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "features/inbox/inbox_services.h"

#include <QList>
#include <QStringList>

struct NotificationsState {
    // As last loaded, server order; a failure (shown as an error with "Try
    // again", not "all caught up") keeps the earlier rows.
    Loadable<QList<NotificationModel>> notifications;
    bool markingAll = false;
    QStringList selectedGroups; // in selection order
};

// The notifications inbox: loads by type group (sent to the server and
// applied again here) under a load number; a tap marks read, then routes.
class NotificationsViewModel : public StateViewModel<NotificationsState> {
    Q_OBJECT
public:
    explicit NotificationsViewModel(InboxServices services, QObject* parent = nullptr);

    void load();
    void toggleGroup(const QString& key);
    void tap(const QString& id);
    void markAllRead();

    // The loaded notifications; none before a load gave them.
    const QList<NotificationModel>& notifications() const;
    QList<NotificationModel> visible() const;
    bool hasUnread() const; // over the whole list, not only the visible one
    bool filtered() const { return !_state.selectedGroups.isEmpty(); }
    QString filterTooltip() const; // "Filter", a group's label, "2 types"
    QString emptyTitle() const;
    QString emptyText() const;

private:
    QCoro::Task<> doLoad();
    QCoro::Task<> doTap(QString id);
    QCoro::Task<> doMarkAll();

    InboxServices _services;
};
