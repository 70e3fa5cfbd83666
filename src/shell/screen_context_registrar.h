#pragma once

#include "shell/screen_context_hook.h"

// For a list or overview page that builds its whole snapshot itself:
// buildScreenSnapshot() runs each time a snapshot is asked for.
//
//     class TasksPage : public QWidget, public ScreenContextRegistrar {
//         TasksPage() { installScreenContext(this); }
//         std::optional<ScreenSnapshot> buildScreenSnapshot() const override;
//     };
class ScreenContextRegistrar : public ScreenContextHook {
protected:
    virtual std::optional<ScreenSnapshot> buildScreenSnapshot() const = 0;

    std::optional<ScreenSnapshot> currentScreenSnapshot() const final { return buildScreenSnapshot(); }
};
