#pragma once

#include "base/json.h"

#include <QList>
#include <QString>

#include <optional>

// One concept to choose from.
struct ImageConceptOptionV1 {
    QString conceptId;
    QString title;
    QString concept_; // wire key "concept"
    QString visualDirection;
    QString expandedPrompt;

    // Nothing without `conceptId` or `title`.
    static std::optional<ImageConceptOptionV1> fromJson(const Json& json);
    Json toJson() const;
};

// What the assistant found of the leader's brand kit.
struct ImageBrandStateV1 {
    bool kitFound = false;
    std::optional<QString> kitName;
    bool colorsAvailable = false;
    QString logoAsset = QStringLiteral("none");
    std::optional<QString> reason;

    static ImageBrandStateV1 fromJson(const Json& json);
    // Every key; absent values as null.
    Json toJson() const;
};

// The values a copy of an image proposal replaces; unset keeps.
struct ImageProposalChanges {
    std::optional<QString> aspectRatio;
    std::optional<bool> includeLogo;
    std::optional<QString> logoCorner;
    std::optional<QString> promptNote;
    std::optional<QString> selectedConceptId;
    std::optional<bool> useBrandStyle;
};

// The payload of an "image-proposal-v1" interrupt (one element of it when the
// payload is a list).
struct ImageProposalPayloadV1 {
    QString proposalId;
    QString creativeBrief;
    QString subject;
    QList<ImageConceptOptionV1> concepts;
    std::optional<QString> selectedConceptId; // the first concept when none is named
    QString promptNote;
    QString aspectRatio = QStringLiteral("square");
    bool useBrandStyle = true;
    bool includeLogo = false;
    QString logoCorner = QStringLiteral("bottom-right");
    ImageBrandStateV1 brandState;
    QString creativeDepth = QStringLiteral("quick");

    // Nothing without `creativeBrief` or `subject`; a truth value given as
    // text throws json::TypeError.
    static std::optional<ImageProposalPayloadV1> fromJson(const Json& json);
    // Every field in field order; an absent selection as null.
    Json toJson() const;
    ImageProposalPayloadV1 copyWith(const ImageProposalChanges& changes) const;
};
