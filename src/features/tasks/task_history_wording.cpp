#include "features/tasks/task_history_wording.h"

#include "base/json.h"
#include "data/core/format_utils.h"
#include "data/core/task_status.h"

namespace task_history {

namespace {

std::optional<QString> textIn(const std::optional<Json>& value, const char* key)
{
    if (!value || !value->is_object())
        return std::nullopt;
    const Json* member = json::find(*value, key);
    if (!member || !member->is_string())
        return std::nullopt;
    return json::toQString(member->get<std::string>());
}

std::optional<QString> readStatus(const std::optional<Json>& value)
{
    if (const std::optional<QString> status = textIn(value, "status"))
        return status;
    if (value && value->is_string() && !value->get<std::string>().empty())
        return json::toQString(value->get<std::string>());
    return std::nullopt;
}

std::optional<QString> readName(const std::optional<Json>& value)
{
    const std::optional<QString> name = textIn(value, "name");
    if (!name || name->trimmed().isEmpty())
        return std::nullopt;
    return name->trimmed();
}

std::optional<QDateTime> readDate(const std::optional<Json>& value)
{
    const std::optional<QString> text = textIn(value, "dueDate");
    if (!text || text->isEmpty())
        return std::nullopt;
    return json::parseDateTime(*text);
}

QString rest(const TaskHistoryEntry& entry, const TaskClock& clock)
{
    const QString type = entry.changeType.toLower();
    if (type == QLatin1String("created") || type == QLatin1String("task_created"))
        return QStringLiteral("created this");
    if (type == QLatin1String("status_updated") || type == QLatin1String("status_changed")) {
        if (const std::optional<QString> status = readStatus(entry.newValue))
            return QStringLiteral("changed the status to '") + formatTaskStatus(*status) + QLatin1Char('\'');
        return QStringLiteral("changed the status");
    }
    if (type == QLatin1String("progress_note"))
        return QStringLiteral("added a note");
    if (type == QLatin1String("attachment_added"))
        return QStringLiteral("added a file");
    if (type == QLatin1String("attachment_removed"))
        return QStringLiteral("removed a file");
    if (type == QLatin1String("assignee_changed")) {
        const std::optional<QString> before = readName(entry.oldValue);
        const std::optional<QString> after = readName(entry.newValue);
        if (after && before)
            return QStringLiteral("reassigned this from ") + *before + QStringLiteral(" to ") + *after;
        if (after)
            return QStringLiteral("assigned this to ") + *after;
        if (before)
            return QStringLiteral("unassigned ") + *before;
        return QStringLiteral("unassigned this");
    }
    if (type == QLatin1String("due_date_changed")) {
        const std::optional<QDateTime> after = readDate(entry.newValue);
        if (!after)
            return QStringLiteral("cleared the deadline");
        const QString label = formatTaskDueDate(after, clock).value_or(QString());
        if (!readDate(entry.oldValue))
            return QStringLiteral("set the deadline to ") + label;
        return QStringLiteral("moved the deadline to ") + label;
    }
    return QStringLiteral("updated this");
}

} // namespace

QString author(const TaskHistoryEntry& entry)
{
    const QString name = entry.userName.value_or(QString()).trimmed();
    return name.isEmpty() ? QStringLiteral("Someone") : name;
}

QString sentence(const TaskHistoryEntry& entry, const TaskClock& clock)
{
    return author(entry) + QLatin1Char(' ') + rest(entry, clock);
}

QString noteByline(const TaskHistoryEntry& entry)
{
    return author(entry) + QStringLiteral(" · ") + formatRelativeTime(entry.createdAt);
}

} // namespace task_history
