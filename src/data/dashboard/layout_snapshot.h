#pragma once

#include "base/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The page intro a drill-down layout may carry.
struct LayoutIntro {
    QString title;
    QString body;
    std::optional<QString> prefix;
    std::optional<QString> example;
};

// One section of a layout: one module's data for one tile shape. `data` has
// the keys of a server tile (previewItems, actionQueue, drillTarget...).
struct LayoutSection {
    QString module;
    QString shapeId;
    QString title;
    QString size = QStringLiteral("medium");
    Json data = Json::object();
};

// A drill-down layout ("/dashboard/layout/<id>") as the server answers it.
struct LayoutSnapshot {
    QString layoutId;
    std::optional<QString> subjectId;
    std::optional<QString> subjectName;
    QList<LayoutSection> sections; // in the server's order
    std::optional<LayoutIntro> intro;

    // Throws json::TypeError when a text field holds another kind of value;
    // section entries that are not objects are skipped.
    static LayoutSnapshot fromJson(const Json& json);
    // The distinct non-empty modules of the sections, sorted.
    QStringList watchedModules() const;
    // The first section of `shapeId`, or -1.
    int indexOfShape(const QString& shapeId) const;
};
