#pragma once

#include "base/json.h"
#include "net/wire_enum.h"

#include <QString>

#include <optional>

// The size a proposed tile asks for; lower-case wire names.
enum class WidgetSize { small, medium, large };
template<> struct WireNames<WidgetSize> {
    static constexpr std::array names = { "small", "medium", "large" };
};
// Case-insensitive; anything else (absent included) gives none.
std::optional<WidgetSize> widgetSizeFromWire(const std::optional<QString>& text);

enum class WidgetProposalDisposition { create, update };
// "update" in any case gives update; anything else create.
WidgetProposalDisposition widgetProposalDispositionFromWire(const std::optional<QString>& text);

// A tile the assistant proposes (or a change to one), as the leader edits it
// in the proposal card and sends it back on approval.
struct WidgetSpec {
    static constexpr const char* defaultShapeId = "generic.subject-pulse";

    QString shapeId = QString::fromLatin1(defaultShapeId);
    QString subjectId;
    QString synthesisFocus;
    QString actionPolicy;
    std::optional<WidgetSize> size;
    std::optional<int> order;
    std::optional<QString> updatesWidgetId;

    // Throws json::TypeError for a shapeId, size or updatesWidgetId that is
    // neither text nor null.
    static WidgetSpec fromJson(const Json& json);
    Json toJson() const;
    // A value left unset keeps the old one (a copy cannot remove the size).
    WidgetSpec copyWith(std::optional<QString> synthesisFocus = std::nullopt,
        std::optional<QString> actionPolicy = std::nullopt,
        std::optional<WidgetSize> size = std::nullopt) const;

    friend bool operator==(const WidgetSpec&, const WidgetSpec&) = default;
};
