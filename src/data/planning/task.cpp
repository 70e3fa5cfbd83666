#include "data/planning/task.h"

#include "data/planning/planning_json.h"

namespace {

QDateTime taskTime(const json::Reader& r, const char* key)
{
    return r.optDateTime(key).value_or(QDateTime::currentDateTime());
}

QStringList taskStrings(const Json* list)
{
    QStringList out;
    if (!list || !list->is_array())
        return out;
    for (const Json& item : *list) {
        if (item.is_string() && !item.get<std::string>().empty())
            out << json::toQString(item.get<std::string>());
    }
    return out;
}

int taskInt(const Json& object, const char* key)
{
    return int(planning_json::lenientInteger(object, key).value_or(0));
}

QList<TaskRef> taskRefs(const Json* list)
{
    QList<TaskRef> refs;
    for (const Json& item : planning_json::objectsIn(list))
        refs.append(TaskRef::fromJson(item));
    return refs;
}

} // namespace

TaskRef TaskRef::fromJson(const Json& json)
{
    using planning_json::textForm;
    TaskRef ref;
    ref.dependencyId = textForm(json, "dependencyId");
    ref.id = textForm(json, "id");
    ref.title = textForm(json, "title");
    ref.status = textForm(json, "status", QStringLiteral("PENDING"));
    if (const Json* due = json::find(json, "dueDate");
        due && due->is_string() && !due->get<std::string>().empty())
        ref.dueDate = json::parseDateTime(json::toQString(due->get<std::string>()));
    if (const Json* percent = json::find(json, "completionPercent"); percent && percent->is_number())
        ref.completionPercent = planning_json::truncated(json, "completionPercent");
    return ref;
}

TaskProgressNotePreview TaskProgressNotePreview::fromJson(const Json& json)
{
    const json::Reader r(json);
    return TaskProgressNotePreview { planning_json::textForm(json, "comment"), taskTime(r, "createdAt"),
        planning_json::optTextForm(json, "authorName") };
}

TaskHistoryEntry TaskHistoryEntry::fromJson(const Json& json)
{
    using planning_json::optTextForm;
    const json::Reader r(json);
    TaskHistoryEntry e;
    e.id = optTextForm(json, "id");
    e.taskId = optTextForm(json, "taskId");
    e.userId = optTextForm(json, "userId");
    e.userName = optTextForm(json, "userName");
    e.changeType = planning_json::textForm(json, "changeType");
    if (const Json* old = r.raw("oldValue"))
        e.oldValue = *old;
    if (const Json* fresh = r.raw("newValue"))
        e.newValue = *fresh;
    e.comment = optTextForm(json, "comment");
    e.createdAt = taskTime(r, "createdAt");
    return e;
}

bool TaskHistoryEntry::isProgressNote() const
{
    return changeType.toLower() == QLatin1String("progress_note");
}

Task Task::fromJson(const Json& json)
{
    const json::Reader r(json);
    Task t;
    t.id = planning_json::textForm(json, "id");
    t.title = r.string("title");
    t.description = r.optString("description");
    t.status = r.string("status", QStringLiteral("PENDING"));
    t.priority = r.string("priority", QStringLiteral("MEDIUM"));
    t.dueDate = r.optDateTime("dueDate");
    t.assignedTo = r.optString("assignedTo");
    t.assignedBy = r.string("assignedBy");
    t.ownerId = r.string("ownerId");
    t.assignedToName = r.optString("assignedToName");
    t.assignedByName = r.optString("assignedByName");
    t.ownerName = r.optString("ownerName");
    t.updatedBy = r.optString("updatedBy");
    t.recordStatus = r.string("recordStatus", QStringLiteral("ACTIVE"));
    t.createdAt = taskTime(r, "createdAt");
    t.updatedAt = taskTime(r, "updatedAt");
    if (const Json* note = r.raw("lastProgressNote"); note && note->is_object())
        t.lastProgressNote = TaskProgressNotePreview::fromJson(*note);
    if (const Json* history = r.raw("history"); history && history->is_array()) {
        QList<TaskHistoryEntry> rows;
        for (const Json& item : planning_json::objectsIn(history))
            rows.append(TaskHistoryEntry::fromJson(item));
        t.history = rows;
    }
    t.parentTaskId = planning_json::optTextForm(json, "parentTaskId");
    t.depth = taskInt(json, "depth");
    t.completionPercent = taskInt(json, "completionPercent");
    t.childCount = taskInt(json, "childCount");
    for (const Json& item : planning_json::objectsIn(r.raw("attachments")))
        t.attachments.append(attachmentFromDto(item));
    for (const Json& item : planning_json::objectsIn(r.raw("childTasks")))
        t.childTasks.append(Task::fromJson(item));
    t.tags = taskStrings(r.raw("tags"));
    t.effectiveTags = taskStrings(r.raw("effectiveTags"));
    t.dependsOn = taskRefs(r.raw("dependsOn"));
    t.blocking = taskRefs(r.raw("blocking"));
    return t;
}

Json Task::toJson() const
{
    Json files = Json::array();
    for (const Attachment& a : attachments)
        files.push_back(a.toJson());
    Json children = Json::array();
    for (const Task& child : childTasks)
        children.push_back(child.toJson());
    Json out = Json::object();
    out["id"] = json::toStd(id);
    out["title"] = json::toStd(title);
    out["description"] = json::orNull(description);
    out["status"] = json::toStd(status);
    out["priority"] = json::toStd(priority);
    out["dueDate"] = json::orNull(dueDate);
    out["assignedTo"] = json::orNull(assignedTo);
    out["assignedBy"] = json::toStd(assignedBy);
    out["ownerId"] = json::toStd(ownerId);
    out["assignedToName"] = json::orNull(assignedToName);
    out["assignedByName"] = json::orNull(assignedByName);
    out["ownerName"] = json::orNull(ownerName);
    out["updatedBy"] = json::orNull(updatedBy);
    out["recordStatus"] = json::toStd(recordStatus);
    out["createdAt"] = json::toStd(json::dateTimeText(createdAt));
    out["updatedAt"] = json::toStd(json::dateTimeText(updatedAt));
    out["parentTaskId"] = json::orNull(parentTaskId);
    out["depth"] = depth;
    out["completionPercent"] = completionPercent;
    out["childCount"] = childCount;
    out["attachments"] = files;
    out["childTasks"] = children;
    out["tags"] = planning_json::stringsJson(tags);
    out["effectiveTags"] = planning_json::stringsJson(effectiveTags);
    return out;
}

Task Task::copyWith(const TaskChanges& changes) const
{
    Task copy = *this;
    copy.status = changes.status.value_or(status);
    copy.childCount = changes.childCount.value_or(childCount);
    return copy;
}

Attachment Task::attachmentFromDto(const Json& json)
{
    Json copy = json;
    if (const std::optional<QString> type = planning_json::optTextForm(json, "fileType")) {
        const QString upper = type->toUpper();
        if (upper == QLatin1String("ASSET") || upper == QLatin1String("POSTER"))
            copy["fileType"] = "DOCUMENT";
    }
    return Attachment::fromJson(copy);
}
