#pragma once

#include "base/json.h"

#include <QString>

#include <optional>

// The values a copy of a video proposal replaces; unset keeps.
struct VideoProposalChanges {
    std::optional<QString> aspect;
    std::optional<bool> backgroundMusic;
    std::optional<qint64> durationSec;
    std::optional<bool> narration;
    std::optional<QString> quality;
    std::optional<QString> style;
    std::optional<QString> visualStyle;
    std::optional<QString> writingStyle;
};

// The payload of a "video-proposal-v1" interrupt (one element of it when the
// payload is a list).
struct VideoProposalPayloadV1 {
    QString proposalId;
    QString script;
    std::optional<QString> narrationText;
    QString covers; // the script when not given
    QString summary; // made from the script when missing or blank
    QString style = QStringLiteral("motion");
    qint64 durationSec = 15;
    QString aspect = QStringLiteral("16:9");
    QString quality = QStringLiteral("good");
    QString writingStyle = QStringLiteral("straightforward");
    QString visualStyle = QStringLiteral("expressive");
    bool scriptIsProse = false;
    qint64 scriptWordCount = 0;
    bool narration = true;
    bool backgroundMusic = false;

    // Nothing without `script`. `durationSec` is rounded (15 for a value
    // that is no number); `scriptWordCount` is rounded.
    static std::optional<VideoProposalPayloadV1> fromJson(const Json& json);
    // All fifteen keys in field order; an absent narration text as null.
    Json toJson() const;
    VideoProposalPayloadV1 copyWith(const VideoProposalChanges& changes) const;

    // The script when it has at most 60 UTF-16 units, else its first 60
    // trimmed and followed by "…".
    static QString summaryOf(const QString& script);
};
