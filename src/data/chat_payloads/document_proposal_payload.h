#pragma once

#include "base/json.h"

#include <QString>

#include <optional>

// The values a copy of a document proposal replaces; unset keeps.
struct DocumentProposalChanges {
    std::optional<QString> quality;
    std::optional<QString> register_;
    std::optional<qint64> targetWords;
    std::optional<QString> title;
};

// The payload of a "document-proposal-v1" interrupt: a document the
// assistant would write.
struct DocumentProposalPayloadV1 {
    QString proposalId;
    QString brief;
    QString title = QStringLiteral("Untitled");
    QString documentKind = QStringLiteral("document");
    QString quality = QStringLiteral("good");
    QString register_ = QStringLiteral("straightforward"); // wire key "register"
    qint64 targetWords = 900;

    // Nothing without `brief`. `title` is trimmed ("Untitled" when blank);
    // `targetWords` is rounded, and a value that is no number gives 900.
    static std::optional<DocumentProposalPayloadV1> fromJson(const Json& json);
    // All seven keys in field order.
    Json toJson() const;
    DocumentProposalPayloadV1 copyWith(const DocumentProposalChanges& changes) const;
};
