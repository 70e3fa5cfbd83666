#pragma once

#include "base/json.h"
#include "net/wire_enum.h"

#include <QString>
#include <QStringList>

#include <optional>

enum class StoryWorkKind { comic, book, story, course };

template<> struct WireNames<StoryWorkKind> {
    static constexpr std::array names = { "comic", "book", "story", "course" };
};

// The payload of a "story-project-proposal-v1" interrupt.
struct StoryProjectProposalPayloadV1 {
    QString proposalId;
    StoryWorkKind workKind = StoryWorkKind::story; // also for an unknown name
    QString title;
    QString premise;
    QString characters;
    QString setting;
    QString visualStyle;
    QStringList chapterPlan; // text members only
    std::optional<QString> cadence;
    std::optional<QString> targetDate;

    // Nothing without `proposalId` or `title`.
    static std::optional<StoryProjectProposalPayloadV1> fromJson(const Json& json);
    // Every field in order; cadence and targetDate only when set and not empty.
    Json toJson() const;
};
