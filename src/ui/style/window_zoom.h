#pragma once

class ZoomScope;

namespace Zoom {

// Makes `scope` publish its factor also to the widgets of its window that
// lie outside every scope (the window's overlays, dialogs parented to it):
// ZoomScope::factorAt reads it for them, and they receive its change events,
// until another scope covers the window or `scope` goes away. Call again
// once the scope moved to another window.
void coverWindow(ZoomScope* scope);

} // namespace Zoom
