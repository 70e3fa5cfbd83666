#include "features/tasks/task_card_wording.h"

#include "data/core/format_utils.h"

namespace task_card {

QString completedAgo(const QDateTime& updatedAt, const TaskClock& clock)
{
    const QDateTime now = clock.now();
    if (updatedAt.secsTo(now) < 7 * 24 * 3600)
        return formatRelativeTime(updatedAt, now, RelativeTimeStyle::recent);
    return formatTaskDueDate(updatedAt, clock).value_or(QString());
}

AssigneeFace assigneeFace(const Task& task, const QList<User>& members)
{
    std::optional<QString> memberName;
    bool memberFound = false;
    if (task.assignedTo && !task.assignedTo->isEmpty()) {
        for (const User& member : members) {
            if (member.id == *task.assignedTo) {
                memberFound = true;
                if (member.name && !member.name->isEmpty())
                    memberName = member.name;
                break;
            }
        }
    }
    const std::optional<QString> given
        = task.assignedToName && !task.assignedToName->isEmpty() ? task.assignedToName : std::nullopt;
    const std::optional<QString> name = memberName ? memberName : given;
    AssigneeFace face;
    face.letter = name ? name->left(1).toUpper() : QStringLiteral("U");
    face.name = name.value_or(QStringLiteral("Unassigned"));
    face.assigned = memberFound || given.has_value();
    return face;
}

} // namespace task_card

namespace task_meta {

Tone statusTone(const QString& status)
{
    const QString s = status.toUpper();
    if (s == QLatin1String("IN_PROGRESS"))
        return Tone::warning;
    if (s == QLatin1String("BLOCKED"))
        return Tone::critical;
    if (s == QLatin1String("COMPLETED"))
        return Tone::success;
    if (s == QLatin1String("CANCELLED"))
        return Tone::neutral;
    return Tone::info;
}

QString priorityLabel(const QString& priority)
{
    const QString p = priority.toUpper();
    if (p == QLatin1String("HIGH"))
        return QStringLiteral("High");
    if (p == QLatin1String("LOW"))
        return QStringLiteral("Low");
    return QStringLiteral("Medium");
}

Tone priorityTone(const QString& priority)
{
    const QString p = priority.toUpper();
    if (p == QLatin1String("HIGH"))
        return Tone::warning;
    if (p == QLatin1String("LOW"))
        return Tone::neutral;
    return Tone::info;
}

QString assigneeText(const Task& task, const QList<User>& users, const QString& selfId)
{
    const QString assignee = task.assignedTo.value_or(QString()).trimmed();
    if (assignee.isEmpty() || assignee == selfId)
        return QStringLiteral("Yourself");
    const QString named = task.assignedToName.value_or(QString()).trimmed();
    if (!named.isEmpty())
        return named;
    for (const User& user : users) {
        if (user.id == assignee)
            return user.name && !user.name->isEmpty() ? *user.name : user.email;
    }
    return QStringLiteral("Assigned");
}

} // namespace task_meta
