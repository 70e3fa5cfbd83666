#pragma once

#include "base/json.h"
#include "net/wire_enum.h"

#include <QList>
#include <QString>

#include <optional>

enum class ManuscriptChangeOperation { add, replace, retitle, remove, reorder };

template<> struct WireNames<ManuscriptChangeOperation> {
    static constexpr std::array names = { "add", "replace", "retitle", "remove", "reorder" };
};

// One chapter change.
struct ManuscriptChangeV1 {
    ManuscriptChangeOperation operation = ManuscriptChangeOperation::add;
    QString summary;
    std::optional<QString> slug;
    std::optional<QString> chapterTitle;
    std::optional<QString> newTitle;
    std::optional<qint64> toIndex;
    std::optional<QString> body;

    // Nothing without a known `operation` or without `summary`.
    static std::optional<ManuscriptChangeV1> fromJson(const Json& json);
    // operation, summary, then slug, chapterTitle, newTitle, toIndex and body
    // when set.
    Json toJson() const;
};

// The payload of a "manuscript-edit-proposal-v1" interrupt.
struct ManuscriptEditProposalPayloadV1 {
    QString proposalId;
    QString artifactId;
    QString documentTitle;
    QList<ManuscriptChangeV1> changes;
    std::optional<QString> summary;

    // Nothing without `proposalId`, `artifactId` or `documentTitle`.
    static std::optional<ManuscriptEditProposalPayloadV1> fromJson(const Json& json);
    // proposalId, artifactId, documentTitle, changes, then summary when set.
    Json toJson() const;
};
