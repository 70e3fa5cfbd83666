#pragma once

#include "base/json.h"
#include "data/planning/note.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

enum class PlaybookScope {
    business,
    permanent,
    temporary,
    brandVoice,
    preferences,
    relationships,
    operations,
    custom
};
enum class PlaybookProposalDisposition { create, mergeIntoExisting, conflictsWithExisting };
enum class PlaybookConflictResolution { keepNew, keepOld, keepBoth };

namespace playbook_enums {
// Exact match of "playbook:business" ... "playbook:custom"; else business.
PlaybookScope scopeFromWire(const std::optional<QString>& text);
QString wire(PlaybookScope scope);
// The scope chip: "Permanent rule", "Custom: <tag>" ...
QString label(PlaybookScope scope, const std::optional<QString>& customTag = std::nullopt);
// "merge-into-existing", "conflicts-with-existing"; else create.
PlaybookProposalDisposition dispositionFromWire(const std::optional<QString>& text);
QString wire(PlaybookConflictResolution resolution); // "keep-new"
} // namespace playbook_enums

struct PlaybookValidity {
    std::optional<QDateTime> from;
    std::optional<QDateTime> until;

    // Lenient: anything but a text that parses gives none.
    static PlaybookValidity fromJson(const Json& json);
    Json toJson() const; // "from", "until", each when set
};

// An existing note a proposed entry contradicts.
struct PlaybookConflict {
    QString noteId;
    QString content;
    QString reason;
    static PlaybookConflict fromJson(const Json& json);
    Json toJson() const;
};

struct PlaybookSpecChanges {
    std::optional<QString> content {};
    std::optional<PlaybookScope> scope {};
};

// A playbook entry the assistant proposes.
struct PlaybookSpec {
    QString content;
    PlaybookScope scope = PlaybookScope::business;
    std::optional<QString> subjectId;
    std::optional<PlaybookValidity> validity;
    std::optional<QString> customTag;
    std::optional<QString> updatesNoteId;
    std::optional<QString> mergesIntoNoteId;

    // The four ids must be texts (else json::TypeError).
    static PlaybookSpec fromJson(const Json& json);
    // "content", "scope", then "subjectId", "validity", "customTag",
    // "updatesNoteId", "mergesIntoNoteId" when set (the texts when not empty).
    Json toJson() const;
    PlaybookSpec copyWith(const PlaybookSpecChanges& changes) const;
};

// A ready-made playbook of the library.
struct PlaybookLibraryEntry {
    QString tag;
    QString title;
    QString summary;
    QString vertical;
    bool imported = false;
    std::optional<qint64> chapterCount;

    static PlaybookLibraryEntry fromJson(const Json& json);
    PlaybookLibraryEntry copyWith() const; // marked imported
};

struct LibraryPlaybookDetail {
    std::optional<QString> tag;
    QString title;
    QString content;
    std::optional<QList<PlaybookChapterMeta>> chapters;
    static LibraryPlaybookDetail fromJson(const Json& json);
};

struct PlaybookImportResult {
    std::optional<QString> noteId;
    bool created = false;
    static PlaybookImportResult fromJson(const Json& json);
};

// A playbook note as the playbooks pages list it.
struct PlaybookNoteEntry {
    Note note;
    std::optional<QString> subjectId;
    std::optional<QString> subjectName; // from "metadata"
    std::optional<QDateTime> validFrom; // from "metadata" -> "validity"
    std::optional<QDateTime> validUntil;

    // Fails where Note::fromJson fails.
    static PlaybookNoteEntry fromJson(const Json& json);

    bool isPlaybookEntry() const;
    QString originLabel() const; // "Yours" or "Imported"
    bool isTemporary() const;
    // Platform keys of the playbook tags in order, "x" as "twitter", once each.
    QStringList platforms() const;
    std::optional<QString> lineOfWorkCategory() const;
    static QString platformLabel(const QString& key);
    static QString categoryLabel(const QString& key);
};
