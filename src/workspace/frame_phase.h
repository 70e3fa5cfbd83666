#pragma once

// Whether the widgets are being built, laid out or painted at this moment.
//
// Application-wide state holders must not notify their listeners while
// that happens (a listener that changes widgets in the middle of a paint or
// a layout pass gets half-updated geometry or recursive repaints). A frame
// counts as "in progress":
// - inside a FramePhase::Scope, which code that builds a screen opens
//   around the build (the router around page creation, for instance);
// - from the delivery of a paint, update, layout, polish, show or resize
//   event until the after-frame callbacks of that event-loop turn run
//   (tracked automatically once ensureTracking() has been called, which
//   FrameSafeNotifier does).
//
// User-interface thread only.
class FramePhase {
public:
    static bool isBuilding();

    // Installs the application-wide event watch (once; needs the
    // application object). Cheap to call again.
    static void ensureTracking();

    // Marks the code between construction and destruction as building a
    // frame. Scopes nest.
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };
};
