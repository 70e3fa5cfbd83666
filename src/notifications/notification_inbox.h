#pragma once

#include "data/core/notification_model.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>

#include <optional>

class DioClient;

// The in-app notification list the server keeps for the signed-in user, and
// the type groups its page filters by.
namespace notification_inbox {

struct TypeGroup {
    QString key; // "content", "mentions", "messages", "system"
    QString label;
    QStringList types; // upper case
};
const QList<TypeGroup>& typeGroups();
std::optional<TypeGroup> group(const QString& key);

// "notificationType", else "type" of the payload, upper-cased; none without either.
std::optional<QString> typeOf(const NotificationModel& notification);
// Every type of the groups, in selection order, without repeats.
QStringList typesOf(const QStringList& groupKeys);
// Whether the notification shows under the selected groups (all when none).
bool matches(const NotificationModel& notification, const QStringList& groupKeys);

// GET /push-notification, with "types" joined by "," when any. A body that
// is not a JSON array, like a transport failure, throws.
QCoro::Task<QList<NotificationModel>> fetch(DioClient* client, QStringList types);

} // namespace notification_inbox
