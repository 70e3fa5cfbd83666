#pragma once

#include "base/json.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

// An artifact a tool has started to make: the chat view opens the artifact
// panel in its loading state under this file name before the file exists.
struct ArtifactPreOpenSignal {
    QString fileName = {}; // never empty
    QString kind = {}; // never empty; the kind the tool was asked to make
    std::optional<QString> summary = {};

    friend bool operator==(const ArtifactPreOpenSignal&, const ArtifactPreOpenSignal&) = default;
};

// An "entity_changed" event of the chat stream: list pages of that kind of
// entity reload.
struct ChatEntityChangedSseEvent {
    QString entityKind = {};
    QStringList entityIds = {};

    // None when "entityKind" is missing or "entityIds" is no list; the text
    // members of "entityIds" are kept in order. An "entityKind" of another
    // type throws json::TypeError.
    static std::optional<ChatEntityChangedSseEvent> fromJson(const Json& event);
};

Q_DECLARE_METATYPE(ArtifactPreOpenSignal)
Q_DECLARE_METATYPE(ChatEntityChangedSseEvent)
