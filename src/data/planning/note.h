#pragma once

#include "base/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The chapter outline the server sends with a playbook.
struct PlaybookChapterMeta {
    QString title;
    std::optional<qint64> approxTokens;

    // "title" in its text form; "approxTokens" a number (truncated), else none.
    static PlaybookChapterMeta fromJson(const Json& json);
    bool operator==(const PlaybookChapterMeta&) const = default;
};

// A note of the user's knowledge base; a playbook is a note with the playbook
// flag whose markdown is divided into chapters.
struct Note {
    QString id;
    QString title;
    QString content;
    QString ownerId;
    QString userId;
    QStringList tags;
    bool isPrivate = false;
    QDateTime createdAt;
    QDateTime updatedAt;
    QStringList playbookTags; // line-of-work and platform keys
    bool isPlaybook = false;
    std::optional<QList<PlaybookChapterMeta>> chapters;

    // "createdAt" and "updatedAt" are required ISO-8601 texts; the texts
    // must be texts, the tag lists lists of texts and "isPrivate" a boolean
    // (else json::TypeError). "isPlaybook" is true only for true.
    static Note fromJson(const Json& json);
    // "id", "title", "content", "ownerId", "userId", "tags", "isPrivate",
    // "createdAt", "updatedAt", "playbookTags".
    Json toJson() const;

    // The content up to 100 characters, else its first 100 and "...".
    QString contentPreview() const;
    // The same cut of any text (a list shows the content's plain text).
    static QString previewOf(const QString& text);
    // "3d ago", "5h ago", "12m ago", "Just now" (also for a future time).
    QString formattedCreatedAt(const QDateTime& now = QDateTime::currentDateTime()) const;

    bool operator==(const Note&) const = default;
};
