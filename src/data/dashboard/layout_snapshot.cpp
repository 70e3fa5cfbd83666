#include "data/dashboard/layout_snapshot.h"

LayoutSnapshot LayoutSnapshot::fromJson(const Json& json)
{
    const json::Reader read(json::requireObject(json, "layout"));
    LayoutSnapshot snapshot;
    snapshot.layoutId = read.string("layoutId");
    if (const Json* subject = read.raw("subject"); subject && subject->is_object()) {
        const json::Reader s(*subject);
        snapshot.subjectId = s.optString("id");
        snapshot.subjectName = s.optString("name");
    }
    if (const Json* intro = read.raw("intro"); intro && intro->is_object()) {
        const json::Reader i(*intro);
        snapshot.intro = LayoutIntro { i.string("title"), i.string("body"), i.optString("prefix"),
            i.optString("example") };
    }
    if (const Json* modules = read.raw("modules"); modules && modules->is_array()) {
        for (const Json& element : *modules) {
            if (!element.is_object())
                continue;
            const json::Reader m(element);
            LayoutSection section;
            section.module = m.string("module");
            section.shapeId = m.string("shapeId");
            section.title = m.string("title");
            section.size = m.string("size", QStringLiteral("medium"));
            if (const Json* data = m.raw("data"); data && data->is_object())
                section.data = *data;
            snapshot.sections << std::move(section);
        }
    }
    return snapshot;
}

QStringList LayoutSnapshot::watchedModules() const
{
    QStringList modules;
    for (const LayoutSection& section : sections) {
        if (!section.module.isEmpty() && !modules.contains(section.module))
            modules << section.module;
    }
    modules.sort();
    return modules;
}

int LayoutSnapshot::indexOfShape(const QString& shapeId) const
{
    for (int i = 0; i < sections.size(); ++i) {
        if (sections[i].shapeId == shapeId)
            return i;
    }
    return -1;
}
