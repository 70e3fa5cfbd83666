#pragma once

class DesktopContextService;

// The process's desktop context engine over the shared client and the
// desktop's host (NativeDesktopContextChannel: the Linux host module on X11,
// loaded only when the switched-on engine first asks it; the null host on
// Wayland): made on first call, installed as DesktopContextService::instance(). Copies
// of the buffer older versions left under the documents folder are deleted
// unread when it is made.
DesktopContextService& desktopContextEngine();
