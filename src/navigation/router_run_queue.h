#pragma once

#include "navigation/navigation_step.h"

#include <deque>
#include <functional>
#include <utility>

namespace router_detail {

// Runs a router's navigations one at a time, in the order they were asked
// for: one asked for while another runs (from a builder, a redirect or a
// slot of the router's signals) waits for it to end.
class RunQueue {
public:
    struct Hooks {
        // Before each navigation.
        std::function<void()> starting;
        // After each navigation, with its step; false when the router is
        // gone (nothing more runs, and the queue is gone with it).
        std::function<bool(NavigationStep step)> finished;
    };

    explicit RunQueue(Hooks hooks);

    void run(NavigationStep step, std::function<void()> navigation);
    // The step of the navigation running now.
    NavigationStep step() const { return _step; }
    // Makes the navigation running now count as `step` (a refused push
    // becomes a replace).
    void setStep(NavigationStep step) { _step = step; }
    // Drops what waits (the router's end).
    void clear() { _waiting.clear(); }

private:
    Hooks _hooks;
    std::deque<std::pair<NavigationStep, std::function<void()>>> _waiting;
    bool _busy = false;
    NavigationStep _step = NavigationStep::go;
};

} // namespace router_detail
