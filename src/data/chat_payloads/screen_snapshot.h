#pragma once

#include "base/json.h"
#include "net/wire_enum.h"

#include <QList>
#include <QString>

#include <optional>

// What the leader wants to do with the page a snapshot was taken of.
enum class ScreenIntent { addGoal, editGoalRestructure };

template<> struct WireNames<ScreenIntent> {
    static constexpr std::array names = { "add_goal", "edit_goal_restructure" };
};

// One titled block of a page as the assistant sees it.
struct ScreenSnapshotModule {
    QString moduleId; // dotted name, e.g. "tasks.list"
    QString title;
    qint64 itemCount = 0;
    std::optional<QString> summary;
    Json envelope = Json::object(); // the page's own data, kept as sent (60 stays apart from 60.0)

    // A present value of the wrong type throws json::TypeError; `itemCount`
    // keeps the integer part of any number; an `envelope` that is no map
    // reads as an empty map.
    static ScreenSnapshotModule fromJson(const Json& json);
    // moduleId, title, itemCount, summary (only when set), envelope.
    Json toJson() const;

    friend bool operator==(const ScreenSnapshotModule&, const ScreenSnapshotModule&) = default;
};

// What a page shows at one moment, condensed for the assistant; sent with the
// first turn of a new conversation and read back from the conversation's
// metadata.
struct ScreenSnapshot {
    QString source = QStringLiteral("dashboard"); // dotted name of the page or surface
    QString capturedAt; // ISO-8601 text, never parsed
    QList<ScreenSnapshotModule> modules;
    std::optional<ScreenIntent> intent;
    std::optional<QString> targetEntityId;

    // A present value of the wrong type throws json::TypeError. Non-map
    // elements of `modules` are dropped; an unknown `intent` reads as none.
    static ScreenSnapshot fromJson(const Json& json);
    // source, capturedAt, modules, then intent and targetEntityId when set.
    Json toJson() const;

    // The snapshot of a page that shows one entity: `source` and the single
    // module's id are the entity's dotted name, the module counts one item,
    // and the target is the envelope's `id` (its text form) when it has one.
    static ScreenSnapshot singleEntity(const QString& dottedName, const QString& title, const Json& envelope,
        std::optional<QString> summary = std::nullopt, std::optional<ScreenIntent> intent = std::nullopt);

    // The current time in UTC as builders write `capturedAt` ("...Z").
    static QString nowText();

    friend bool operator==(const ScreenSnapshot&, const ScreenSnapshot&) = default;
};
