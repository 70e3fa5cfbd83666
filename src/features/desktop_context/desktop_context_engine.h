#pragma once

class DesktopContextService;

// The process's desktop context engine over the shared client and the null
// host (no native host exists in this build, and none applies on Wayland):
// made on first call, installed as DesktopContextService::instance(). Copies
// of the buffer older versions left under the documents folder are deleted
// unread when it is made.
DesktopContextService& desktopContextEngine();
