#pragma once

#include "data/chat_payloads/screen_snapshot.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// The modules of the dashboard's visible tiles, from which the dashboard's
// snapshot is built when a conversation is started from it. Each tile
// registers its module while shown; the dashboard body clears and refills
// the registry when it syncs its tiles. User-interface thread only.
class ScreenContextRegistry {
public:
    explicit ScreenContextRegistry(QString name);

    // The one registry, named "dashboard", made on first use.
    static ScreenContextRegistry& dashboard();

    const QString& name() const { return _name; }

    // Stores `module` under `moduleId`; a module registered earlier under
    // that id is replaced in its old position. An empty id is ignored.
    void registerModule(const QString& moduleId, const ScreenSnapshotModule& module);
    // An empty id is ignored.
    void unregisterModule(const QString& moduleId);
    void clearAll();

    // The registered modules in the order they were first registered.
    QList<ScreenSnapshotModule> modules() const;
    bool isEmpty() const { return _modules.isEmpty(); }

    // None without modules; otherwise a snapshot with source "dashboard",
    // the current time and the modules in registration order.
    std::optional<ScreenSnapshot> snapshot() const;

private:
    QString _name;
    QList<QPair<QString, ScreenSnapshotModule>> _modules;
};
