#pragma once

#include "navigation/route.h"

#include <QList>
#include <QString>

// The full-screen format editors: one row per declared editor route with
// the page it builds. A missing or wrong navigation extra builds the
// editor's missing-artifact page.
struct FormatEditorRegistryEntry {
    QString path;
    Route::Builder builder;
};

namespace format_editor_registry {
// The rows, built once per process.
const QList<FormatEditorRegistryEntry>& entries();
// Hands every row to the route table.
void registerRoutes();
} // namespace format_editor_registry
