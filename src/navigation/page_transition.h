#pragma once

#include <functional>

class QWidget;
class RouterNavigator;

// How a routed page enters and leaves its navigator. The router itself only
// switches pages; a transition hook installed with Router::setTransitionHook
// may animate the switch (the router passes what the page's route asked for).
// Without a hook every switch is immediate.
struct PageTransition {
    enum class Kind {
        none,
        fade, // opacity follows the animation
        slideFromLeft, // enters from one full width to the left
        slideFromRight, // enters from one full width to the right
        scale, // grows from 0.8 to 1.0 while fading in
    };

    Kind kind = Kind::none;
    int forwardMs = 0; // when the page comes on top
    int reverseMs = 0; // when the page leaves the top

    friend bool operator==(const PageTransition&, const PageTransition&) = default;
};

// One switch of a navigator's visible page, handed to the transition hook
// after the switch has been made (`to` is already the current page).
struct PageTransitionRequest {
    RouterNavigator* navigator = nullptr;
    QWidget* from = nullptr; // the page shown before; may be null; it is deleted on a
                             // later event-loop turn when it left the stack, so hold it in a QPointer
    QWidget* to = nullptr;
    // forward: the transition of `to`; reverse: the transition of the page
    // that left (`from`), played backwards.
    PageTransition transition;
    bool reverse = false; // `to` was already on the stack (a pop, or a go back to a lower page)
};

// Must not delete either page nor navigate.
using PageTransitionHook = std::function<void(const PageTransitionRequest& request)>;
