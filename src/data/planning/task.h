#pragma once

#include "base/json.h"
#include "data/attachments/attachment.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A task named in a dependency.
struct TaskRef {
    QString dependencyId; // the link itself, used to remove it
    QString id; // the other task
    QString title;
    QString status = QStringLiteral("PENDING");
    std::optional<QDateTime> dueDate; // lenient
    std::optional<qint64> completionPercent;

    static TaskRef fromJson(const Json& json);
};

// The latest progress note shown on a task card.
struct TaskProgressNotePreview {
    QString comment;
    QDateTime createdAt; // strict; the time of reading when missing
    std::optional<QString> authorName;

    static TaskProgressNotePreview fromJson(const Json& json);
};

// One row of a task's history ("progress_note" rows are its updates).
struct TaskHistoryEntry {
    std::optional<QString> id;
    std::optional<QString> taskId;
    std::optional<QString> userId;
    std::optional<QString> userName;
    QString changeType;
    std::optional<Json> oldValue;
    std::optional<Json> newValue;
    std::optional<QString> comment;
    QDateTime createdAt; // strict; the time of reading when missing

    static TaskHistoryEntry fromJson(const Json& json);
    bool isProgressNote() const; // change type "progress_note" in any case
};

struct TaskChanges {
    std::optional<QString> status {};
    std::optional<int> childCount {};
};

// A task with its steps (child tasks), links, history and files. Status,
// priority and record status stay the server's texts.
struct Task {
    QString id;
    QString title;
    std::optional<QString> description;
    QString status = QStringLiteral("PENDING");
    QString priority = QStringLiteral("MEDIUM");
    std::optional<QDateTime> dueDate;
    std::optional<QString> assignedTo;
    QString assignedBy;
    QString ownerId;
    std::optional<QString> assignedToName;
    std::optional<QString> assignedByName;
    std::optional<QString> ownerName;
    std::optional<QString> updatedBy;
    QString recordStatus = QStringLiteral("ACTIVE");
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<TaskProgressNotePreview> lastProgressNote;
    std::optional<QList<TaskHistoryEntry>> history; // none when not a list
    std::optional<QString> parentTaskId;
    int depth = 0;
    int completionPercent = 0;
    int childCount = 0;
    QList<Attachment> attachments;
    QList<Task> childTasks;
    QStringList tags; // non-empty texts, as sent
    QStringList effectiveTags;
    QList<TaskRef> dependsOn;
    QList<TaskRef> blocking;

    // Texts must be texts and dates strict ISO-8601 texts (else
    // json::TypeError); the lists skip members that are not objects.
    static Task fromJson(const Json& json);
    // The 24 keys from "id" to "effectiveTags"; absent values as null. The
    // progress note, history and links are not written.
    Json toJson() const;
    Task copyWith(const TaskChanges& changes) const;

    // Reads an attachment of a task: "ASSET" and "POSTER" files are
    // documents.
    static Attachment attachmentFromDto(const Json& json);
};
