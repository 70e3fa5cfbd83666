#pragma once

#include "base/json.h"
#include "net/wire_enum.h"

#include <QDateTime>
#include <QString>

#include <optional>

enum class WidgetType { alert, info };
enum class WidgetPriority { high, medium, low };

template<> struct WireNames<WidgetType> {
    static constexpr std::array names = { "alert", "info" };
};
template<> struct WireNames<WidgetPriority> {
    static constexpr std::array names = { "high", "medium", "low" };
};

// One tile of the home surfaces, built in memory by the data providers and
// the layout page; never read back from JSON. Everything beyond the heading
// sits in `metadata` (see widget_preview.h for its keys and readers).
struct HomeWidget {
    QString id; // begins with the id of the module that produced it
    WidgetType type = WidgetType::info;
    WidgetPriority priority = WidgetPriority::medium;
    QString title;
    std::optional<QString> subtitle;
    std::optional<QString> description;
    uint icon = 0; // code point of the line-icon font
    std::optional<QString> iconAsset;
    quint32 color = 0xFFD97548; // ARGB
    std::optional<QString> actionLabel;
    std::optional<QString> actionRoute;
    bool isDismissible = true;
    QDateTime createdAt = QDateTime::currentDateTime();
    std::optional<Json> metadata; // an object when present
    bool isFresh = true;

    // "layoutId" of the metadata's "drillTarget" object when it is a
    // non-empty text.
    std::optional<QString> drillLayoutId() const;
    // "route" of the metadata's "destination" object, by the same rule.
    std::optional<QString> destinationRoute() const;

    // The 16 keys, always all present (absent values as null); "action" and
    // "dismissedAt" are always null; "iconAsset" is not written.
    Json toJson() const;

    HomeWidget withFresh(bool fresh) const
    {
        HomeWidget copy = *this;
        copy.isFresh = fresh;
        return copy;
    }
};
