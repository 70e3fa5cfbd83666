#pragma once

#include "base/json.h"

#include <QList>
#include <QString>

#include <optional>

enum class ProjectStatus { active, done, abandoned, unknown };

namespace project_status {
// Lower-cased: "active", "done", "abandoned"; anything else unknown.
ProjectStatus fromWire(const std::optional<QString>& text);
// "done", "abandoned", else "active" (unknown too).
QString wire(ProjectStatus status);
} // namespace project_status

// How many items of each kind are linked to a project.
struct ProjectMemberCounts {
    qint64 note = 0;
    qint64 routine = 0;
    qint64 sequence = 0;
    qint64 subject = 0;
    qint64 task = 0;

    // Numbers truncated; another type throws json::TypeError.
    static ProjectMemberCounts fromJson(const Json& json);
};

// A bounded piece of work with a finish line.
struct Project {
    QString id;
    QString name = QStringLiteral("Untitled project"); // as sent unless blank
    ProjectStatus status = ProjectStatus::unknown;
    std::optional<QString> brief;
    std::optional<QString> targetDate; // as the server writes it
    std::optional<ProjectMemberCounts> memberCounts;
    bool hasManuscript = false;
    std::optional<QString> manuscriptFileUploadId;

    // Texts must be texts (else json::TypeError).
    static Project fromJson(const Json& json);
};

// One item linked to a project.
struct ProjectMember {
    QString memberKind; // "note", "routine", "sequence", "subject", "task", ...
    QString memberName = QStringLiteral("Unnamed");
    std::optional<QString> role;

    static ProjectMember fromJson(const Json& json);
};

struct ProjectContextFile {
    QString name = QStringLiteral("Unnamed file");
    static ProjectContextFile fromJson(const Json& json);
};

// What the server knows of a project's material.
struct ProjectContext {
    QList<ProjectContextFile> files;
    std::optional<QString> summary;

    static ProjectContext fromJson(const Json& json);
};
