#pragma once

#include "base/json.h"
#include "shell/screen_context_hook.h"

#include <QString>

// The title a record page's module gets by default: "This " and the part of
// `moduleId` before its first ".", with one trailing "s" removed
// ("tasks.detail" gives "This task", "strategies.detail" "This strategie").
QString defaultScreenContextTitle(const QString& moduleId);

// For a page that shows one record: its snapshot has one module built from
// the record at the moment it is asked for, and none while the record is
// still loading.
//
//     class TaskDetailPage : public QWidget, public SingleEntityScreenContext<Task> {
//         TaskDetailPage() { installScreenContext(this); }
//         QString moduleId() const override { return u"tasks.detail"_s; }
//         const Task* entity() const override { return _task ? &*_task : nullptr; }
//         Json serialize(const Task& task) const override;
//     };
//
// The snapshot: source and module id `moduleId()`, the module titled
// contextTitle() with one item and the serialized record as its envelope,
// capturedAt the moment of the call, and the envelope's "id" as its text as
// the target (none without an "id" or for a null one).
template<typename Entity> class SingleEntityScreenContext : public ScreenContextHook {
protected:
    // A plural noun followed by ".detail".
    virtual QString moduleId() const = 0;
    // The record shown; null while it is loading.
    virtual const Entity* entity() const = 0;
    // The record as the assistant is to see it (a map that should hold "id").
    virtual Json serialize(const Entity& entity) const = 0;
    virtual QString contextTitle() const { return defaultScreenContextTitle(moduleId()); }

    std::optional<ScreenSnapshot> currentScreenSnapshot() const final
    {
        const Entity* shown = entity();
        if (!shown)
            return std::nullopt;
        return ScreenSnapshot::singleEntity(moduleId(), contextTitle(), serialize(*shown));
    }
};
