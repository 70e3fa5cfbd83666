#pragma once

#include <functional>

// What a caller of the start-up may observe (the start-up benchmark).
struct StartupHooks {
    // Called once the application object exists, before anything is shown
    // (an observer installs its event filters here).
    std::function<void()> onApplicationCreated;
    // Called once the first frame of the main window has been painted.
    std::function<void()> onFirstFrame;
};

// The common start-up of both entry points: brings every core service up in
// order, opens the main window and runs the event loop until it quits.
int runMain(int argc, char** argv, const StartupHooks& hooks = {});
