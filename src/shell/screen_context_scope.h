#pragma once

#include "base/json.h"
#include "data/chat_payloads/screen_snapshot.h"

#include <QString>
#include <QWidget>

#include <optional>

class ScreenContextRegistry;

// What a dashboard tile tells the assistant about itself (filled from the
// tile record by the dashboard).
struct ScreenContextTile {
    QString title;
    std::optional<QString> subtitle;
    std::optional<Json> metadata; // none: the tile has no metadata
};

// Wraps one dashboard tile and keeps its module in the dashboard registry
// while it exists: registered when made, replaced in place by setTile(),
// removed when destroyed. The tile itself is shown unchanged. An empty
// module id registers nothing.
class ScreenContextScope : public QWidget {
    Q_OBJECT
public:
    // `registry` null: ScreenContextRegistry::dashboard().
    ScreenContextScope(const ScreenContextTile& tile, const QString& moduleId, QWidget* child,
        QWidget* parent = nullptr, ScreenContextRegistry* registry = nullptr);
    ~ScreenContextScope() override;

    // New values for the same scope: a changed id removes the old module
    // first; the module is then registered afresh.
    void setTile(const ScreenContextTile& tile, const QString& moduleId);

    const QString& moduleId() const { return _moduleId; }
    QWidget* child() const { return _child; }

    // The module of `tile` under `moduleId`: the tile's title and subtitle,
    // its preview rows ("previewItems") plus "previewRemainder" as the item
    // count, and a copy of its metadata (an empty map without one).
    static ScreenSnapshotModule moduleFor(const ScreenContextTile& tile, const QString& moduleId);

private:
    void registerModule();

    ScreenContextRegistry* _registry;
    ScreenContextTile _tile;
    QString _moduleId;
    QWidget* _child;
};
